// Cost of advancing animators: N characters on the game's character controller, each a frame of 1/60 s
// (state time, events, transitions, pose of the model's parts).
#include <benchmark/benchmark.h>

#include "platform/animation/animator.h"
#include "platform/scene/scene_loader.h"

namespace leaprun {
namespace {

void BM_AnimateCharacters(benchmark::State& state) {
    auto controller = AnimatorController::fromText(
        readContentFile(LEAPRUN_CONTENT_DIR "/animations/character.json"), "animations/character.json");
    World world;
    world.setFixedFrameTime(1.0f / 60);
    std::vector<Animator*> animators;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* o = world.createObject("Character");
        world.createObject("Body", o);
        world.createObject("Head", o);
        Animator* a = o->addComponent<Animator>();
        a->controller = controller;
        animators.push_back(a);
    }
    int frame = 0;
    for (auto _ : state) {
        // Alternate running and standing so transitions and cross-fades keep happening.
        const float speed = (frame++ / 30) % 2 ? 5.0f : 0.0f;
        for (Animator* a : animators) {
            a->setFloat("speed", speed);
            a->setBool("isGrounded", true);
        }
        world.frame(1.0f / 60);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimateCharacters)->Arg(10)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace leaprun

BENCHMARK_MAIN();
