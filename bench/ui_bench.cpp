// Cost of routing one press: a canvas of N buttons in rows, each with a picture and a label; a press
// walks the draw order from the top.
//   FocusFrame/N/0  a frame of a world holding only such a canvas as an open panel, nothing pressed
//   FocusFrame/N/1  the same with the focus moved every frame (a direction pressed, released the next)
#include <benchmark/benchmark.h>

#include "platform/ui/canvas.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_panel.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"

namespace leaprun {
namespace {

// N buttons in rows of 20 under a new canvas.
GameObject* buttonRows(World& world, int n) {
    GameObject* canvas = world.createObject("Canvas");
    canvas->addComponent<Canvas>();
    canvas->addComponent<UiRect>();
    for (int i = 0; i < n; ++i) {
        GameObject* b = world.createObject("Button", canvas);
        UiRect* r = b->addComponent<UiRect>();
        r->anchorMin = r->anchorMax = r->pivot = {0, 0};
        r->anchoredPosition = {static_cast<float>((i % 20) * 64), static_cast<float>((i / 20) * 40)};
        r->sizeDelta = {60, 36};
        b->addComponent<UiImage>();
        b->addComponent<UiButton>();
        GameObject* label = world.createObject("Label", b);
        label->addComponent<UiRect>();
        label->addComponent<UiText>()->text = "Level";
    }
    return canvas;
}

void BM_ButtonAt(benchmark::State& state) {
    World world;
    buttonRows(world, static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(UiSystem::buttonAt(world, {10, 10}));  // the first, drawn first
}
BENCHMARK(BM_ButtonAt)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_FocusFrame(benchmark::State& state) {
    World world;
    world.setFixedFrameTime(1.0f / 60);
    buttonRows(world, static_cast<int>(state.range(0)))->addComponent<UiPanel>();
    const bool moving = state.range(1) != 0;
    world.frame(0);
    uint64_t frames = 0;
    for (auto _ : state) {
        if (moving) {
            // Right, then left: the focus goes back and forth between the first two buttons.
            InputEvent e;
            e.kind = frames % 2 == 0 ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
            e.key = frames % 4 < 2 ? Key::Right : Key::Left;
            world.input().queue(e);
        }
        world.frame(0);
        ++frames;
    }
    if (!world.systemOf<UiSystem>().focus().focused()) state.SkipWithError("no button has the focus");
}
BENCHMARK(BM_FocusFrame)->Args({24, 0})->Args({24, 1})->Args({200, 0})->Args({200, 1})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace leaprun

BENCHMARK_MAIN();
