#pragma once
// Packs rectangles into a square in shelves (rows of equal height), each with a gutter of empty
// pixels against filtering bleed. Glyphs and UI pictures are small and of few heights, which shelves
// pack well.
#include <optional>
#include <vector>

namespace leaprun {

struct AtlasSlot {
    int x = 0, y = 0, width = 0, height = 0;  // pixels, y from the texture's top row
};

class ShelfPacker {
public:
    explicit ShelfPacker(int size, int gutter = 1) : size_(size), gutter_(gutter) {}

    // Room for a w x h picture, or empty when full.
    std::optional<AtlasSlot> allocate(int width, int height);
    // Forgets every slot.
    void reset();
    int size() const { return size_; }

private:
    struct Shelf {
        int y, height, nextX;
    };
    int size_, gutter_;
    int nextShelfY_ = 0;
    std::vector<Shelf> shelves_;
};

}  // namespace leaprun
