#pragma once
// A list of handlers called in the order they were added. Each call works on a snapshot of the list,
// so a handler that adds or removes handlers changes only later calls. Handlers of scene objects are
// added with a Ref guard: once the guard's object is gone the handler is skipped and dropped, so an
// event that outlives a scene never reaches into it.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/object.h"

namespace leaprun {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    // Names one added handler for removal; 0 is no handler.
    struct Token {
        uint64_t id = 0;
        explicit operator bool() const { return id != 0; }
        bool operator==(const Token&) const = default;
    };

    Token add(Handler handler) { return push(Ref<Object>(), false, std::move(handler)); }
    // Runs only while guard's object exists.
    template <class T>
    Token add(const Ref<T>& guard, Handler handler) {
        return push(Ref<Object>(guard.get()), true, std::move(handler));
    }
    // A method of an object (a component), guarded by a Ref to it.
    template <class T>
    Token add(T* owner, void (T::*method)(Args...)) {
        Ref<T> ref(owner);
        return add(ref, [ref, method](Args... args) {
            if (T* t = ref.get()) (t->*method)(args...);
        });
    }

    // False when the token names no handler of this event (already removed, or empty).
    bool remove(Token token) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->id == token.id && token.id != 0) {
                entries_.erase(it);
                return true;
            }
        }
        return false;
    }
    // Removes and clears the token, for the usual subscribe-on-enable / unsubscribe-on-disable pair.
    bool reset(Token& token) {
        bool removed = remove(token);
        token = {};
        return removed;
    }

    void clear() { entries_.clear(); }

    // Handlers whose guard still exists.
    size_t size() const {
        size_t n = 0;
        for (const Entry& e : entries_)
            if (e.alive()) ++n;
        return n;
    }
    bool empty() const { return size() == 0; }

    void invoke(Args... args) {
        std::erase_if(entries_, [](const Entry& e) { return !e.alive(); });
        const std::vector<Entry> snapshot = entries_;
        for (const Entry& e : snapshot) {
            // A handler earlier in this call may have destroyed the guard's object (freed at once when
            // the object was never live); its handler must not run then.
            if (e.alive()) e.handler(args...);
        }
    }
    void operator()(Args... args) { invoke(args...); }

private:
    struct Entry {
        uint64_t id;
        Ref<Object> guard;
        bool guarded;
        Handler handler;
        bool alive() const { return !guarded || guard.get() != nullptr; }
    };

    Token push(Ref<Object> guard, bool guarded, Handler handler) {
        if (!handler || (guarded && !guard.get())) return {};
        const uint64_t id = nextId_++;
        entries_.push_back(Entry{id, guard, guarded, std::move(handler)});
        return Token{id};
    }

    std::vector<Entry> entries_;
    uint64_t nextId_ = 1;
};

}  // namespace leaprun
