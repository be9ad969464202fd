/*
 * Files items under the grid squares their bounds cover, or in one separate list when the squares
 * are too many. Insert and erase each derive the squares from the bounds they are given, so
 * erasing with different bounds could leave stale entries behind.
 */
#include "platform/look/region_grid.h"

#include <algorithm>
#include <cmath>

namespace leaprun {

namespace {

// Squares are numbered in 32 bits; farther out than that everything shares the edge squares.
int64_t cellOf(float v) {
    // Rounding down keeps both sides of zero apart: with squares of 16, -1 falls in square -1 and
    // 1 in square 0, where truncation would join them.
    const double c = std::floor(double(v) / RegionGrid::kCellSize);
    return int64_t(std::clamp(c, double(INT32_MIN), double(INT32_MAX)));
}

void eraseOne(std::vector<uint32_t>& items, uint32_t item) {
    auto it = std::find(items.begin(), items.end(), item);
    if (it == items.end()) return;
    *it = items.back();
    items.pop_back();
}

}  // namespace

bool RegionGrid::rangeOf(const Bounds& b, Range& r) {
    if (b.empty() || !b.isFinite()) return false;
    r = {cellOf(b.min.x), cellOf(b.max.x), cellOf(b.min.y), cellOf(b.max.y)};
    return true;
}

void RegionGrid::insert(uint32_t item, const Bounds& bounds) {
    Range r;
    if (!rangeOf(bounds, r)) return;
    extent_.add(bounds);
    if (r.count() > kMaxCellsPerItem) {
        large_.push_back(item);
        return;
    }
    for (int64_t x = r.x0; x <= r.x1; ++x)
        for (int64_t y = r.y0; y <= r.y1; ++y) cells_[keyOf(x, y)].push_back(item);
}

void RegionGrid::erase(uint32_t item, const Bounds& bounds) {
    Range r;
    if (!rangeOf(bounds, r)) return;
    if (r.count() > kMaxCellsPerItem) {
        eraseOne(large_, item);
        return;
    }
    for (int64_t x = r.x0; x <= r.x1; ++x)
        for (int64_t y = r.y0; y <= r.y1; ++y) {
            auto it = cells_.find(keyOf(x, y));
            if (it == cells_.end()) continue;
            eraseOne(it->second, item);
            // Emptied squares are dropped because forEachNear compares the number of squares with
            // the area to choose its walk.
            if (it->second.empty()) cells_.erase(it);
        }
}

}  // namespace leaprun
