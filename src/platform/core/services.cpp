/*
 * Draws random numbers and today's date from a replaceable function when one is set, otherwise
 * from a process-wide generator or the system clock.
 */
#include "platform/core/services.h"

#include <ctime>

namespace leaprun {

namespace {
std::mt19937_64& engine() {
    static std::mt19937_64 e(0x1ea9'5u);
    return e;
}
std::function<float()>& randomSource() {
    static std::function<float()> f;
    return f;
}
std::function<LocalDate()>& dateSource() {
    static std::function<LocalDate()> f;
    return f;
}
}  // namespace

float Random::value() {
    if (randomSource()) return randomSource()();
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(engine());
}

float Random::range(float min, float max) {
    if (!(max > min)) return min;
    return min + (max - min) * value();
}

int Random::range(int min, int max) {
    if (max <= min) return min;
    // With min 2 and max 5, a value of 0.5 gives 2 + 1 = 3. A source that returns 1, or float
    // rounding over a wide range, can give max itself, so the next line pulls that back to max -
    // 1.
    int v = min + static_cast<int>(value() * static_cast<float>(max - min));
    return v >= max ? max - 1 : v;
}

void Random::seed(uint64_t seed) { engine().seed(seed); }

void Random::setSource(std::function<float()> source) { randomSource() = std::move(source); }

LocalDate Clock::today() {
    if (dateSource()) return dateSource()();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void Clock::setToday(std::function<LocalDate()> source) { dateSource() = std::move(source); }

}  // namespace leaprun
