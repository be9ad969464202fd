/*
 * Checks Event, a list of handlers called in the order they were added. Adding a handler gives a
 * token that removes it later, and a handler may also be guarded by a component, so that it drops
 * out when the component's object is destroyed. The tests record calls as strings, which shows
 * both which handlers ran and in what order, including when handlers change the list during a
 * call.
 */
#include "platform/core/event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/world.h"

namespace leaprun {
namespace {

class Listener final : public Component {
public:
    // Null until a test sets it, and then Reborn records nothing. The vector belongs to the test
    // and has to outlive the calls.
    std::vector<std::string>* calls = nullptr;
    void Reborn() {
        if (calls) calls->push_back(gameObject()->name());
    }
};

TEST(EventTest, HandlersRunInOrderAndTokensRemoveExactlyTheirOwn) {
    Event<int> event;
    std::vector<std::string> calls;
    auto a = event.add([&](int v) { calls.push_back("a" + std::to_string(v)); });
    auto b = event.add([&](int v) { calls.push_back("b" + std::to_string(v)); });
    event.add([&](int v) { calls.push_back("c" + std::to_string(v)); });
    event(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "c1"}));
    EXPECT_TRUE(event.remove(b));
    EXPECT_FALSE(event.remove(b)) << "a token removes once";
    EXPECT_FALSE(event.remove({})) << "the empty token names nothing";
    calls.clear();
    event(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "c2"}));
    // Unlike remove, reset also empties the token it is given, so a holder can test it afterwards.
    // Only c's handler is left.
    EXPECT_TRUE(event.reset(a));
    EXPECT_FALSE(a);
    EXPECT_EQ(event.size(), 1u);
    EXPECT_FALSE(event.add(Event<int>::Handler())) << "an empty handler is not added";
}

TEST(EventTest, ACallWorksOnASnapshotOfTheHandlers) {
    Event<> event;
    std::vector<std::string> calls;
    // Declared before the first handler, which captures it by reference and reads it only when the
    // event is called. By then it holds the second handler's token.
    Event<>::Token second;
    event.add([&] {
        calls.push_back("first");
        event.remove(second);  // still runs in this call
        event.add([&] { calls.push_back("added"); });
    });
    second = event.add([&] { calls.push_back("second"); });
    event();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    // Second is gone and the handler added in the first call runs now. First adds one more during
    // this call, but that one has to wait for the next, so "added" appears once.
    event();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST(EventTest, GuardedHandlersDropOutWithTheirObject) {
    Event<> event;
    std::vector<std::string> calls;
    {
        World world;
        world.setFixedFrameTime(1.0f / 60);
        GameObject* a = world.createObject("A");
        GameObject* b = world.createObject("B");
        auto* la = a->addComponent<Listener>();
        auto* lb = b->addComponent<Listener>();
        la->calls = lb->calls = &calls;
        event.add(la, &Listener::Reborn);
        // The lambda holds a plain pointer, so the guard alone keeps it from being called after
        // the component is gone.
        event.add(Ref<Listener>(lb), [lb] { lb->Reborn(); });
        EXPECT_FALSE(event.add(Ref<Listener>(), [] {})) << "an empty guard adds nothing";
        event();
        EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));

        world.destroy(b);
        // The frame lets the destruction asked for above be carried out before the event is called
        // again.
        world.frame(1.0f / 60);
        calls.clear();
        event();
        EXPECT_EQ(calls, (std::vector<std::string>{"A"})) << "B's handler would reach a freed object";
        // The dead handler is dropped from the list too, not just skipped.
        EXPECT_EQ(event.size(), 1u);
    }
    // The event outlives the world (a static event across scenes): nothing of it is reached.
    calls.clear();
    event();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(event.empty());
}

}  // namespace
}  // namespace leaprun
