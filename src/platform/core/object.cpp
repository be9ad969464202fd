/*
 * Gives each Object a table slot for its lifetime: the constructor takes the most recently freed
 * slot or appends one, and the destructor empties it and puts it on the free list.
 */
#include "platform/core/object.h"

namespace leaprun {

std::vector<ObjectRegistry::Entry>& ObjectRegistry::table() {
    // The one initial entry reserves slot zero.
    static std::vector<Entry> slots(1);
    return slots;
}

std::vector<uint32_t>& ObjectRegistry::freeSlots() {
    static std::vector<uint32_t> free;
    return free;
}

size_t ObjectRegistry::liveCount() {
    size_t n = 0;
    for (const Entry& e : table())
        if (e.object) ++n;
    return n;
}

Object::Object() {
    auto& slots = ObjectRegistry::table();
    auto& free = ObjectRegistry::freeSlots();
    if (!free.empty()) {
        slot_ = free.back();
        free.pop_back();
    } else {
        slot_ = static_cast<uint32_t>(slots.size());
        slots.push_back({});
    }
    // Must come after push_back, which may move the entries.
    ObjectRegistry::Entry& e = slots[slot_];
    // A new slot's first object gets generation 1, its destruction makes that 2 and the next
    // object gets 3, so a Ref holding 1 no longer matches.
    ++e.generation;
    e.object = this;
    generation_ = e.generation;
}

Object::~Object() {
    auto& slots = ObjectRegistry::table();
    ObjectRegistry::Entry& e = slots[slot_];
    e.object = nullptr;
    ++e.generation;  // every Ref to this object now reads as empty
    ObjectRegistry::freeSlots().push_back(slot_);
}

}  // namespace leaprun
