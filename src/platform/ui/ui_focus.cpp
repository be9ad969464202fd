#include "platform/ui/ui_focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ui/ui_button.h"
#include "platform/ui/ui_panel.h"
#include "platform/ui/ui_system.h"

namespace leaprun {

namespace {

// The open panel a button belongs to: the nearest above it (a panel switched off is no panel).
UiPanel* ownerPanel(const GameObject* o) {
    for (; o; o = o->parent())
        if (UiPanel* p = o->getComponent<UiPanel>(); p && p->isActiveAndEnabled()) return p;
    return nullptr;
}

bool canFocus(const UiButton* b) { return b && b->isActiveAndEnabled() && b->interactable; }

Vec2 unit(UiFocus::Direction d) {
    switch (d) {
        case UiFocus::Direction::Up: return {0, 1};
        case UiFocus::Direction::Down: return {0, -1};
        case UiFocus::Direction::Left: return {-1, 0};
        case UiFocus::Direction::Right: return {1, 0};
    }
    return {};
}

// Below half a pixel two centres are level: a button beside the focused one is not above it.
constexpr float kLevel = 0.5f;

}  // namespace

UiPanel* UiFocus::panel() const { return panel_.get(); }

UiButton* UiFocus::focused() const {
    const UiPanel* p = panel();
    return p ? p->rememberedButton() : nullptr;
}

UiButton* UiFocus::framed() const { return frameShown_ ? focused() : nullptr; }

std::optional<size_t> UiFocus::nearest(const std::vector<PixelRect>& candidates, const PixelRect& from,
                                       Direction direction) {
    const Vec2 d = unit(direction);
    const bool horizontal = d.x != 0;
    const Vec2 c = from.center();
    std::optional<size_t> best;
    bool bestInLine = false;
    float bestScore = std::numeric_limits<float>::infinity(), bestOffset = bestScore;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const PixelRect& r = candidates[i];
        const Vec2 p = r.center();
        const float along = (p.x - c.x) * d.x + (p.y - c.y) * d.y;
        if (!(along > kLevel)) continue;
        const float gap = horizontal ? std::max({0.0f, r.y - from.top(), from.y - r.top()})
                                     : std::max({0.0f, r.x - from.right(), from.x - r.right()});
        const float offset = std::fabs(horizontal ? p.y - c.y : p.x - c.x);
        // A button in the same row (or column) is taken before any off to the side, however far.
        const bool inLine = gap == 0;
        const float score = inLine ? along : along + 2 * gap;
        const bool better = (inLine && !bestInLine) ||
                            (inLine == bestInLine && (score < bestScore - kLevel ||
                                                      (score <= bestScore + kLevel && offset < bestOffset)));
        if (!better) continue;
        best = i;
        bestInLine = inLine;
        bestScore = score;
        bestOffset = offset;
    }
    return best;
}

std::vector<UiFocus::Candidate> UiFocus::candidates(const std::vector<UiDrawEntry>& order, UiPanel* top) const {
    // The panels that can be reached: the top one and those under it down to the first modal one.
    std::vector<UiPanel*> panels;
    for (const UiDrawEntry& e : order)
        if (UiPanel* p = e.object->getComponent<UiPanel>(); p && p->isActiveAndEnabled()) panels.push_back(p);
    std::vector<UiPanel*> reachable;
    for (auto it = std::find(panels.rbegin(), panels.rend(), top); it != panels.rend(); ++it) {
        reachable.push_back(*it);
        if ((*it)->modal) break;
    }
    std::vector<Candidate> out;
    for (const UiDrawEntry& e : order) {
        UiButton* b = e.object->getComponent<UiButton>();
        if (!canFocus(b)) continue;
        UiPanel* owner = ownerPanel(e.object);
        if (std::find(reachable.begin(), reachable.end(), owner) != reachable.end()) out.push_back({b, owner, e.rect});
    }
    return out;
}

void UiFocus::refresh(World& world) {
    UiPanel* current = panel();
    if (!panelsChanged_ && (!current || canFocus(current->rememberedButton()))) return;
    panelsChanged_ = false;
    const std::vector<UiDrawEntry> order = UiSystem::drawOrder(world);
    UiPanel* top = nullptr;
    for (const UiDrawEntry& e : order)
        if (UiPanel* p = e.object->getComponent<UiPanel>(); p && p->isActiveAndEnabled()) top = p;
    if (top != current) {
        // The panel left under a popup keeps its button (UiPanel::remember) for when the popup closes.
        if (current) current->hasFocus = false;
        panel_ = top;
        if (top) top->hasFocus = true;
    }
    if (top) {
        const std::vector<Candidate> all = candidates(order, top);
        auto has = [&](const UiButton* b) {
            return std::any_of(all.begin(), all.end(), [&](const Candidate& c) { return c.button == b; });
        };
        if (!has(top->rememberedButton())) {
            // Its own primary button, its own first, then the same among the panels it lets through.
            auto pick = [&](bool own, bool primary) -> UiButton* {
                for (const Candidate& c : all)
                    if ((c.owner == top) == own && (!primary || c.button->primary)) return c.button;
                return nullptr;
            };
            UiButton* first = pick(true, true);
            if (!first) first = pick(true, false);
            if (!first) first = pick(false, true);
            if (!first) first = pick(false, false);
            top->remember(first);
        }
    }
    syncFlags();
}

void UiFocus::syncFlags() {
    UiButton* now = focused();
    if (flagged_.get() != now) {
        if (UiButton* was = flagged_.get()) was->focused = false;
        if (now) now->focused = true;
        flagged_ = now;
    }
    // A confirm press belongs to the button it went down on.
    if (confirmPressed_.get() && confirmPressed_.get() != now) releaseConfirm(false);
}

void UiFocus::pointerPressed(UiButton* button) {
    frameShown_ = false;
    UiPanel* top = panel();
    if (!top || !top->isActiveAndEnabled() || !canFocus(button) || ownerPanel(button->gameObject()) != top) return;
    top->remember(button);
    syncFlags();
}

void UiFocus::onInput(World& world) {
    Input& in = world.input();
    // The device used last this frame decides whether the frame shows.
    for (const InputEvent& e : in.frameEvents()) {
        if (e.kind == InputEvent::Kind::KeyDown || e.kind == InputEvent::Kind::ButtonDown) frameShown_ = true;
        else if (e.kind == InputEvent::Kind::PointerDown) frameShown_ = false;
        else if (e.kind == InputEvent::Kind::Focus && !e.focused) releaseConfirm(false);  // no click from away
    }
    refresh(world);
    if (!panel()) return;
    constexpr std::pair<InputAction, Direction> kMoves[] = {{InputAction::Up, Direction::Up},
                                                            {InputAction::Down, Direction::Down},
                                                            {InputAction::Left, Direction::Left},
                                                            {InputAction::Right, Direction::Right}};
    for (auto [action, direction] : kMoves)
        if (in.actionPressed(action)) {
            in.consumeAction(action);
            move(world, direction);
        }
    if (in.actionPressed(InputAction::Confirm)) confirm(world);
    if (confirmPressed_.get() && !in.actionHeld(InputAction::Confirm)) releaseConfirm(true);
    if (in.actionPressed(InputAction::Back)) back(world);
}

void UiFocus::move(World& world, Direction direction) {
    UiPanel* top = panel();
    UiButton* from = focused();
    if (!top || !from) return;
    const std::vector<Candidate> all = candidates(UiSystem::drawOrder(world), top);
    auto at = std::find_if(all.begin(), all.end(), [&](const Candidate& c) { return c.button == from; });
    if (at == all.end()) return;
    std::vector<PixelRect> rects;
    for (const Candidate& c : all) rects.push_back(c.rect);
    if (std::optional<size_t> to = nearest(rects, at->rect, direction)) {
        top->remember(all[*to].button);
        syncFlags();
    }
}

void UiFocus::confirm(World& world) {
    UiButton* b = focused();
    if (!b) return;
    world.input().consumeAction(InputAction::Confirm);
    releaseConfirm(false);
    // Its press bindings may close the panel or destroy the button.
    Ref<UiButton> pressed(b);
    b->pointerDown(kConfirmPointer);
    if (pressed && pressed->isPressed()) confirmPressed_ = pressed;
}

void UiFocus::releaseConfirm(bool click) {
    UiButton* b = confirmPressed_.get();
    confirmPressed_.reset();
    if (b) b->pointerUp(kConfirmPointer, click && b == focused());
}

void UiFocus::back(World& world) {
    UiPanel* p = panel();
    if (!p || !p->isActiveAndEnabled() || p->onBack.empty()) return;
    world.input().consumeAction(InputAction::Back);
    // A binding may close or destroy the panel, or change its list: work from a copy.
    const std::vector<UiBinding> calls = p->onBack;
    Ref<UiPanel> self(p);
    GameObject* object = p->gameObject();
    for (const UiBinding& b : calls) {
        if (!self || self->isRemoved()) return;
        b.call(*object);
    }
}

}  // namespace leaprun
