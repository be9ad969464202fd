#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/ui/canvas.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_raw_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"

namespace leaprun {

namespace {

void collect(GameObject* o, std::vector<GameObject*>& out) {
    if (!o->activeSelf()) return;
    out.push_back(o);
    for (GameObject* c : o->children()) collect(c, out);
}

template <class W>
bool takesPresses(GameObject* o) {
    W* w = o->getComponent<W>();
    return w && w->isActiveAndEnabled() && w->raycastTarget;
}

// The pixels where presses land on this object, or false when it takes none.
bool pressArea(GameObject* o, PixelRect& area) {
    if (UiButton* b = o->getComponent<UiButton>(); b && b->isActiveAndEnabled()) {
        area = b->hitRect();
        return true;
    }
    UiRect* rect = o->getComponent<UiRect>();
    if (!rect || !(takesPresses<UiImage>(o) || takesPresses<UiRawImage>(o) || takesPresses<UiText>(o))) return false;
    area = rect->screenRect();
    return true;
}

}  // namespace

std::vector<GameObject*> UiSystem::drawOrder(World& world) {
    // Canvas roots: canvases with no canvas above them (a nested canvas draws with its parent's).
    std::vector<GameObject*> roots;
    world.forEachObject(false, [&](GameObject* o) {
        if (o->getComponent<Canvas>()) {
            GameObject* p = o->parent();
            if (!p || !p->getComponentInParent<Canvas>(true)) roots.push_back(o);
        }
        return true;
    });
    std::stable_sort(roots.begin(), roots.end(), [](GameObject* a, GameObject* b) {
        return a->getComponent<Canvas>()->sortingOrder < b->getComponent<Canvas>()->sortingOrder;
    });
    std::vector<GameObject*> out;
    for (GameObject* r : roots) collect(r, out);
    return out;
}

GameObject* UiSystem::topAt(World& world, Vec2 point) {
    const std::vector<GameObject*> order = drawOrder(world);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        PixelRect area;
        if (pressArea(*it, area) && area.contains(point)) return *it;
    }
    return nullptr;
}

UiButton* UiSystem::buttonAt(World& world, Vec2 point) {
    for (GameObject* o = topAt(world, point); o; o = o->parent()) {
        if (UiButton* b = o->getComponent<UiButton>(); b && b->isActiveAndEnabled()) return b;
        if (o->getComponent<Canvas>() && !(o->parent() && o->parent()->getComponentInParent<Canvas>(true))) break;
    }
    return nullptr;
}

void UiSystem::onInput(World& world) {
    for (const InputEvent& e : world.input().frameEvents()) {
        if (e.kind == InputEvent::Kind::PointerDown) {
            UiButton* b = buttonAt(world, e.position);
            if (!b) continue;
            pressed_[e.pointerId] = b;
            b->pointerDown(e.pointerId);
        } else if (e.kind == InputEvent::Kind::PointerUp) {
            auto it = pressed_.find(e.pointerId);
            if (it == pressed_.end()) continue;
            Ref<UiButton> was = it->second;
            pressed_.erase(it);
            if (UiButton* b = was.get()) b->pointerUp(e.pointerId, buttonAt(world, e.position) == b);
        }
    }
}

}  // namespace leaprun
