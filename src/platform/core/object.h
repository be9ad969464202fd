#pragma once
// Every scene object and component is an Object with a slot in the registry. A Ref<T> names an object by
// slot index and generation; once the object is gone the slot's generation moves on and the Ref reads
// as empty, so a stale handle can never reach a reused slot.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/core/checks.h"

namespace leaprun {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return generation_; }

private:
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

class ObjectRegistry {
public:
    // Slot zero is never used, so a default Ref is empty.
    static Object* resolve(uint32_t slot, uint32_t generation) {
        auto& slots = table();
        if (slot == 0 || slot >= slots.size()) return nullptr;
        const Entry& e = slots[slot];
        return e.generation == generation ? e.object : nullptr;
    }
    static size_t liveCount();

private:
    friend class Object;
    struct Entry {
        Object* object = nullptr;
        uint32_t generation = 0;
    };
    static std::vector<Entry>& table();
    static std::vector<uint32_t>& freeSlots();
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {  // NOLINT: implicit on purpose, a Ref is a safe pointer
        if (object) {
            slot_ = object->slot();
            generation_ = object->generation();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}  // NOLINT

    T* get() const { return static_cast<T*>(ObjectRegistry::resolve(slot_, generation_)); }
    // Following an empty handle is a mistake of the calling code: check it (or use get()) first.
    T* operator->() const { return followed(); }
    T& operator*() const { return *followed(); }
    explicit operator bool() const { return get() != nullptr; }
    bool empty() const { return get() == nullptr; }
    void reset() { slot_ = generation_ = 0; }

    // Same target (both empty counts as the same).
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return generation_; }

private:
    T* followed() const {
        T* t = get();
        (void)LEAPRUN_EXPECT(t, "followed a Ref whose object is gone or was never set");
        return t;
    }

    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace leaprun
