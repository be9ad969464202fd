/*
 * Checks and converts the arguments of methods called by name. The wrappers made by MessageTable
 * run convertMessageArg before the method, which yields either the type the method takes or a
 * reason for refusing; the two text helpers supply the expected kind and the offending value for
 * that reason.
 */
#include "platform/core/message.h"

#include "platform/core/log.h"

namespace leaprun {

const char* messageArgKindName(MessageArgKind kind) {
    switch (kind) {
        case MessageArgKind::None: return "none";
        case MessageArgKind::Bool: return "bool";
        case MessageArgKind::Int: return "int";
        case MessageArgKind::Float: return "float";
        case MessageArgKind::String: return "string";
    }
    return "none";
}

// The cases follow the order of the alternatives in MessageArg, so reordering the variant breaks
// them. Strings are quoted to tell "3" from 3.
std::string describeMessageArg(const MessageArg& arg) {
    switch (arg.index()) {
        case 0: return "none";
        case 1: return std::get<bool>(arg) ? "true" : "false";
        case 2: return std::to_string(std::get<int>(arg));
        case 3: return str(std::get<float>(arg));
        default: return "\"" + std::get<std::string>(arg) + "\"";
    }
}

bool convertMessageArg(const MessageArg& in, MessageArgKind kind, MessageArg& out, std::string& error) {
    switch (kind) {
        case MessageArgKind::None:
            out = std::monostate{};
            if (in.index() == 0) return true;
            error = "takes no argument";
            return false;
        case MessageArgKind::Bool:
            // Only a real bool is accepted; an int 1 does not count as true.
            if (auto* b = std::get_if<bool>(&in)) { out = *b; return true; }
            break;
        case MessageArgKind::Int:
            if (auto* i = std::get_if<int>(&in)) { out = *i; return true; }
            if (auto* f = std::get_if<float>(&in)) {
                // A float must have no fractional part: 3.0 becomes 3, while 2.5 falls through to
                // "takes a int argument, not 2.5".
                if (*f == static_cast<float>(static_cast<int>(*f))) { out = static_cast<int>(*f); return true; }
            }
            break;
        case MessageArgKind::Float:
            if (auto* f = std::get_if<float>(&in)) { out = *f; return true; }
            if (auto* i = std::get_if<int>(&in)) { out = static_cast<float>(*i); return true; }
            break;
        case MessageArgKind::String:
            if (auto* s = std::get_if<std::string>(&in)) { out = *s; return true; }
            break;
    }
    error = str("takes a ", messageArgKindName(kind), " argument, not ", describeMessageArg(in));
    return false;
}

}  // namespace leaprun
