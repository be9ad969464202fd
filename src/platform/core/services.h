#pragma once
// Process-wide sources that tests replace: the uniform random generator and the device's local date.
#include <cstdint>
#include <functional>
#include <random>

namespace leaprun {

class Random {
public:
    // A float in [min, max) and an int in [min, max) (max exclusive), like dice for level objects.
    static float range(float min, float max);
    static int range(int min, int max);
    static float value();  // [0, 1)
    static void seed(uint64_t seed);
    // Replaces the generator's [0, 1) source; an empty function restores the default.
    static void setSource(std::function<float()> source);
};

struct LocalDate {
    int year = 1970, month = 1, day = 1;
    bool operator==(const LocalDate&) const = default;
};

class Clock {
public:
    static LocalDate today();
    static void setToday(std::function<LocalDate()> source);  // empty: the system clock
};

}  // namespace leaprun
