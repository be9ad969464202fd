#pragma once
// A method that a widget calls by name on an object when it is used, with an optional argument:
//   {"target": "Canvas/Menu", "method": "ShowShop", "arg": true}
// Every behaviour of the target that registered the method gets the call; "SetActive" with true or
// false shows or hides the target itself.
#include <string>

#include "platform/core/field_traits.h"
#include "platform/core/message.h"
#include "platform/core/ref_field.h"

namespace leaprun {

class GameObject;

struct UiBinding {
    Ref<GameObject> target;  // unset: the widget's own object
    std::string method;
    MessageArg arg;          // none, or one bool, int, float or string

    template <class V>
    void visit(V& v) {
        v("target", target);
        v("method", method);
        v("arg", arg);
    }

    // Calls it on behalf of `widget` (its object stands in for an unset target). A target destroyed
    // since is skipped; a method nobody takes is logged.
    void call(GameObject& widget) const;
};

// Content writes the argument as a JSON value: true/false, a whole number (int), a number with a
// fraction (float), a string, or null for none.
template <>
struct FieldTraits<MessageArg> : PlainCopy<MessageArg> {
    static std::string_view name() { return "message argument"; }
    static void load(MessageArg& f, const Json& j, FieldReader& r);
    static void dump(const MessageArg& f, Json& out);
};

}  // namespace leaprun
