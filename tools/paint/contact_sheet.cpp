/*
 * Places the pictures in rows first and creates the sheet afterwards, because its height follows
 * from the last row. Each outline is painted before its picture, so opaque parts of the picture
 * cover it.
 */
#include "contact_sheet.h"

#include <algorithm>

#include "shapes.h"

namespace leaprun::paint {

Raster contactSheet(const std::vector<PaintedPicture>& pictures, int width) {
    constexpr int kGap = 24;
    struct Place {
        int x, y;
    };
    std::vector<Place> places;
    int x = kGap, y = kGap, rowHeight = 0;
    for (const PaintedPicture& p : pictures) {
        // A picture wider than the sheet stays on the row it would open, since wrapping again
        // would only add an empty row. At width 2400, two 1000-pixel pictures move x to 2072 and a
        // third wraps.
        if (x + p.image.width() + kGap > width && x > kGap) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        places.push_back({x, y});
        x += p.image.width() + kGap;
        rowHeight = std::max(rowHeight, p.image.height());
    }
    const int height = y + rowHeight + kGap;
    Raster sheet(width, height);
    // The sky above, the grass below: panels must read on both.
    sheet.fillVertical(Mask(width, height, 1), hex("#4f8fdc"), hex("#d6ebff"), 0, float(height) * 0.7f);
    sheet.fill(coverage(width, height, [&](float, float py) { return float(height) * 0.75f - py; }), hex("#5b8c3a"));
    for (size_t i = 0; i < pictures.size(); ++i) {
        const PaintedPicture& p = pictures[i];
        const Edges& o = p.outset;
        const float x0 = float(places[i].x + o.left), y0 = float(places[i].y + o.top);
        const float x1 = float(places[i].x + p.image.width() - o.right), y1 = float(places[i].y + p.image.height() - o.bottom);
        sheet.fill(coverage(width, height, band(roundedRect(x0, y0, x1, y1, 0), 1)), hex("#ffffff", 0.35f));
        sheet.draw(p.image, places[i].x, places[i].y);
    }
    return sheet;
}

}  // namespace leaprun::paint
