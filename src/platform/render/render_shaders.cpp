/*
 * Supplies the GLSL text of the renderer's five programs: lit world objects, shadow map, sky,
 * effects and UI. The world and shadow programs read the same per-instance model matrix, so one
 * mesh layout serves both. Effects and UI receive vertices already laid out on the CPU, and the
 * sky needs no vertex buffer. The renderer finds uniforms by name, so renaming one here has to be
 * matched where it is set.
 */
#include "platform/render/render_shaders.h"

namespace leaprun::shaders {

// Locations 0 to 2 advance per vertex and 3 to 8 per instance; the four aModel attributes are the
// matrix columns. vShadow is the same world point in the light's clip space, which the fragment
// shader compares with the shadow map.
const char* const kWorldVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aParams;  // x: unlit, y: receives shadow
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadow;
out vec2 vParams;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // Exact for the unrotated and uniformly scaled objects the game has, and for boxes scaled any way.
    vNormal = mat3(model) * aNormal;
    vUv = aUv;
    vColor = aColor;
    vParams = aParams.xy;
    vShadow = uLightViewProjection * world;
    gl_Position = uViewProjection * world;
}
)";

// Shadows scale only the diffuse part; 1 from lightReaching is fully lit, and points beyond the
// map count as lit. If three of the nine samples are fully blocked, 6 / 9 = 0.667 of the diffuse
// light remains. The bias of 0.0008 is a fraction of the light's depth range: a shadow radius of
// 20 gives a range of 80 units, so the bias is 0.064 units. uToLight has to be unit length.
const char* const kWorldFragment = R"(
precision highp float;
precision highp sampler2DShadow;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uShadows;
uniform vec2 uShadowTexel;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadow;
in vec2 vParams;
layout(location = 0) out vec4 fragColor;
float lightReaching() {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (uShadows < 0.5 || vParams.y < 0.5) return 1.0;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
    // 3x3 percentage-closer filtering softens the shadow's edge.
    float sum = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            sum += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * uShadowTexel, p.z - 0.0008));
    return sum / 9.0;
}
void main() {
    vec4 base = vColor * texture(uTexture, vUv);
    if (vParams.x > 0.5) {
        fragColor = base;
        return;
    }
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, uToLight), 0.0) * lightReaching();
    fragColor = vec4(base.rgb * (uAmbient + uLightColor * diffuse), base.a);
}
)";

// Uses the world shader's locations for the model matrix, so the same vertex arrays draw into the
// shadow map. Its transform has to agree with vShadow in kWorldVertex, or shadows shift off their
// casters.
const char* const kShadowVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
}
)";

// Writes no colour because the shadow framebuffer has only a depth attachment, which the
// rasteriser fills by itself.
const char* const kShadowFragment = R"(
precision highp float;
void main() {}
)";

// A rectangle in normalised device coordinates from four vertex ids, no buffers, on the far plane.
const char* const kSkyVertex = R"(
precision highp float;
uniform vec4 uRect;  // x0, y0, x1, y1 in device coordinates
out vec2 vPos;       // 0..1 across the rectangle
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
    vPos = corner;
    gl_Position = vec4(mix(uRect.xy, uRect.zw, corner), 1.0, 1.0);
}
)";

// The gradient and up to four scenery bands in one pass over the picture, so that the sky costs one
// draw and each pixel is written once. Colours are composited premultiplied, far band first; a pass
// after the first (more than four bands) draws without the gradient, over what is there.
const char* const kSkyFragment = R"(
precision highp float;
uniform vec4 uTop;
uniform vec4 uBottom;
uniform float uGradient;  // 1: start from the gradient, 0: from nothing
uniform int uLayerCount;
uniform vec4 uBand[4];    // x: lower edge, y: upper edge (fractions of the height), z: scroll, w: repeats
uniform vec4 uColor[4];
uniform vec4 uKind[4];    // x: 1 textured, 0 hill silhouette
uniform sampler2D uLayer0;
uniform sampler2D uLayer1;
uniform sampler2D uLayer2;
uniform sampler2D uLayer3;
in vec2 vPos;
layout(location = 0) out vec4 fragColor;

vec4 over(vec4 below, int i, sampler2D picture) {
    vec4 band = uBand[i];
    float y = (vPos.y - band.x) / max(band.y - band.x, 1e-6);
    float u = vPos.x * band.w + band.z;
    // Sampled outside any branch: the picture's filtering needs neighbouring pixels to take part.
    vec4 texel = texture(picture, vec2(u, 1.0 - clamp(y, 0.0, 1.0)));
    vec4 c;
    if (uKind[i].x > 0.5) {
        c = uColor[i] * texel;
    } else {
        const float turn = 6.2831853;
        float ridge = 0.62 + 0.22 * sin(u * turn) + 0.12 * sin(u * turn * 3.0 + 1.3);
        c = vec4(uColor[i].rgb, uColor[i].a * (1.0 - smoothstep(ridge - 0.01, ridge + 0.01, y)));
    }
    c.a *= step(0.0, y) * step(y, 1.0);
    return vec4(c.rgb * c.a, c.a) + below * (1.0 - c.a);
}

void main() {
    vec4 g = mix(uBottom, uTop, vPos.y);
    vec4 c = uGradient * vec4(g.rgb * g.a, g.a);
    if (uLayerCount > 0) c = over(c, 0, uLayer0);
    if (uLayerCount > 1) c = over(c, 1, uLayer1);
    if (uLayerCount > 2) c = over(c, 2, uLayer2);
    if (uLayerCount > 3) c = over(c, 3, uLayer3);
    fragColor = c;
}
)";

// Positions arrive in world space, so there is no model matrix. aShape is interpolated like the
// rest, so the vertices of one triangle need the same value.
const char* const kEffectVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aShape;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
out float vShape;
void main() {
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// vShape selects the falloff, with thresholds halfway between whole numbers: 0 is the plain
// texture, 1 a dot solid to 0.55 of its radius, 2 a band, 3 a soft disc. The band at v = 0.25 has
// d = 0.5 and keeps 0.75 of its alpha.
const char* const kEffectFragment = R"(
precision highp float;
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
in float vShape;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 c = vColor * texture(uTexture, vUv);
    if (vShape > 2.5) {
        float r = length(vUv * 2.0 - 1.0);  // darkest in the middle, no edge to be seen
        c.a *= 1.0 - smoothstep(0.15, 1.0, r);
    } else if (vShape > 1.5) {
        float d = abs(vUv.y * 2.0 - 1.0);  // bright core, fading edges across the band
        c.a *= 1.0 - d * d;
    } else if (vShape > 0.5) {
        c.a *= 1.0 - smoothstep(0.55, 1.0, length(vUv * 2.0 - 1.0));
    }
    fragColor = c;
}
)";

// Maps pixels with the origin at bottom left to clip space: x = 200 on an 800 wide screen becomes
// -0.5.
const char* const kUiVertex = R"(
precision highp float;
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMask;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out float vMask;
void main() {
    vUv = aUv;
    vColor = aColor;
    vMask = aMask;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// A masked vertex takes only coverage from the texture's red channel and keeps its own colour:
// alpha 0.8 with red 0.5 gives 0.4.
const char* const kUiFragment = R"(
precision highp float;
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
in float vMask;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    fragColor = vMask > 0.5 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

}  // namespace leaprun::shaders
