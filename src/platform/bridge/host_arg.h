#pragma once
// Arguments and results of calls into the host shell. The host's methods take ints and strings only and
// return nothing; the activity's queries take nothing and return an int.
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace leaprun {

using HostArg = std::variant<int, std::string>;
using HostArgs = std::vector<HostArg>;

// "(I)V", "(ILjava/lang/String;)V", "()V": the method signature the arguments call for.
std::string hostSignature(const HostArgs& args);
// "showNative(1, 2, 3)", "onEvent(\"start\")": how a call reads in the log.
std::string describeHostCall(std::string_view method, const HostArgs& args);

// Success, or the reason the call could not be made.
struct HostCallResult {
    std::string error;  // empty on success

    bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }
    static HostCallResult success() { return {}; }
    static HostCallResult failure(std::string why) { return {why.empty() ? "failed" : std::move(why)}; }
};

struct HostIntResult {
    std::optional<int> value;
    std::string error;  // set when value is empty

    bool ok() const { return value.has_value(); }
    explicit operator bool() const { return ok(); }
    static HostIntResult success(int v) { return {v, {}}; }
    static HostIntResult failure(std::string why) { return {std::nullopt, why.empty() ? "failed" : std::move(why)}; }
};

}  // namespace leaprun
