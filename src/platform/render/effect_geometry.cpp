/*
 * Appends the frame's shadow discs, lines, trails and particles, in that order, to one vertex list
 * and cuts it into batches. Each item that is drawn sits between a begin() and an end(), with its
 * quad() calls in between. An item whose texture and blend mode match the batch before it extends
 * that batch, so batches keep the order of the items.
 */
#include "platform/render/effect_geometry.h"

#include <algorithm>

namespace leaprun {
namespace {

struct Builder {
    std::vector<EffectVertex>& vertices;
    std::vector<EffectBatch>& batches;

    // When the last batch matches, it is simply continued: its first stays where it was and end()
    // recounts from there, so two discs of six vertices each give one batch with first 0 and count
    // 12.
    void begin(TextureId texture, bool additive) {
        if (!batches.empty() && batches.back().texture == texture && batches.back().additive == additive) return;
        batches.push_back({texture, additive, uint32_t(vertices.size()), 0});
    }
    void end() {
        if (!batches.empty()) batches.back().count = uint32_t(vertices.size()) - batches.back().first;
        // An item whose segments or particles were all skipped leaves no empty batch behind.
        if (!batches.empty() && batches.back().count == 0) batches.pop_back();
    }
    // Two triangles over corners a b c d in order around the quad.
    void quad(const EffectVertex& a, const EffectVertex& b, const EffectVertex& c, const EffectVertex& d) {
        vertices.insert(vertices.end(), {a, b, c, a, c, d});
    }
};

bool finite(Color c) { return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a); }

// The side direction of a band along `along`, facing the camera (which looks along `viewDir`).
Vec3 bandSide(Vec3 along, Vec3 viewDir) {
    Vec3 side = along.cross(viewDir).normalized();
    if (side.sqrLength() == 0) side = Vec3::up();  // seen end-on: any side does
    return side;
}

}  // namespace

void buildEffects(const RenderFrame& frame, std::vector<EffectVertex>& vertices, std::vector<EffectBatch>& batches) {
    vertices.clear();
    batches.clear();
    Builder b{vertices, batches};
    const Mat4& v = frame.camera.view;
    // The camera's axes in world space, read without inverting the view: the inverse of a rotation
    // is its transpose, so fixing the second index and running over the first gives one axis. This
    // relies on a view without scale.
    const Vec3 right{v.m[0][0], v.m[1][0], v.m[2][0]}, up{v.m[0][1], v.m[1][1], v.m[2][1]};
    const Vec3 viewDir{v.m[0][2], v.m[1][2], v.m[2][2]};
    const auto band = float(EffectShape::SoftBand), flat = float(EffectShape::Flat);

    // Lifted a little off their surface so that they win the depth test against it.
    constexpr float kDiscLift = 0.02f;
    for (const ShadowDisc& d : frame.shadowDiscs) {
        if (!d.centre.isFinite() || !d.normal.isFinite() || !std::isfinite(d.radius) || d.radius <= 0) continue;
        if (!std::isfinite(d.opacity) || d.opacity <= 0) continue;
        const Vec3 n = d.normal.sqrLength() > 0 ? d.normal.normalized() : Vec3::up();
        // The helper axis must not be parallel to n, or the cross product would be zero: a floor
        // normal (0, 1, 0) uses forward, a normal of (0, 0, 1) uses right.
        Vec3 u = n.cross(std::fabs(n.z) < 0.9f ? Vec3::forward() : Vec3::right()).normalized() * d.radius;
        // Already as long as the radius, since n has length 1 and is at right angles to u.
        Vec3 w = n.cross(u);
        const Vec3 c = d.centre + n * kDiscLift;
        const Color color{0, 0, 0, std::min(d.opacity, 1.0f)};
        const auto disc = float(EffectShape::SoftDisc);
        b.begin(0, false);
        b.quad({c - u - w, {0, 1}, color, disc}, {c + u - w, {1, 1}, color, disc}, {c + u + w, {1, 0}, color, disc},
               {c - u + w, {0, 0}, color, disc});
        b.end();
    }

    for (const BeamLine& line : frame.lines) {
        if (line.points.size() < 2 || !std::isfinite(line.width) || line.width <= 0) continue;
        if (!finite(line.color) || !finite(line.endColor)) continue;
        b.begin(0, line.additive);
        const float segments = float(line.points.size() - 1);
        for (size_t i = 0; i + 1 < line.points.size(); ++i) {
            Vec3 p0 = line.points[i], p1 = line.points[i + 1];
            if (!p0.isFinite() || !p1.isFinite() || approxEqual(p0, p1)) continue;
            Vec3 side = bandSide(p1 - p0, viewDir) * (line.width * 0.5f);
            // Colours are taken at the points, so neighbouring segments meet in the same colour:
            // with three points the middle one is at 1/2 in both.
            Color c0 = lerp(line.color, line.endColor, float(i) / segments);
            Color c1 = lerp(line.color, line.endColor, float(i + 1) / segments);
            b.quad({p0 - side, {0, 1}, c0, band}, {p1 - side, {1, 1}, c1, band}, {p1 + side, {1, 0}, c1, band},
                   {p0 + side, {0, 0}, c0, band});
        }
        b.end();
    }

    for (const Trail& trail : frame.trails) {
        if (trail.points.size() < 2 || !finite(trail.headColor) || !finite(trail.tailColor)) continue;
        if (!std::isfinite(trail.headWidth) || !std::isfinite(trail.tailWidth)) continue;
        b.begin(trail.texture, trail.additive);
        const size_t n = trail.points.size();
        // The direction at a point runs from its previous to its next neighbour, clamped at the
        // ends, and both quads that meet there use the same side, so the ribbon has no gap at a
        // bend. With widths 2 and 0 over three points, the middle reaches 0.5 to each side.
        auto sideAt = [&](size_t i) {
            Vec3 along = trail.points[std::min(i + 1, n - 1)] - trail.points[i == 0 ? 0 : i - 1];
            float t = float(i) / float(n - 1);
            return bandSide(along, viewDir) * (lerp(trail.headWidth, trail.tailWidth, t) * 0.5f);
        };
        const float shape = trail.texture ? flat : band;
        for (size_t i = 0; i + 1 < n; ++i) {
            Vec3 p0 = trail.points[i], p1 = trail.points[i + 1];
            if (!p0.isFinite() || !p1.isFinite()) continue;
            float t0 = float(i) / float(n - 1), t1 = float(i + 1) / float(n - 1);
            Color c0 = lerp(trail.headColor, trail.tailColor, t0), c1 = lerp(trail.headColor, trail.tailColor, t1);
            Vec3 s0 = sideAt(i), s1 = sideAt(i + 1);
            b.quad({p0 - s0, {t0, 1}, c0, shape}, {p1 - s1, {t1, 1}, c1, shape}, {p1 + s1, {t1, 0}, c1, shape},
                   {p0 + s0, {t0, 0}, c0, shape});
        }
        b.end();
    }

    for (const ParticleBatch& batch : frame.particles) {
        if (batch.particles.empty()) continue;
        b.begin(batch.texture, batch.additive);
        const float shape = batch.texture ? flat : float(EffectShape::RoundDot);
        for (const Particle& p : batch.particles) {
            if (!p.position.isFinite() || !std::isfinite(p.size) || p.size <= 0 || !finite(p.color)) continue;
            float a = std::isfinite(p.rotationDegrees) ? p.rotationDegrees * kDegToRad : 0.0f;
            float h = p.size * 0.5f, c = std::cos(a) * h, s = std::sin(a) * h;
            // Half the size is already in c and s. For size 2 at 90 degrees c is 0 and s is 1, so
            // rx becomes up and ry becomes -right: a quarter turn from right towards up.
            Vec3 rx = right * c + up * s, ry = up * c - right * s;
            b.quad({p.position - rx - ry, {0, 1}, p.color, shape}, {p.position + rx - ry, {1, 1}, p.color, shape},
                   {p.position + rx + ry, {1, 0}, p.color, shape}, {p.position - rx + ry, {0, 0}, p.color, shape});
        }
        b.end();
    }
}

}  // namespace leaprun
