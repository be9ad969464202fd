#pragma once
// The game's UI pictures, painted from shapes and from the icon face: cards, buttons in their states,
// round buttons, pills, stars, heart, coin, lock, the progress bar's pieces, the countdown ring, page
// dots, level tiles, the on-screen action buttons and the icons. Pictures are painted at kPixelsPerUnit
// picture pixels per canvas unit of the 1280x720 reference screen, so they stay sharp on phones up to
// twice that size. Besides the pixels, a picture says how it is drawn: its nine-slice border (corners
// that keep their size however the rest stretches) and its outset (how far its soft shadow reaches past
// the widget's rectangle, so layouts place the face and not the shadow).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "raster.h"
#include "typeface.h"

namespace leaprun::paint {

constexpr int kPixelsPerUnit = 2;

struct Edges {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool any() const { return left > 0 || top > 0 || right > 0 || bottom > 0; }
};

struct PaintedPicture {
    std::string name;
    Raster image;
    Edges border;  // picture pixels; none: stretched whole
    Edges outset;  // picture pixels beyond the widget's rectangle
};

// Text baked into a picture, for pictures that must carry their words (a language's own pictures
// under the same names): an optional kit picture painted at the label's size behind centred text.
struct LabelRequest {
    std::string name;        // the picture's name
    std::string text;        // UTF-8; drawn with DejaVu Sans, then the CJK face for what it lacks
    std::string base;        // a sizable kit picture ("button_primary", "title_plate", ...) or empty
    float width = 240, height = 96;  // canvas units
    float size = 40;         // canvas units from one baseline to the next
    bool bold = true;
    Rgba color = hex("#ffffff");
    Rgba outline = hex("#263238");
    float outlineWidth = 2;  // canvas units; 0 for none
};

class UiKit {
public:
    // Null with the reason when a face is missing.
    static std::unique_ptr<UiKit> load(std::string& error);

    // Every picture of the kit, in the order they are painted.
    static const std::vector<std::string>& pictureNames();
    // The kit pictures a label can be painted on, at any size.
    static const std::vector<std::string>& sizableNames();
    // Empty for a name the kit does not have.
    std::optional<PaintedPicture> paint(const std::string& name) const;
    // Empty with the reason for an unknown base, a size out of range or text no face can draw.
    std::optional<PaintedPicture> label(const LabelRequest& wanted, std::string& error) const;

    // What the game reads beside a picture (pixels per unit, border, outset), as JSON text.
    static std::string drawingNotes(const PaintedPicture& picture);

    const Typeface& bold() const { return *bold_; }
    const Typeface& regular() const { return *regular_; }
    const Typeface& icons() const { return *icons_; }

private:
    std::unique_ptr<Typeface> bold_, regular_, icons_;
};

}  // namespace leaprun::paint
