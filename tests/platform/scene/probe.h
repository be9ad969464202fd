/*
 * Supplies the component that the scene tests load, copy, override and dump. Its visit template
 * hands each field with its name to a visitor, so content and dumps reach the fields by name, and
 * the create and enable hooks append the object's name and the event to one shared journal.
 */
#pragma once
// A behaviour with a field of every kind the scene files support.
#include "platform/core/ref_field.h"
#include "platform/core/world.h"
#include "support/recorder.h"

namespace leaprun::test {

enum class ProbeMode { Slow, Fast };

struct Limits {
    float low = 0, high = 1;
    template <class V>
    void visit(V& v) {
        v("low", low);
        v("high", high);
    }
};

}  // namespace leaprun::test

LEAPRUN_ENUM_NAMES(leaprun::test::ProbeMode, {"Slow", leaprun::test::ProbeMode::Slow},
                   {"Fast", leaprun::test::ProbeMode::Fast});

namespace leaprun::test {

class Probe : public Component {
public:
    // One pointer for all Probes, not owned. While it is null the hooks record nothing, so whoever
    // sets it must clear it before the journal goes away.
    static inline Journal* journal = nullptr;
    float speed = 1;
    int count = 0;
    bool flag = false;
    std::string label;
    Vec3 offset{};
    Color tint{};
    LayerMask mask;
    ProbeMode mode = ProbeMode::Slow;
    Ref<GameObject> target;
    Ref<Probe> peer;
    Ref<GameObject> coin;
    std::vector<float> weights;
    Limits limits;
    int hits = 0;  // runtime

    template <class V>
    void visit(V& v) {
        v("speed", speed);
        v("count", count);
        v("flag", flag);
        v("label", label);
        v("offset", offset);
        v("tint", tint);
        v("mask", mask);
        v("mode", mode);
        v("target", target);
        v("peer", peer);
        v("coin", coin);
        v("weights", weights);
        v("limits", limits);
        // Passed through runtime instead of the plain call: content that sets hits is refused, yet
        // dumps still show it.
        v.runtime("hits", hits);
    }
    void onCreate() override {
        if (journal) journal->add(gameObject()->name() + ".create");
    }
    void onEnable() override {
        if (journal) journal->add(gameObject()->name() + ".enable");
    }
};

}  // namespace leaprun::test
