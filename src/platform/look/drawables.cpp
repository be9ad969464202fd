/*
 * Keeps track of what the renderer can draw. Meshes and ground shadows get a slot in a Filed
 * store, where items at rest lie in a grid by their bounds and moving ones in a plain list. A move
 * takes an item out of the grid, and onEndFrame advances the shared frame counter and files again
 * those that have rested long enough. Beams, lights and backdrops are few-step cases: simple lists
 * without duplicates.
 */
#include "platform/look/drawables.h"

#include <algorithm>
#include <cmath>

#include "platform/look/beam_renderer.h"
#include "platform/look/ground_shadow.h"
#include "platform/look/mesh_renderer.h"
#include "platform/look/scene_light.h"
#include "platform/look/sky_backdrop.h"

namespace leaprun {

LEAPRUN_SYSTEM(Drawables);

namespace {

template <class T>
void addOnce(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

template <class T>
void removeFrom(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// The scene's first: of the live ones, the one a depth-first walk of the scene meets first.
template <class T>
T* firstLive(const std::vector<T*>& list) {
    // The order of the list does not matter, only that of the scene. Null when none is live.
    T* first = nullptr;
    for (T* item : list)
        if (item->isActiveAndEnabled() && (!first || item->gameObject()->comesBefore(first->gameObject())))
            first = item;
    return first;
}

// Turns negative, infinite and NaN values into 0, so a box built from them never has its sides
// swapped.
float nonNegative(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }

}  // namespace

// --- filing

template <class T>
uint32_t Drawables::Filed<T>::add(T* item, uint64_t frame) {
    // Reuses freed slots first. Every slot in use is either in the grid (`filed`) or in moving_,
    // never in both; the methods below keep to this.
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = uint32_t(entries_.size());
        entries_.emplace_back();
    }
    Entry& e = entries_[slot];
    e = Entry{};
    e.item = item;
    e.lastMoved = frame;
    e.bounds = Drawables::boundsOf(*item);
    if (e.bounds.isFinite()) {
        grid_.insert(slot, e.bounds);
        e.filed = true;
    } else {
        // The grid cannot take non-finite bounds, so such an item waits among the moving ones.
        startMoving(e, slot);
    }
    return slot;
}

template <class T>
void Drawables::Filed<T>::startMoving(Entry& e, uint32_t slot) {
    if (e.movingIndex != SIZE_MAX) return;
    e.movingIndex = moving_.size();
    moving_.push_back(slot);
}

template <class T>
void Drawables::Filed<T>::remove(uint32_t slot) {
    Entry& e = entries_[slot];
    // The grid is given the same bounds as at insertion, so they must not change while the item is
    // filed.
    if (e.filed) grid_.erase(slot, e.bounds);
    if (e.movingIndex != SIZE_MAX) {
        const uint32_t last = moving_.back();
        // Fills the gap with the last entry: removing slot 4 from [4, 7, 9] leaves [9, 7], and
        // slot 9 now records index 0.
        moving_[e.movingIndex] = last;
        entries_[last].movingIndex = e.movingIndex;
        moving_.pop_back();
    }
    // Comes after the swap, which wrote an index into this very entry if it was the last one.
    e = Entry{};
    free_.push_back(slot);
}

template <class T>
void Drawables::Filed<T>::moved(uint32_t slot, uint64_t frame) {
    Entry& e = entries_[slot];
    // Only the time is noted; the bounds are worked out again in settle, once the item is at rest.
    e.lastMoved = frame;
    if (e.filed) {
        grid_.erase(slot, e.bounds);
        e.filed = false;
    }
    startMoving(e, slot);
}

template <class T>
void Drawables::Filed<T>::settle(uint64_t frame) {
    for (size_t i = 0; i < moving_.size();) {
        const uint32_t slot = moving_[i];
        Entry& e = entries_[slot];
        // An item last moved at frame 10 is due when the counter reaches 10 + kRestFrames.
        if (frame - e.lastMoved < kRestFrames) {
            ++i;
            continue;
        }
        e.bounds = Drawables::boundsOf(*e.item);
        if (!e.bounds.isFinite()) {
            e.lastMoved = frame;  // looked at again later
            ++i;
            continue;
        }
        grid_.insert(slot, e.bounds);
        e.filed = true;
        e.movingIndex = SIZE_MAX;
        // `i` stays put, because the entry moved into this place has yet to be looked at.
        moving_[i] = moving_.back();
        moving_.pop_back();
        if (i < moving_.size()) entries_[moving_[i]].movingIndex = i;
    }
}

template <class T>
bool Drawables::Filed<T>::mark(uint32_t slot) {
    Entry& e = entries_[slot];
    // True only for the first mark, so the caller lists a slot once however often it moves.
    if (e.marked) return false;
    e.marked = true;
    return true;
}

template <class T>
T* Drawables::Filed<T>::takeMarked(uint32_t slot) {
    if (slot >= entries_.size() || !entries_[slot].marked) return nullptr;
    entries_[slot].marked = false;
    return entries_[slot].item;
}

// --- the components

Bounds Drawables::boundsOf(const MeshRenderer& r) {
    // Every built-in shape fits a unit-wide box two units tall (capsules and cylinders are that tall).
    return Bounds::around(r.gameObject()->localToWorldMatrix(), {0.5f, 1.0f, 0.5f});
}

Bounds Drawables::boundsOf(const GroundShadow& s) {
    const Vec3 foot = s.gameObject()->position();
    const float r = nonNegative(s.radius);
    Bounds b;
    // With radius 1, reach 5 and lift 2, the box runs from 6 below the foot to 3 above it, and 1
    // to each side.
    b.min = foot - Vec3{r, nonNegative(s.reach) + r, r};
    b.max = foot + Vec3{r, nonNegative(s.lift) + r, r};
    return b;
}

void Drawables::add(MeshRenderer* r) {
    // drawSlot_ doubles as the sign of being added, so a repeated add does nothing.
    if (r->drawSlot_ != Filed<MeshRenderer>::kNone) return;
    r->drawSlot_ = meshes_.add(r, frame_);
    r->drawables_ = this;
    r->gameObject()->watchChanges(r);
}

void Drawables::remove(MeshRenderer* r) {
    if (r->drawSlot_ == Filed<MeshRenderer>::kNone) return;
    // Must precede meshes_.remove, which resets the mark. It takes the slot off the moved list, so
    // the next mesh to get this slot starts unlisted.
    if (meshes_.takeMarked(r->drawSlot_)) std::erase(movedMeshes_, r->drawSlot_);
    meshes_.remove(r->drawSlot_);
    r->drawSlot_ = Filed<MeshRenderer>::kNone;
    r->drawables_ = nullptr;
    r->gameObject()->unwatchChanges(r);
}

void Drawables::moved(MeshRenderer* r) {
    if (r->drawSlot_ == Filed<MeshRenderer>::kNone) return;
    meshes_.moved(r->drawSlot_, frame_);
    if (meshes_.mark(r->drawSlot_)) movedMeshes_.push_back(r->drawSlot_);
}

void Drawables::add(GroundShadow* s) {
    if (s->drawSlot_ != Filed<GroundShadow>::kNone) return;
    s->drawSlot_ = shadows_.add(s, frame_);
    s->drawables_ = this;
    s->gameObject()->watchChanges(s);
}

void Drawables::remove(GroundShadow* s) {
    if (s->drawSlot_ == Filed<GroundShadow>::kNone) return;
    shadows_.remove(s->drawSlot_);
    s->drawSlot_ = Filed<GroundShadow>::kNone;
    s->drawables_ = nullptr;
    s->gameObject()->unwatchChanges(s);
}

void Drawables::moved(GroundShadow* s) {
    if (s->drawSlot_ != Filed<GroundShadow>::kNone) shadows_.moved(s->drawSlot_, frame_);
}

void Drawables::add(BeamRenderer* b) { addOnce(beams_, b); }
void Drawables::remove(BeamRenderer* b) { removeFrom(beams_, b); }
void Drawables::add(SceneLight* l) { addOnce(lights_, l); }
void Drawables::remove(SceneLight* l) { removeFrom(lights_, l); }
void Drawables::add(SkyBackdrop* s) { addOnce(backdrops_, s); }
void Drawables::remove(SkyBackdrop* s) { removeFrom(backdrops_, s); }

SceneLight* Drawables::light() const { return firstLive(lights_); }
SkyBackdrop* Drawables::backdrop() const { return firstLive(backdrops_); }

// Appends the objects of meshes moved since the last call and clears their marks, so a later move
// lists them again. An object with several moved meshes appears once for each.
void Drawables::takeMovedMeshObjects(std::vector<GameObject*>& out) {
    for (uint32_t slot : movedMeshes_)
        if (MeshRenderer* r = meshes_.takeMarked(slot)) out.push_back(r->gameObject());
    movedMeshes_.clear();
}

void Drawables::onEndFrame(World&) {
    // Advanced before settling, so an item moved during the frame just ended counts as one frame
    // at rest.
    ++frame_;
    meshes_.settle(frame_);
    shadows_.settle(frame_);
}

}  // namespace leaprun
