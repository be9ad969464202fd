#pragma once
// Draws a RenderFrame into the bound framebuffer: shadow map, opaque world objects (instanced by mesh
// and texture), the sky behind them, blended objects, effects, then the UI. Owns the meshes, textures
// and fonts it hands out ids for. Needs a current GL 3.3 core or GLES 3.0 context for its whole life.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/mesh_data.h"
#include "platform/render/render_frame.h"
#include "platform/render/shader_program.h"
#include "platform/render/texture.h"
#include "platform/render/ui_draw_list.h"

namespace leaprun {

class Font;

struct RenderStats {
    int drawCalls = 0;
    int instances = 0;   // world objects drawn (shadow pass not counted)
    int uiVertices = 0;
    int effectVertices = 0;
    uint32_t glError = 0;  // the first GL error the frame raised; 0 when it drew cleanly
};

class Renderer {
public:
    // Null with a reason when the shaders or buffers cannot be made (the reason names the stage).
    static std::unique_ptr<Renderer> create(ShaderDialect dialect, std::string& error);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    MeshId primitive(Primitive p) const;
    // 0 with a reason for malformed data.
    MeshId createMesh(const MeshData& data, std::string& error);
    TextureId addTexture(std::unique_ptr<Texture> texture);
    TextureId loadTexture(const std::string& path, std::string& error, const TextureOptions& options = {});
    const Texture* texture(TextureId id) const;
    // Replaces a rectangle of an RGBA texture (an atlas page filling up).
    void updateTexture(TextureId id, int x, int y, int width, int height, const uint8_t* rgba);
    // Frees the texture; the id then draws as no texture and is not handed out again.
    void releaseTexture(TextureId id);
    // Faces in the order characters are looked up in (see Font). The same faces in the same order
    // give the same font.
    FontId loadFont(const std::vector<std::string>& paths, std::string& error);
    FontId loadFont(const std::string& path, std::string& error) { return loadFont(std::vector{path}, error); }
    Font* font(FontId id) const;

    // Renders into the framebuffer bound now, whose size is width x height pixels: prepare, then submit.
    void render(const RenderFrame& frame, int width, int height);
    // The CPU half: interpolation, culling against the view and the light, sorting into instanced
    // batches, effect and UI geometry. The frame's lists must stay unchanged until submit.
    void prepare(const RenderFrame& frame);
    // The GL half: uploads what prepare built and issues the draws.
    void submit(const RenderFrame& frame, int width, int height);
    const RenderStats& stats() const { return stats_; }
    // Blocks until the GPU has carried out everything submitted so far.
    void finish() const;
    // The box of the world the light's shadow map covers, as a view-projection: what lies in it may
    // cast a shadow into the view.
    static Mat4 shadowViewProjection(const DirectionalLight& light);

private:
    struct Impl;
    explicit Renderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    RenderStats stats_;
};

}  // namespace leaprun
