#pragma once
// Items filed under the squares of the x-y plane (where levels lie) that their bounds cover, so that
// what is near a view is found without visiting the rest of the level. An item much larger than a
// square is kept in a short list that every look-up visits.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/look/view_volume.h"

namespace leaprun {

class RegionGrid {
public:
    static constexpr float kCellSize = 16;
    static constexpr double kMaxCellsPerItem = 64;

    // Bounds must be finite; erase takes the bounds the item was inserted with.
    void insert(uint32_t item, const Bounds& bounds);
    void erase(uint32_t item, const Bounds& bounds);

    // Calls f(item) for each item filed in a square that `area` reaches (an item may come more than
    // once), and for each large item.
    template <class F>
    void forEachNear(const Bounds& area, F&& f) const {
        for (uint32_t item : large_) f(item);
        const Bounds clipped = area.intersection(extent_);
        Range r;
        if (clipped.empty() || !rangeOf(clipped, r)) return;
        if (r.count() > double(cells_.size())) {
            for (const auto& [key, items] : cells_)
                if (r.holds(key))
                    for (uint32_t item : items) f(item);
            return;
        }
        for (int64_t x = r.x0; x <= r.x1; ++x)
            for (int64_t y = r.y0; y <= r.y1; ++y)
                if (auto it = cells_.find(keyOf(x, y)); it != cells_.end())
                    for (uint32_t item : it->second) f(item);
    }

    // Everything filed so far lies inside this (it grows, never shrinks).
    const Bounds& extent() const { return extent_; }

private:
    struct Range {
        int64_t x0, x1, y0, y1;
        double count() const { return double(x1 - x0 + 1) * double(y1 - y0 + 1); }
        bool holds(uint64_t key) const {
            const int64_t x = int32_t(uint32_t(key >> 32)), y = int32_t(uint32_t(key));
            return x >= x0 && x <= x1 && y >= y0 && y <= y1;
        }
    };
    static bool rangeOf(const Bounds& b, Range& r);
    static uint64_t keyOf(int64_t x, int64_t y) { return (uint64_t(uint32_t(int32_t(x))) << 32) | uint32_t(int32_t(y)); }

    std::unordered_map<uint64_t, std::vector<uint32_t>> cells_;
    std::vector<uint32_t> large_;
    Bounds extent_;
};

}  // namespace leaprun
