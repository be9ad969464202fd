/*
 * Paints the game's interface pictures by turning distance shapes into coverage masks and filling
 * a raster with them from back to front, typically shadow, side, face, gloss and rim. Sizes and
 * styles are given in canvas units and become pixels on the way into the shapes. Three static
 * tables map names to painters: shapes that take any size, fixed pictures, and icon code points.
 * paint() searches them in that order, while label() uses only the first and lays text over the
 * result. Both rely on the faces that load() opens, so a kit has to come from load().
 */
#include "ui_kit.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "shapes.h"

namespace leaprun::paint {
namespace {

// Kept as a float so that products with fractional units stay fractional until a shape or px()
// uses them: a 4.5 unit outline is 9 pixels.
constexpr float U = kPixelsPerUnit;

// The world's sky and grass sit behind every screen, so panels are light and warm; one accent for the
// action that moves the player on, one for the way back.
const Rgba kCard = hex("#fffaf0", 0.95f);
const Rgba kCardBorder = hex("#e0c9a6");
const Rgba kInk = hex("#263238");
// Each accent has a darker partner for the pressed state. Only the face colour is chosen by hand;
// raised() derives side and rim from it.
const Rgba kOrange = hex("#ff8a1f"), kOrangePressed = hex("#e06f00");
const Rgba kTeal = hex("#2bb3a3"), kTealPressed = hex("#1f8f82");
const Rgba kGrey = hex("#b8b8b8");
const Rgba kCoin = hex("#ffcc00"), kHeart = hex("#e53950");
const Rgba kWhite = hex("#ffffff"), kBlack = hex("#000000");

// The defaults suit a raised button and give a margin of ceil((1.5 * 6 + 4) * 2) + 2 = 28 pixels.
// A larger or softer shadow widens the picture and its outset, never the face.
struct Shadow {
    float dy = 4, blur = 6, alpha = 0.3f;  // units down, units of softness, opacity
};

// Room around a face for its shadow to fade out in (three box blurs reach about 1.5 radii).
int shadowMargin(const Shadow& s) { return int(std::ceil((1.5f * s.blur + std::fabs(s.dy)) * U)) + 2; }

// Rounds to the nearest whole pixel, so that picture sizes and outsets are integers that agree
// with each other: 72 units are 144 pixels.
int px(float units) { return int(std::lround(units * U)); }

// The same margin goes on all four sides although shadows fall downwards, which keeps the widget's
// rectangle in the middle of the picture.
Edges all(int v) { return {v, v, v, v}; }

// A raised face: a darker side under it gives the depth a thumb expects to push down; pressed, the
// face sinks onto it.
struct PlateStyle {
    Rgba face, side, rim;
    float radius = 28;  // units
    float depth = 6;    // units of side showing below the face
    // Moves only the top of the face down; the foot of the plate stays where it is. It has to be
    // taken off depth by the same amount, as raised() does, or the face changes height when
    // pressed.
    float sink = 0;     // units the face has sunk (pressed)
    float rimWidth = 2;
    bool gloss = true;
    Shadow shadow;
};

// Depth and sink add up to 6 units in both states, so the face keeps its size and merely moves.
// Pressed, it sinks 4 and leaves 2 units of side, and the shadow shrinks with it. That smaller
// shadow gives a margin of 15 pixels instead of 28, so the two states differ in picture size and
// must be placed by their outsets.
PlateStyle raised(Rgba face, bool pressed = false) {
    PlateStyle s;
    s.face = face;
    s.side = face.darker(0.3f);
    s.rim = face.darker(0.45f).withAlpha(0.85f);
    s.sink = pressed ? 4 : 0;
    s.depth = 6 - s.sink;
    if (pressed) s.shadow = {2, 3, 0.3f};
    return s;
}

// Lays a white sheen over what is already painted, strong at y0 and nearly gone at y1, so it must
// come after the face fill.
void gloss(Raster& out, float x0, float y0, float x1, float y1, float radius) {
    const Mask m = coverage(out.width(), out.height(), roundedRect(x0, y0, x1, y1, radius));
    out.fillVertical(m, kWhite.withAlpha(0.38f), kWhite.withAlpha(0.04f), y0, y1);
}

// Fills the outer band of a shape `width` pixels deep.
void edge(Raster& out, const Distance& shape, float width, Rgba color) {
    // Growing by a negative width shrinks the shape, and taking that away leaves a band wholly
    // inside the outline. A rim therefore never makes the silhouette larger or reaches into the
    // shadow margin.
    out.fill(coverage(out.width(), out.height(), subtract(shape, grown(shape, -width))), color);
}

// The size w by h is the widget's rectangle, side included; the shadow margin is added around it.
// For a 72 by 96 button that is 144 by 192 pixels plus 28 on each side, a picture of 200 by 248.
PaintedPicture plate(const std::string& name, float w, float h, const PlateStyle& s) {
    const int m = shadowMargin(s.shadow);
    const int width = px(w) + 2 * m, height = px(h) + 2 * m;
    // Only y0 takes the sink; y1 is the foot of the side and stays. With the 28 pixel margin a
    // raised 96 unit button runs from 28 to 220, its face ending 12 pixels higher at 208.
    const float x0 = float(m), x1 = float(width - m), y1 = float(height - m), y0 = float(m) + s.sink * U;
    const float r = s.radius * U, lip = s.depth * U;
    const Distance whole = roundedRect(x0, y0, x1, y1, r);
    const Distance face = roundedRect(x0, y0, x1, y1 - lip, r);
    Raster out(width, height);
    const Mask silhouette = coverage(width, height, whole);
    out.shadow(silhouette, 0, s.shadow.dy * U, s.shadow.blur * U, kBlack.withAlpha(s.shadow.alpha));
    // The side colour fills the whole silhouette and the face is painted over it, so what shows is
    // the lip at the bottom and no gap can open between the two.
    out.fill(silhouette, s.side);
    // Shading and gloss stay in the upper half, inside the top border, so the rows a taller widget
    // stretches are all alike.
    const int corner = int(std::ceil(r + s.rimWidth * U)) + 2;
    // The gradient has to end below the rounded corner, hence the maximum. On the 96 unit button
    // the corner is 62 pixels and half the face is 90, so shading ends 90 pixels down; on a low
    // plate the corner wins.
    const float shaded = std::max(float(corner), (y1 - lip - y0) * 0.5f);
    out.fillVertical(coverage(width, height, face), s.face.lighter(0.2f), s.face, y0, y0 + shaded);
    if (s.gloss) gloss(out, x0 + 5 * U, y0 + 3 * U, x1 - 5 * U, y0 + shaded - 2 * U, r - 4 * U);
    edge(out, whole, s.rimWidth * U, s.rim);
    // First row below all shading, one pixel further for the soft edge. On the 96 unit button it
    // is 28 + 90 + 1 = 119, and the bottom border is 28 + 12 + 62 = 102, which leaves 248 - 119 -
    // 102 = 27 identical rows to stretch.
    const int top = int(std::ceil(y0 + shaded)) + 1;
    return {name, std::move(out), {m + corner, top, m + corner, m + px(s.depth) + corner}, all(m)};
}

// The round form: the face a circle over a lip of the same circle, lower down.
PaintedPicture roundPlate(const std::string& name, float diameter, const PlateStyle& s) {
    const int m = shadowMargin(s.shadow);
    const int side = px(diameter) + 2 * m;
    // Depth plus sink is the full travel, 6 units in either state, so the radius does not change
    // when pressed. For 96 units it is (192 - 12) / 2 = 90 pixels, and face and lip together are
    // exactly 192 high.
    const float fullLip = (s.depth + s.sink) * U;
    const float r = (float(px(diameter)) - fullLip) / 2, cx = float(side) / 2;
    const float lipY = float(m) + r + fullLip, faceY = float(m) + r + s.sink * U;
    const Distance face = circle(cx, faceY, r);
    const Distance whole = unite(face, circle(cx, lipY, r));
    Raster out(side, side);
    const Mask silhouette = coverage(side, side, whole);
    out.shadow(silhouette, 0, s.shadow.dy * U, s.shadow.blur * U, kBlack.withAlpha(s.shadow.alpha));
    out.fill(silhouette, s.side);
    out.fillVertical(coverage(side, side, face), s.face.lighter(0.2f), s.face, faceY - r, faceY + r);
    if (s.gloss) {
        // The sheen is the overlap of a slightly smaller face circle and a second circle set
        // higher, which gives a cap with a curved lower edge that keeps clear of the rim.
        const Mask shine = coverage(side, side, intersect(circle(cx, faceY, r - 4 * U), circle(cx, faceY - r * 0.55f, r * 0.75f)));
        out.fillVertical(shine, kWhite.withAlpha(0.4f), kWhite.withAlpha(0.05f), faceY - r, faceY);
    }
    edge(out, whole, s.rimWidth * U, s.rim);
    // No border: a circle cut into nine slices would distort, so it is scaled as a whole.
    return {name, std::move(out), {}, all(m)};
}

// A flat plate: no side and no gloss, but a wider shadow that needs (1.5 * 16 + 8) * 2 + 2 = 66
// pixels of margin on each side.
PaintedPicture card(const std::string& name, float w, float h) {
    PlateStyle s;
    s.face = kCard;
    s.depth = 0;
    s.rim = kCardBorder;
    s.rimWidth = 4;
    s.gloss = false;
    s.shadow = {8, 16, 0.3f};
    PaintedPicture p = plate(name, w, h, s);
    // A fine inner line a little inside the border, as on a printed card.
    const Edges& o = p.outset;
    // Measured from the outset so that it follows the card and not the shadow. The line's corner
    // ends 24 + 36 = 60 pixels inside the card, within the 66 pixel corner that plate() put in the
    // border, so stretching leaves it intact. Moving it inwards or rounding it more needs that
    // checked again.
    const Distance inner = roundedRect(float(o.left) + 12 * U, float(o.top) + 12 * U, float(p.image.width() - o.right) - 12 * U,
                                       float(p.image.height() - o.bottom) - 12 * U, 18 * U);
    p.image.fill(coverage(p.image.width(), p.image.height(), band(inner, 2 * U)), kCardBorder.withAlpha(0.55f));
    return p;
}

PaintedPicture capsule(const std::string& name, float w, float h, Rgba fill, Rgba fillBottom, Rgba rim, float rimWidth,
                       bool shine) {
    // Capsules have no shadow, so two pixels are enough to keep the soft edge from being cut off
    // at the picture's border.
    const int m = 2;
    const int width = px(w) + 2 * m, height = px(h) + 2 * m;
    const float r = float(px(h)) / 2;
    const Distance shape = roundedRect(float(m), float(m), float(width - m), float(height - m), r);
    Raster out(width, height);
    out.fillVertical(coverage(width, height, shape), fill, fillBottom, float(m), float(height - m));
    if (shine) gloss(out, float(m) + r * 0.6f, float(m) + 2 * U, float(width - m) - r * 0.6f, float(m) + r * 0.8f, r * 0.4f);
    // A width of 0 means no rim, as progress_fill asks; its rim colour is then never used.
    if (rimWidth > 0) edge(out, shape, rimWidth * U, rim);
    const int corner = int(std::ceil(r)) + m;
    // The caps keep their shape; only the straight middle stretches (a taller bar repeats its middle row).
    return {name, std::move(out), {corner, height / 2, corner, height - height / 2}, all(m)};
}

// The keyboard and pad focus: a white ring just outside a button's face, tinted by the UI. Its
// rectangle is the button's, so the same layout places both.
constexpr float kFocusGap = 4, kFocusWidth = 4;

PaintedPicture focusRing(const std::string& name, float w, float h) {
    // Room for gap and ring, 16 pixels, plus 2 for the soft edge. It becomes the outset, which is
    // what lets the ring share the button's rectangle.
    const int m = px(kFocusGap + kFocusWidth) + 2;
    const int width = px(w) + 2 * m, height = px(h) + 2 * m;
    // The 28 is PlateStyle's default radius, and adding the distance to the middle of the ring
    // keeps the two corners concentric. If the button radius changes, this has to follow.
    const float r = (28 + kFocusGap + kFocusWidth / 2) * U;
    // The outline is the middle of the ring, 6 units outside the face: 18 - 12 = 6 pixels from the
    // picture's edge. The ring then covers 8 to 16 pixels outside the face.
    const float inset = float(m) - (kFocusGap + kFocusWidth / 2) * U;
    const Distance outline = band(roundedRect(inset, inset, float(width) - inset, float(height) - inset, r), kFocusWidth * U);
    Raster out(width, height);
    out.fill(coverage(width, height, outline), kWhite);
    const int corner = int(std::ceil(r + kFocusWidth * U)) + m;
    return {name, std::move(out), {corner, corner, corner, corner}, all(m)};
}

PaintedPicture focusRingRound(const std::string& name, float diameter) {
    const int m = px(kFocusGap + kFocusWidth) + 2, side = px(diameter) + 2 * m;
    const float c = float(side) / 2;
    Raster out(side, side);
    // The same distances as focusRing(): for 96 units the ring's middle has radius 96 + 12 = 108
    // pixels, in a picture whose half side is 114.
    out.fill(coverage(side, side, band(circle(c, c, float(px(diameter)) / 2 + (kFocusGap + kFocusWidth / 2) * U), kFocusWidth * U)), kWhite);
    return {name, std::move(out), {}, all(m)};
}

PaintedPicture starPicture(const std::string& name, float side, bool slot) {
    const int s = px(side);
    const float c = float(s) / 2, outer = float(s) * 0.48f;
    const Distance shape = star(c, c * 1.06f, outer, outer * 0.52f, 5, 4 * U);
    const Distance inner = grown(shape, -4.5f * U);
    Raster out(s, s);
    if (slot) {
        // Outline and middle are filled as separate areas. Filling the whole star with ink first
        // would darken the translucent middle.
        out.fill(coverage(s, s, subtract(shape, inner)), kInk.withAlpha(0.75f));
        out.fill(coverage(s, s, inner), kWhite.withAlpha(0.35f));
    } else {
        // White, so that a tint gives the colour; the shading under it stays as depth.
        out.fill(coverage(s, s, shape), kInk);
        out.fillVertical(coverage(s, s, inner), kWhite, hex("#dedede"), c - outer, c + outer);
        const Mask shine = coverage(s, s, intersect(inner, circle(c - outer * 0.25f, c - outer * 0.2f, outer * 0.32f)));
        out.fill(shine, kWhite.withAlpha(0.6f));
    }
    return {name, std::move(out), {}, {}};
}

// Holds the kit by reference and must not outlive it; paint() makes one on the stack for each
// call. The drawings that need a glyph go through the kit's icon face, the others use shapes
// alone.
class Painter {
public:
    explicit Painter(const UiKit& kit) : kit_(kit) {}

    PaintedPicture icon(const std::string& name, char32_t codepoint, float side = 64) const {
        const int s = px(side);
        Raster out(s, s);
        out.fill(kit_.icons().glyph(codepoint, s), kWhite);
        return {name, std::move(out), {}, {}};
    }

    PaintedPicture heart(const std::string& name, float side = 64) const {
        const int s = px(side);
        // The same code point as icon_heart in the icon table, so the two hearts share one
        // outline. Change both together.
        const Mask shape = kit_.icons().glyph(U'\ue87d', s);
        Raster out(s, s);
        out.fill(shape.dilated(3 * U), hex("#7a1020"));
        out.fillVertical(shape, hex("#ff7386"), kHeart, float(s) * 0.2f, float(s) * 0.8f);
        const float c = float(s) / 2;
        // The highlight is cut to the heart's own mask, so it cannot spill onto the outline.
        out.fill(coverage(s, s, circle(c - float(s) * 0.17f, float(s) * 0.36f, float(s) * 0.07f)).intersect(shape),
                 kWhite.withAlpha(0.7f));
        return {name, std::move(out), {}, {}};
    }

    PaintedPicture coin(const std::string& name, float side = 64) const {
        const int s = px(side);
        const float c = float(s) / 2, r = float(s) * 0.46f;
        Raster out(s, s);
        out.fill(coverage(s, s, circle(c, c, r)), hex("#8a5a00"));
        out.fillVertical(coverage(s, s, circle(c, c, r - 2 * U)), hex("#ffd84d"), hex("#d99a00"), c - r, c + r);
        out.fillVertical(coverage(s, s, circle(c, c, r * 0.78f)), hex("#ffe680"), kCoin, c - r, c + r);
        out.fill(coverage(s, s, band(circle(c, c, r * 0.78f), 1.5f * U)), hex("#c98f00"));
        out.fill(coverage(s, s, star(c, c * 1.04f, r * 0.46f, r * 0.22f, 5, 1.5f * U)), hex("#e0a200"));
        // Taking away a slightly larger circle shifted 6 pixels right and 8 down leaves a crescent
        // at the upper left. At 64 units it is about 41.2 - (42.4 - 10) = 8.8 pixels at its
        // thickest.
        const Distance rimShine = subtract(circle(c, c, r * 0.7f), circle(c + 3 * U, c + 4 * U, r * 0.72f));
        out.fill(coverage(s, s, rimShine), kWhite.withAlpha(0.55f));
        return {name, std::move(out), {}, {}};
    }

    PaintedPicture lock(const std::string& name, float side = 64) const {
        const int s = px(side);
        const float w = float(s);
        Raster out(s, s);
        // The lambda is a half plane, negative and so inside above 0.55 of the height; it cuts the
        // closed loop open into a bow. The body starts at 0.42 and is painted later, which hides
        // the cut ends.
        const Distance shackle = intersect(band(roundedRect(0.3f * w, 0.1f * w, 0.7f * w, 0.75f * w, 0.2f * w), 7 * U),
                                           [w](float, float y) { return y - 0.55f * w; });
        out.fill(coverage(s, s, grown(shackle, 1.5f * U)), hex("#37474f"));
        out.fillVertical(coverage(s, s, shackle), hex("#eceff1"), hex("#90a4ae"), 0.1f * w, 0.5f * w);
        const Distance body = roundedRect(0.18f * w, 0.42f * w, 0.82f * w, 0.92f * w, 7 * U);
        out.fill(coverage(s, s, body), hex("#5d4000"));
        out.fillVertical(coverage(s, s, grown(body, -2 * U)), hex("#ffd54f"), hex("#f29f00"), 0.42f * w, 0.92f * w);
        const Distance keyhole = unite(circle(0.5f * w, 0.62f * w, 0.065f * w), roundedRect(0.475f * w, 0.62f * w, 0.525f * w, 0.78f * w, 1 * U));
        out.fill(coverage(s, s, keyhole), hex("#5d4000"));
        return {name, std::move(out), {}, {}};
    }

    // The bar's marker: the running character in a white disc ringed in the accent.
    PaintedPicture runner(const std::string& name, float side = 48) const {
        const int s = px(side) + 8;
        const float c = float(s) / 2, r = float(px(side)) / 2;
        Raster out(s, s);
        out.shadow(coverage(s, s, circle(c, c, r)), 0, 1 * U, 2 * U, kBlack.withAlpha(0.35f));
        out.fill(coverage(s, s, circle(c, c, r)), kOrange);
        out.fill(coverage(s, s, circle(c, c, r - 3.5f * U)), kWhite);
        // The figure's mask is smaller than the picture, 64 pixels against 104 at the default
        // size, so it is coloured in a raster of its own and drawn in at an offset of (104 - 64) /
        // 2 = 20.
        const Mask figure = kit_.icons().glyph(U'\ue566', int(r * 1.35f));
        Raster icon(figure.width(), figure.height());
        icon.fill(figure, kInk);
        out.draw(icon, (s - figure.width()) / 2, (s - figure.height()) / 2);
        return {name, std::move(out), {}, all(4)};
    }

    // The finish: a chequered flag on a pole.
    PaintedPicture flag(const std::string& name, float side = 48) const {
        const int s = px(side);
        const float w = float(s);
        Raster out(s, s);
        const Distance pole = roundedRect(0.2f * w, 0.06f * w, 0.29f * w, 0.97f * w, 1.5f * U);
        const Distance cloth = roundedRect(0.29f * w, 0.08f * w, 0.92f * w, 0.56f * w, 2 * U);
        // Pole and cloth are united before growing, so one outline runs round both.
        out.fill(coverage(s, s, grown(unite(pole, cloth), 2 * U)), kInk);
        out.fill(coverage(s, s, pole), hex("#cfd8dc"));
        const Mask clothMask = coverage(s, s, cloth);
        out.fill(clothMask, kWhite);
        const float x0 = 0.29f * w, y0 = 0.08f * w, cellW = (0.92f - 0.29f) * w / 4, cellH = (0.56f - 0.08f) * w / 3;
        Mask dark(s, s);
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 4; ++i)
                if ((i + j) % 2 == 0) {
                    const Mask cell = coverage(s, s, roundedRect(x0 + float(i) * cellW, y0 + float(j) * cellH,
                                                                 x0 + float(i + 1) * cellW, y0 + float(j + 1) * cellH, 0));
                    dark = dark.unite(cell);
                }
        // The dark squares have sharp corners; cutting them to the cloth's mask keeps its rounded
        // corners. Of the 4 by 3 squares, 6 are dark.
        out.fill(dark.intersect(clothMask), kInk);
        return {name, std::move(out), {}, {}};
    }

    PaintedPicture dot(const std::string& name, bool active, float side = 24) const {
        const int s = px(side);
        // One pixel less than half the side, so the circle's soft edge is not cut off.
        const float c = float(s) / 2, r = c - 1;
        Raster out(s, s);
        out.fill(coverage(s, s, circle(c, c, r)), active ? kWhite : kInk.withAlpha(0.5f));
        out.fill(coverage(s, s, circle(c, c, r - (active ? 3.0f : 1.5f) * U)), active ? kOrange : kWhite);
        return {name, std::move(out), {}, {}};
    }

    // A disc behind the countdown's number, with the track its shrinking ring runs in.
    PaintedPicture countdownDisc(const std::string& name, float diameter = 200) const {
        const Shadow shadow{6, 12, 0.3f};
        const int m = shadowMargin(shadow), s = px(diameter) + 2 * m;
        const float c = float(s) / 2, r = float(px(diameter)) / 2;
        Raster out(s, s);
        const Mask disc = coverage(s, s, circle(c, c, r));
        out.shadow(disc, 0, shadow.dy * U, shadow.blur * U, kBlack.withAlpha(shadow.alpha));
        out.fill(disc, kCardBorder);
        out.fillVertical(coverage(s, s, circle(c, c, r - 4 * U)), kWhite, hex("#fff3dc"), c - r, c + r);
        out.fill(coverage(s, s, band(circle(c, c, r - 16 * U), 14 * U)), hex("#f1e2c8"));
        return {name, std::move(out), {}, all(m)};
    }

    PaintedPicture countdownRing(const std::string& name, float diameter = 200) const {
        // Nothing here casts a shadow; it is only used to get the same margin as countdownDisc().
        // Both pictures are then 400 + 2 * 50 = 500 pixels wide and the ring lies exactly on the
        // track. Shadow, diameter and band must match in both methods.
        const Shadow shadow{6, 12, 0.3f};
        const int m = shadowMargin(shadow), s = px(diameter) + 2 * m;
        const float c = float(s) / 2, r = float(px(diameter)) / 2;
        Raster out(s, s);
        out.fillVertical(coverage(s, s, band(circle(c, c, r - 16 * U), 14 * U)), hex("#ffb14d"), kOrangePressed, c - r, c + r);
        return {name, std::move(out), {}, all(m)};
    }

    // The on-screen controls: a dark glass disc ringed in white, so what comes stays visible behind.
    PaintedPicture actionButton(const std::string& name, bool pressed, float diameter = 160) const {
        const Shadow shadow{3, 5, 0.25f};
        const int m = shadowMargin(shadow), s = px(diameter) + 2 * m;
        const float c = float(s) / 2, r = float(px(diameter)) / 2;
        Raster out(s, s);
        const Distance disc = circle(c, c, r);
        // Only the white ring casts the shadow. The disc is translucent, so a shadow of the whole
        // disc would show through and darken it.
        out.shadow(coverage(s, s, band(disc, 5 * U)), 0, shadow.dy * U, shadow.blur * U, kBlack.withAlpha(shadow.alpha));
        out.fillVertical(coverage(s, s, disc), (pressed ? kOrange : kInk).withAlpha(pressed ? 0.6f : 0.28f),
                         (pressed ? kOrangePressed : kInk).withAlpha(pressed ? 0.7f : 0.45f), c - r, c + r);
        edge(out, disc, 5 * U, kWhite.withAlpha(0.9f));
        return {name, std::move(out), {}, all(m)};
    }

private:
    const UiKit& kit_;
};

using Sized = std::function<PaintedPicture(const std::string& name, float w, float h)>;

// Pictures that are painted at any size, for labels; with their size in the kit.
struct SizableEntry {
    Sized paint;
    // Canvas units, used when paint() draws the picture under its own name; label() passes its own
    // size. They must leave something between the borders: a button needs 2 * 62 = 124 of its 144
    // pixels for the corners.
    float width, height;
};

// The closures capture by value because the table outlives this call, and references to the
// arguments would dangle.
const std::map<std::string, SizableEntry>& sizable() {
    auto plated = [](Rgba face, bool pressed) {
        return [=](const std::string& n, float w, float h) { return plate(n, w, h, raised(face, pressed)); };
    };
    auto flatGrey = [](const std::string& n, float w, float h) {
        PlateStyle s = raised(kGrey);
        s.gloss = false;
        return plate(n, w, h, s);
    };
    auto tile = [](Rgba face, Rgba side, bool pressed, bool shine) {
        return [=](const std::string& n, float w, float h) {
            // raised() comes first for sink, depth and shadow; the lines after it replace what it
            // derived from the face, so the order matters.
            PlateStyle s = raised(face, pressed);
            s.side = side;
            s.rim = side.darker(0.3f);
            s.radius = 24;
            s.gloss = shine;
            return plate(n, w, h, s);
        };
    };
    // Built once on first use. Being a map it is sorted by name, and that order carries over into
    // pictureNames() and sizableNames().
    static const std::map<std::string, SizableEntry> table = {
        {"button_primary", {plated(kOrange, false), 72, 96}},
        {"button_primary_pressed", {plated(kOrangePressed, true), 72, 96}},
        {"button_primary_disabled", {flatGrey, 72, 96}},
        {"button_secondary", {plated(kTeal, false), 72, 96}},
        {"button_secondary_pressed", {plated(kTealPressed, true), 72, 96}},
        {"button_secondary_disabled", {flatGrey, 72, 96}},
        {"focus_ring", {[](const std::string& n, float w, float h) { return focusRing(n, w, h); }, 96, 96}},
        {"card", {card, 120, 120}},
        {"pill", {[](const std::string& n, float w, float h) {
                      return capsule(n, w, h, kInk.withAlpha(0.5f), kInk.withAlpha(0.62f), kWhite.withAlpha(0.45f), 2, false);
                  },
                  80, 64}},
        {"badge", {[](const std::string& n, float w, float h) {
                       return capsule(n, w, h, kWhite, kWhite, kWhite.darker(0.25f), 2.5f, true);
                   },
                   56, 40}},
        {"progress_track", {[](const std::string& n, float w, float h) {
                                return capsule(n, w, h, kInk.withAlpha(0.45f), kInk.withAlpha(0.55f), kWhite.withAlpha(0.85f), 2.5f, false);
                            },
                            40, 24}},
        {"progress_fill", {[](const std::string& n, float w, float h) {
                               return capsule(n, w, h, hex("#ffd54a"), kOrange, kOrangePressed.withAlpha(0.0f), 0, true);
                           },
                           40, 24}},
        {"tile", {tile(hex("#fffaf0"), kCardBorder, false, true), 128, 128}},
        {"tile_pressed", {tile(hex("#f5ecdc"), kCardBorder, true, true), 128, 128}},
        {"tile_locked", {tile(hex("#cfd8dc"), hex("#90a4ae"), false, false), 128, 128}},
        {"tile_current", {tile(kOrange, kOrangePressed.darker(0.15f), false, true), 128, 128}},
    };
    return table;
}

using Whole = std::function<PaintedPicture(const Painter&, const std::string& name)>;

// Icons by what they mean in the game, drawn from the Material Design icon face.
const std::vector<std::pair<std::string, char32_t>>& iconCodepoints() {
    static const std::vector<std::pair<std::string, char32_t>> icons = {
        {"icon_play", U'\ue037'},      {"icon_pause", U'\ue034'},     {"icon_restart", U'\ue042'},
        {"icon_home", U'\ue88a'},      {"icon_next", U'\ue044'},      {"icon_previous", U'\ue045'},      {"icon_settings", U'\ue8b8'},
        {"icon_sound_on", U'\ue050'},  {"icon_sound_off", U'\ue04f'}, {"icon_music_on", U'\ue405'},
        {"icon_music_off", U'\ue440'}, {"icon_lock", U'\ue897'},      {"icon_heart", U'\ue87d'},
        {"icon_coin", U'\ue263'},      {"icon_star", U'\ue838'},      {"icon_shop", U'\ue8cc'},
        {"icon_close", U'\ue5cd'},     {"icon_video", U'\ue63a'},     {"icon_jump", U'\ueacf'},
        {"icon_slide", U'\uead0'},     {"icon_levels", U'\ue5c3'},    {"icon_characters", U'\ue7fd'},
        {"icon_check", U'\ue5ca'}};
    return icons;
}

const std::vector<std::pair<std::string, Whole>>& wholePictures() {
    auto round = [](Rgba face, bool pressed, bool disabled = false) {
        // The painter goes unused here; the parameter is there so that these share one signature
        // with the drawings that need the icon face.
        return [=](const Painter&, const std::string& n) {
            PlateStyle s = raised(face, pressed);
            s.gloss = !disabled;
            return roundPlate(n, 96, s);
        };
    };
    static const std::vector<std::pair<std::string, Whole>> table = {
        {"round_primary", round(kOrange, false)},
        {"round_primary_pressed", round(kOrangePressed, true)},
        {"round_primary_disabled", round(kGrey, false, true)},
        {"round_secondary", round(kTeal, false)},
        {"round_secondary_pressed", round(kTealPressed, true)},
        {"round_secondary_disabled", round(kGrey, false, true)},
        {"star", [](const Painter&, const std::string& n) { return starPicture(n, 96, false); }},
        {"star_slot", [](const Painter&, const std::string& n) { return starPicture(n, 96, true); }},
        {"heart", [](const Painter& p, const std::string& n) { return p.heart(n); }},
        {"coin", [](const Painter& p, const std::string& n) { return p.coin(n); }},
        {"lock", [](const Painter& p, const std::string& n) { return p.lock(n); }},
        {"progress_runner", [](const Painter& p, const std::string& n) { return p.runner(n); }},
        {"progress_flag", [](const Painter& p, const std::string& n) { return p.flag(n); }},
        {"countdown_disc", [](const Painter& p, const std::string& n) { return p.countdownDisc(n); }},
        {"countdown_ring", [](const Painter& p, const std::string& n) { return p.countdownRing(n); }},
        {"page_dot", [](const Painter& p, const std::string& n) { return p.dot(n, false); }},
        {"page_dot_active", [](const Painter& p, const std::string& n) { return p.dot(n, true); }},
        {"action_button", [](const Painter& p, const std::string& n) { return p.actionButton(n, false); }},
        {"action_button_pressed", [](const Painter& p, const std::string& n) { return p.actionButton(n, true); }},
        {"focus_ring_round", [](const Painter&, const std::string& n) { return focusRingRound(n, 96); }},
        // The press hint of the on-screen controls: a ring round the 160 disc, apart from the button's face.
        {"action_hint", [](const Painter&, const std::string& n) { return focusRingRound(n, 160); }},
    };
    return table;
}

}  // namespace

std::unique_ptr<UiKit> UiKit::load(std::string& error) {
    auto kit = std::unique_ptr<UiKit>(new UiKit());
    kit->bold_ = Typeface::load({FontFiles::kBold, FontFiles::kCjk}, error);
    // Each face is tried only if the one before it opened, so the error tells of the first
    // failure, and a non-null icons_ means that all three are there.
    if (kit->bold_) kit->regular_ = Typeface::load({FontFiles::kRegular, FontFiles::kCjk}, error);
    if (kit->regular_) kit->icons_ = Typeface::load({FontFiles::kIcons}, error);
    // The move is written out because a local variable inside a conditional expression is not
    // moved on its own, and a unique_ptr cannot be copied.
    return kit->icons_ ? std::move(kit) : nullptr;
}

const std::vector<std::string>& UiKit::pictureNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& [name, entry] : sizable()) out.push_back(name);
        for (const auto& [name, paint] : wholePictures()) out.push_back(name);
        for (const auto& [name, codepoint] : iconCodepoints()) out.push_back(name);
        return out;
    }();
    return names;
}

const std::vector<std::string>& UiKit::sizableNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& [name, entry] : sizable()) out.push_back(name);
        return out;
    }();
    return names;
}

std::optional<PaintedPicture> UiKit::paint(const std::string& name) const {
    // The earlier tables win, so a name added to two of them is only ever painted from the first.
    if (auto it = sizable().find(name); it != sizable().end()) return it->second.paint(name, it->second.width, it->second.height);
    const Painter painter(*this);
    for (const auto& [n, paintWhole] : wholePictures())
        if (n == name) return paintWhole(painter, name);
    for (const auto& [n, codepoint] : iconCodepoints())
        if (n == name) return painter.icon(name, codepoint);
    return std::nullopt;
}

std::optional<PaintedPicture> UiKit::label(const LabelRequest& wanted, std::string& error) const {
    const std::string where = "label \"" + wanted.name + "\": ";
    if (wanted.name.empty()) {
        error = "label without a name";
        return std::nullopt;
    }
    // Written as a negated list of what is allowed, so that NaN, which fails every comparison, is
    // refused too.
    if (!(wanted.width >= 8 && wanted.width <= 2048 && wanted.height >= 8 && wanted.height <= 1024 && wanted.size >= 4 &&
          wanted.size <= 512 && wanted.outlineWidth >= 0 && wanted.outlineWidth <= 16)) {
        error = where + "width 8..2048, height 8..1024, size 4..512 and outline 0..16 units";
        return std::nullopt;
    }
    const Typeface& face = wanted.bold ? *bold_ : *regular_;
    // Checked before anything is painted, since line() leaves out characters it lacks and a word
    // would silently lose letters. Only the plain space is let through unchecked. The error shows
    // at least four hex digits, so a missing é reads U+00E9.
    for (char32_t cp : codepoints(wanted.text))
        if (cp != U' ' && !face.covers(cp)) {
            error = where + "no face has the character U+" + [cp] {
                char buf[16];
                std::snprintf(buf, sizeof buf, "%04X", unsigned(cp));
                return std::string(buf);
            }();
            return std::nullopt;
        }
    PaintedPicture out;
    if (!wanted.base.empty()) {
        auto it = sizable().find(wanted.base);
        if (it == sizable().end()) {
            error = where + "no sizable picture named \"" + wanted.base + "\"";
            return std::nullopt;
        }
        // The base is painted at the label's size and under the label's name, and brings its own
        // border and outset, so the result is placed like the plain picture.
        out = it->second.paint(wanted.name, wanted.width, wanted.height);
    } else {
        out = {wanted.name, Raster(px(wanted.width), px(wanted.height)), {}, {}};
    }
    const Edges& o = out.outset;
    // The widget's rectangle without the shadow margin, which is what the text is centred on.
    // Without a base the outset is zero and this is the whole picture.
    const int faceW = out.image.width() - o.left - o.right, faceH = out.image.height() - o.top - o.bottom;
    const Mask text = face.line(wanted.text, wanted.size * U);
    // The words fit the face: a long translation shrinks rather than running over the edge.
    const int room = faceW - px(16);
    // With 8 units kept free on each side, a 240 unit label has 480 - 32 = 448 pixels of room;
    // text 560 wide gives 0.8, and 40 unit lines are set again at 64 pixels instead of 80. Setting
    // the text anew keeps it sharp, where scaling the mask would blur it. A label of 16 units or
    // less has no room and is not shrunk.
    const float squeeze = text.width() > room && room > 0 ? float(room) / float(text.width()) : 1.0f;
    const Mask line = squeeze < 1 ? face.line(wanted.text, wanted.size * U * squeeze) : text;
    // The text is copied into a mask of the full picture size, so that the outline can grow beyond
    // the line's own box.
    Mask placed(out.image.width(), out.image.height());
    const int x = o.left + (faceW - line.width()) / 2, y = o.top + (faceH - line.height()) / 2;
    // Only the width is fitted, so a line can be taller than its label and y negative; the test
    // drops the pixels that fall outside.
    for (int j = 0; j < line.height(); ++j)
        for (int i = 0; i < line.width(); ++i)
            if (x + i >= 0 && y + j >= 0 && x + i < placed.width() && y + j < placed.height()) placed(x + i, y + j) = line(i, j);
    // The widened letters go down first and the text over them, leaving only the rim visible. In
    // the other order the outline would cover the words.
    if (wanted.outlineWidth > 0) out.image.fill(placed.dilated(wanted.outlineWidth * U), wanted.outline);
    out.image.fill(placed, wanted.color);
    return out;
}

// Border and outset are left out when all their sides are zero, so a reader must take a missing
// one as none. A star gives only {"pixelsPerUnit": 2}; a button adds both. The values are picture
// pixels, and dividing by pixelsPerUnit gives canvas units.
std::string UiKit::drawingNotes(const PaintedPicture& p) {
    auto edges = [](const Edges& e) {
        return "{\"left\": " + std::to_string(e.left) + ", \"top\": " + std::to_string(e.top) + ", \"right\": " +
               std::to_string(e.right) + ", \"bottom\": " + std::to_string(e.bottom) + "}";
    };
    std::string out = "{\"pixelsPerUnit\": " + std::to_string(kPixelsPerUnit);
    if (p.border.any()) out += ", \"border\": " + edges(p.border);
    if (p.outset.any()) out += ", \"outset\": " + edges(p.outset);
    return out + "}\n";
}

}  // namespace leaprun::paint
