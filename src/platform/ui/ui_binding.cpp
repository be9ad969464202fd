/*
 * Converts a binding's argument between JSON and the MessageArg variant, and carries out the call:
 * it picks the receiving object, handles showing and hiding itself, and passes other methods to
 * sendMessage.
 */
#include "platform/ui/ui_binding.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace leaprun {

void FieldTraits<MessageArg>::load(MessageArg& f, const Json& j, FieldReader& r) {
    if (j.is_null()) f = std::monostate{};
    else if (j.is_boolean()) f = j.get<bool>();
    else if (j.is_number_integer()) {
        // Integers are tested before is_number(), which accepts them too: 3 becomes an int, 3.0
        // and 3.5 become floats.
        int v = 0;
        FieldTraits<int>::load(v, j, r);
        f = v;
    } else if (j.is_number()) {
        float v = 0;
        FieldTraits<float>::load(v, j, r);
        f = v;
    } else if (j.is_string()) {
        std::string v;
        FieldTraits<std::string>::load(v, j, r);
        f = std::move(v);
    } else {
        // The argument keeps its previous value in this case.
        fielddetail::wrongType(r, "true/false, a number, a string or null", j);
    }
}

void FieldTraits<MessageArg>::dump(const MessageArg& f, Json& out) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // Branches are chosen at compile time for the alternative held; the empty one is
            // written as null, which load() reads back as no argument.
            if constexpr (std::is_same_v<T, std::monostate>) out = nullptr;
            else if constexpr (std::is_same_v<T, float>) FieldTraits<float>::dump(v, out);
            else out = v;
        },
        f);
}

void UiBinding::call(GameObject& widget) const {
    if (method.empty()) return;
    GameObject* to = target.get();
    if (!to) {
        if (target.slot() != 0) return;  // it was set, and its object is gone
        to = &widget;
    }
    // Any object can be shown or hidden from a binding, the way panels are: "SetActive" with true or false.
    if (method == "SetActive" && std::holds_alternative<bool>(arg)) {
        to->setActive(std::get<bool>(arg));
        return;
    }
    // An empty argument selects the overload without one, so monostate is never passed on as a
    // value.
    const bool taken = std::holds_alternative<std::monostate>(arg) ? to->sendMessage(method) : to->sendMessage(method, arg);
    if (!taken)
        Log::warning(widget.path() + ": no behaviour of " + to->path() + " takes \"" + method + "\"");
}

}  // namespace leaprun
