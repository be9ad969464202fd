// Feeds arbitrary text to the scene loader as a scene file. A content error is the expected answer to
// bad input; anything else (a crash, a sanitizer report, an uncaught exception, a hang) is a finding.
// The staged objects that do build are adopted, run for a frame and dumped, so that what the loader
// accepts is also safe to use.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/ref_field.h"
#include "platform/core/world.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/state_dump.h"

namespace leaprun {

enum class FuzzMode { Idle, Walk, Run };

}  // namespace leaprun

LEAPRUN_ENUM_NAMES(leaprun::FuzzMode, {"Idle", leaprun::FuzzMode::Idle}, {"Walk", leaprun::FuzzMode::Walk},
                   {"Run", leaprun::FuzzMode::Run});

namespace leaprun {

struct FuzzRange {
    float low = 0, high = 1;
    template <class V>
    void visit(V& v) {
        v("low", low);
        v("high", high);
    }
};

// Fields of every kind content can set, with hooks that read them.
class FuzzProbe final : public Component {
public:
    float speed = 1;
    int count = 0;
    bool flag = false;
    std::string label;
    Vec3 offset{};
    Quat turn{};
    Color tint{};
    LayerMask mask{};
    FuzzMode mode = FuzzMode::Idle;
    std::vector<float> weights;
    std::vector<FuzzRange> ranges;
    Ref<GameObject> target;
    Ref<FuzzProbe> peer;
    int updates = 0;

    template <class V>
    void visit(V& v) {
        v("speed", speed);
        v("count", count);
        v("flag", flag);
        v("label", label);
        v("offset", offset);
        v("turn", turn);
        v("tint", tint);
        v("mask", mask);
        v("mode", mode);
        v("weights", weights);
        v("ranges", ranges);
        v("target", target);
        v("peer", peer);
        v.runtime("updates", updates);
    }
    void onUpdate() override {
        ++updates;
        if (GameObject* t = target.get()) t->setLocalPosition(t->localPosition() + offset * speed);
        if (FuzzProbe* p = peer.get()) p->count += count;
    }
};
LEAPRUN_COMPONENT(FuzzProbe);

// A second type, so that component references can name the wrong one.
class FuzzMarker final : public Component {
public:
    std::string note;
    Ref<FuzzMarker> next;
    template <class V>
    void visit(V& v) {
        v("note", note);
        v("next", next);
    }
};
LEAPRUN_COMPONENT(FuzzMarker);

}  // namespace leaprun

using namespace leaprun;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SceneLoader& loader = [] () -> SceneLoader& {
        Log::setConsole(false);
        static SceneLoader l(LEAPRUN_FUZZ_CONTENT_DIR);
        World setup;
        l.loadProject(setup);  // layer names and the content root, once
        return l;
    }();
    World world;
    world.setFixedFrameTime(1.0f / 60);
    world.setSceneSource(&loader);
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        std::vector<GameObject*> staged = loader.buildFromText(world, text, "scenes/Fuzz.json");
        world.adopt(staged);
        world.frame(0);
        (void)dumpWorld(world).dump();
    } catch (const ContentError&) {
    }
    return 0;
}
