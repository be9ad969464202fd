#include "platform/render/shelf_packer.h"

namespace leaprun {

std::optional<AtlasSlot> ShelfPacker::allocate(int width, int height) {
    if (width <= 0 || height <= 0) return AtlasSlot{0, 0, 0, 0};
    const int w = width + gutter_, h = height + gutter_;
    if (w > size_ || h > size_) return std::nullopt;
    // The lowest shelf that fits without wasting more than a third of its height.
    for (Shelf& s : shelves_)
        if (h <= s.height && h * 3 >= s.height * 2 && s.nextX + w <= size_) {
            AtlasSlot slot{s.nextX, s.y, width, height};
            s.nextX += w;
            return slot;
        }
    if (nextShelfY_ + h > size_) return std::nullopt;
    shelves_.push_back({nextShelfY_, h, w});
    AtlasSlot slot{0, nextShelfY_, width, height};
    nextShelfY_ += h;
    return slot;
}

void ShelfPacker::reset() {
    shelves_.clear();
    nextShelfY_ = 0;
}

}  // namespace leaprun
