#pragma once
// Methods that content may call by name (button bindings, animation events, delayed calls, host
// messages), with no argument or one bool, int, float or string. A behaviour lists them once:
//   static void messages(MessageTable<PlayerController>& m) { m("FootStep", &PlayerController::FootStep); }
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace leaprun {

class Component;

using MessageArg = std::variant<std::monostate, bool, int, float, std::string>;

enum class MessageArgKind { None, Bool, Int, Float, String };

const char* messageArgKindName(MessageArgKind kind);
std::string describeMessageArg(const MessageArg& arg);

struct MessageInfo {
    std::string name;
    MessageArgKind arg = MessageArgKind::None;
    bool hostCallable = false;  // reachable by messages from the host shell
    // Returns false (with a reason) when the argument cannot be converted.
    std::function<bool(Component&, const MessageArg&, std::string& error)> call;
};

// Converts an argument to the kind a method takes: numbers convert between int and float, everything
// else must match (a missing argument is accepted for a method without one only).
bool convertMessageArg(const MessageArg& in, MessageArgKind kind, MessageArg& out, std::string& error);

namespace messagedetail {
template <class... A>
struct FirstArg {
    using type = void;
};
template <class A>
struct FirstArg<A> {
    using type = std::decay_t<A>;
};
}  // namespace messagedetail

template <class T>
class MessageTable {
public:
    explicit MessageTable(std::vector<MessageInfo>& out) : out_(out) {}

    void operator()(const char* name, void (T::*method)()) { add(name, method, false); }
    void operator()(const char* name, void (T::*method)(bool)) { add(name, method, false); }
    void operator()(const char* name, void (T::*method)(int)) { add(name, method, false); }
    void operator()(const char* name, void (T::*method)(float)) { add(name, method, false); }
    void operator()(const char* name, void (T::*method)(const std::string&)) { add(name, method, false); }
    void operator()(const char* name, void (T::*method)(std::string)) { add(name, method, false); }

    // The same, and also reachable by a message from the host shell.
    template <class M>
    void host(const char* name, M method) { add(name, method, true); }

private:
    template <class... A>
    void add(const char* name, void (T::*method)(A...), bool host) {
        MessageInfo info;
        info.name = name;
        info.hostCallable = host;
        info.arg = kindOf<A...>();
        MessageArgKind kind = info.arg;
        info.call = [method, kind](Component& c, const MessageArg& arg, std::string& error) {
            MessageArg converted;
            if (!convertMessageArg(arg, kind, converted, error)) return false;
            T& self = static_cast<T&>(c);
            if constexpr (sizeof...(A) == 0) {
                (self.*method)();
            } else {
                using First = typename messagedetail::FirstArg<A...>::type;
                (self.*method)(std::get<First>(converted));
            }
            return true;
        };
        out_.push_back(std::move(info));
    }

    template <class... A>
    static constexpr MessageArgKind kindOf() {
        if constexpr (sizeof...(A) == 0) {
            return MessageArgKind::None;
        } else {
            using First = typename messagedetail::FirstArg<A...>::type;
            if constexpr (std::is_same_v<First, bool>) return MessageArgKind::Bool;
            else if constexpr (std::is_same_v<First, int>) return MessageArgKind::Int;
            else if constexpr (std::is_same_v<First, float>) return MessageArgKind::Float;
            else return MessageArgKind::String;
        }
    }

    std::vector<MessageInfo>& out_;
};

}  // namespace leaprun
