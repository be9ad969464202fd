#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/canvas.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_motion.h"
#include "platform/ui/ui_raw_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"

namespace leaprun {

LEAPRUN_SYSTEM(UiSystem);

namespace {

// The component of exactly type T (the UI classes are final): a registry pointer compare instead of a
// dynamic cast, since a press looks at every object of the interface.
template <class T>
const T* exact(const GameObject* o) {
    static const ComponentType* type = &ComponentRegistry::of<T>();
    for (const auto& c : o->components())
        if (&c->type() == type) return static_cast<const T*>(c.get());
    return nullptr;
}

// A nested canvas draws with the one it is in.
bool insideCanvas(const GameObject* o) {
    for (const GameObject* p = o->parent(); p; p = p->parent())
        if (exact<Canvas>(p)) return true;
    return false;
}

// The drawn rectangle of an object after its own motion and scale, about its pivot; `scale` and
// `alpha` carry them on to its children.
PixelRect posed(const GameObject* o, const PixelRect& r, float& scale, float& alpha) {
    const UiMotion* motion = exact<UiMotion>(o);
    const bool moving = motion && motion->isActiveAndEnabled();
    const Vec3 own = o->localScale();
    const float sx = std::isfinite(own.x) ? std::fabs(own.x) : 1, sy = std::isfinite(own.y) ? std::fabs(own.y) : 1;
    if (!moving && sx == 1 && sy == 1) return r;
    const UiMotion::Pose pose = moving ? motion->pose() : UiMotion::Pose{};
    const UiRect* rect = exact<UiRect>(o);
    const Vec2 pivot = rect ? rect->pivot : Vec2{0.5f, 0.5f};
    const float px = r.x + r.width * pivot.x, py = r.y + r.height * pivot.y;
    const float kx = pose.scale * sx, ky = pose.scale * sy;
    PixelRect out{px - (px - r.x) * kx + pose.offset.x * scale, py - (py - r.y) * ky + pose.offset.y * scale,
                  r.width * kx, r.height * ky};
    scale *= pose.scale * (sx + sy) / 2;
    alpha *= clamp01(pose.alpha);
    return out;
}

// Lays the tree out top-down, so each rectangle is worked out once, both as laid out and as drawn.
// (A nested canvas covers the screen, as UiRect::screenRect has it.)
void collect(GameObject* o, const UiDrawEntry& parent, const PixelRect& screen, std::vector<UiDrawEntry>& out) {
    if (!o->activeSelf()) return;
    const UiRect* rect = exact<UiRect>(o);
    const bool canvas = exact<Canvas>(o) != nullptr;
    UiDrawEntry e{o, parent.rect, parent.scale, parent.drawRect, parent.drawScale, parent.alpha};
    if (canvas) e.rect = e.drawRect = screen;
    else if (rect) e.rect = rect->layout(parent.rect, parent.scale), e.drawRect = rect->layout(parent.drawRect, parent.drawScale);
    e.drawRect = posed(o, e.drawRect, e.drawScale, e.alpha);
    out.push_back(e);
    if (const UiButton* b = exact<UiButton>(o); b && !b->interactable && b->isActiveAndEnabled())
        e.alpha *= clamp01(std::isfinite(b->disabledContentAlpha) ? b->disabledContentAlpha : 1.0f);
    for (GameObject* c : o->children()) collect(c, e, screen, out);
}

// The widgets of one object, found in one pass by exact type.
struct Widgets {
    const UiRect* rect = nullptr;
    const UiButton* button = nullptr;
    bool pictureTakesPresses = false;

    explicit Widgets(const GameObject* o) {
        static const ComponentType* rectType = &ComponentRegistry::of<UiRect>();
        static const ComponentType* buttonType = &ComponentRegistry::of<UiButton>();
        static const ComponentType* imageType = &ComponentRegistry::of<UiImage>();
        static const ComponentType* rawType = &ComponentRegistry::of<UiRawImage>();
        static const ComponentType* textType = &ComponentRegistry::of<UiText>();
        for (const auto& c : o->components()) {
            const ComponentType* t = &c->type();
            if (t == rectType) rect = static_cast<const UiRect*>(c.get());
            else if (t == buttonType && !button && c->isActiveAndEnabled()) button = static_cast<const UiButton*>(c.get());
            else if (c->isActiveAndEnabled() &&
                     ((t == imageType && static_cast<const UiImage*>(c.get())->raycastTarget) ||
                      (t == rawType && static_cast<const UiRawImage*>(c.get())->raycastTarget) ||
                      (t == textType && static_cast<const UiText*>(c.get())->raycastTarget)))
                pictureTakesPresses = true;
        }
    }
};

// The pixels where presses land on this object, or false when it takes none.
bool pressArea(const UiDrawEntry& e, PixelRect& area) {
    const Widgets w(e.object);
    if (!w.rect) return false;
    if (w.button) {
        const float pad = std::isfinite(w.button->hitPadding) ? w.button->hitPadding : 0.0f;
        area = e.rect.expanded(pad * e.scale);
        return true;
    }
    if (!w.pictureTakesPresses) return false;
    area = e.rect;
    return true;
}

}  // namespace

void UiSystem::add(Canvas* canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
}

void UiSystem::remove(Canvas* canvas) { std::erase(canvases_, canvas); }

std::vector<UiDrawEntry> UiSystem::drawOrder(World& world) {
    // The enrolled canvases with none above them, in scene order.
    std::vector<GameObject*> roots;
    if (const UiSystem* ui = world.system<UiSystem>())
        for (Canvas* c : ui->canvases_)
            if (c->isActiveAndEnabled() && !insideCanvas(c->gameObject())) roots.push_back(c->gameObject());
    std::sort(roots.begin(), roots.end(), [](GameObject* a, GameObject* b) { return a->comesBefore(b); });
    roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
    std::stable_sort(roots.begin(), roots.end(), [](GameObject* a, GameObject* b) {
        return exact<Canvas>(a)->sortingOrder < exact<Canvas>(b)->sortingOrder;
    });
    const Vec2 size = world.screenSize();
    const PixelRect screen{0, 0, size.x, size.y};
    std::vector<UiDrawEntry> out;
    for (GameObject* r : roots) {
        const float scale = exact<Canvas>(r)->scaleFactor(size);
        collect(r, {nullptr, screen, scale, screen, scale, 1}, screen, out);
    }
    return out;
}

GameObject* UiSystem::topAt(World& world, Vec2 point) {
    const std::vector<UiDrawEntry> order = drawOrder(world);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        PixelRect area;
        if (pressArea(*it, area) && area.contains(point)) return it->object;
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
            focus_.pointerPressed(b);
            if (!b) continue;
            pressed_[e.pointerId] = b;
            b->pointerDown(e.pointerId);
        } else if (e.kind == InputEvent::Kind::Focus && !e.focused) {
            // The releases will not come while the window is away: no click for those presses.
            for (auto& [id, ref] : pressed_)
                if (UiButton* b = ref.get()) b->cancelPress();
            pressed_.clear();
        } else if (e.kind == InputEvent::Kind::PointerUp) {
            auto it = pressed_.find(e.pointerId);
            if (it == pressed_.end()) continue;
            Ref<UiButton> was = it->second;
            pressed_.erase(it);
            if (UiButton* b = was.get()) b->pointerUp(e.pointerId, buttonAt(world, e.position) == b);
        }
    }
    focus_.onInput(world);
}

}  // namespace leaprun
