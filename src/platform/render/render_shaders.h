#pragma once
// GLSL bodies shared by GL 3.3 core and GLES 3.0; ShaderProgram prepends the #version line. Attribute
// locations are fixed here and in the Renderer's vertex layouts.
namespace leaprun::shaders {

extern const char* const kWorldVertex;
extern const char* const kWorldFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kEffectVertex;
extern const char* const kEffectFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace leaprun::shaders
