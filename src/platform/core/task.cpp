#include "platform/core/task.h"

#include "platform/core/log.h"

namespace leaprun {

void Task::promise_type::unhandled_exception() {
    // Game code throws nothing of its own; anything that escapes ends this routine only.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error(str("routine ended by an exception: ", e.what()));
    } catch (...) {
        Log::error("routine ended by an exception");
    }
    if (routine) routine->done = true;
}

}  // namespace leaprun
