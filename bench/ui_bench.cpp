// Cost of routing one press: a canvas of N buttons in rows, each with a picture and a label; a press
// walks the draw order from the top.
#include <benchmark/benchmark.h>

#include "platform/ui/canvas.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"

namespace leaprun {
namespace {

void BM_ButtonAt(benchmark::State& state) {
    World world;
    GameObject* canvas = world.createObject("Canvas");
    canvas->addComponent<Canvas>();
    canvas->addComponent<UiRect>();
    const int n = static_cast<int>(state.range(0));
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
    for (auto _ : state) benchmark::DoNotOptimize(UiSystem::buttonAt(world, {10, 10}));  // the first, drawn first
}
BENCHMARK(BM_ButtonAt)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace leaprun

BENCHMARK_MAIN();
