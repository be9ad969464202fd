/*
 * Renders notes into a mono float buffer and turns the mix into finished samples. Track::tone and
 * Track::noise compute one sample at a time, shape it with Envelope::at, and sum it through
 * Track::add, so notes may overlap in any order. Track::finish works on a copy, smoothing and then
 * scaling it, so the mix itself can exceed 1 until then.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace leaprun::synth {

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

float oscillator(Wave wave, double phase) {
    // Keeps only the fraction of a cycle, so phase may grow without bound: 2.25 and 0.25 give the
    // same value.
    const double p = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine: return static_cast<float>(std::sin(kTwoPi * p));
        case Wave::Triangle: return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
        // A saturated sine rather than a hard edge: square-like, without the endless harmonics that
        // fold back as hiss at this sample rate.
        case Wave::Square: return static_cast<float>(std::tanh(4 * std::sin(kTwoPi * p)) / std::tanh(4.0));
        case Wave::Saw: return static_cast<float>(2 * p - 1);
        case Wave::Pulse25: return p < 0.25 ? 1.0f : -1.0f;
    }
    return 0;
}

float Envelope::at(double t, double length) const {
    if (t < 0 || t >= length) return 0;
    double level = 1;
    if (attack > 0 && t < attack) {
        level = t / attack;
    } else if (decay > 0) {
        // Decay starts from full level when the attack ends. With sustain 0.5, one decay constant
        // later the level is 0.5 + 0.5 * 0.368 = 0.684.
        level = sustain + (1 - sustain) * std::exp(-(t - attack) / decay);
    }
    const double untilEnd = length - t;
    // Multiplies rather than replaces, so the fade starts from whatever level attack or decay has
    // reached.
    if (release > 0 && untilEnd < release) level *= untilEnd / release;
    return static_cast<float>(level);
}

float Noise::next() {
    // xorshift32: tiny, seeded, and the same on every platform.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // Maps the 32-bit state onto -1..1. The state never becomes zero, because the constructor
    // replaces a zero seed and the shifts keep a nonzero state nonzero.
    return static_cast<float>(state_ / 2147483647.5 - 1.0);
}

OnePoleLowpass::OnePoleLowpass(double cornerHz) { setCorner(cornerHz); }

// Leaves y_ alone, so the corner can move mid-note without a jump in the output.
void OnePoleLowpass::setCorner(double cornerHz) { k_ = 1 - std::exp(-kTwoPi * cornerHz / kSampleRate); }

float OnePoleLowpass::process(float x) {
    y_ += k_ * (x - y_);
    return static_cast<float>(y_);
}

Track::Track(double seconds, bool loop)
    : samples_(static_cast<size_t>(std::lround(seconds * kSampleRate)), 0.0f), loop_(loop) {}

void Track::add(size_t index, float value) {
    if (loop_) {
        samples_[index % samples_.size()] += value;
    } else if (index < samples_.size()) {
        samples_[index] += value;
    }
}

void Track::tone(double start, double length, Wave wave, const FrequencyCurve& frequency, const Envelope& envelope,
                 float gain) {
    const auto first = static_cast<size_t>(std::lround(start * kSampleRate));
    const auto count = static_cast<size_t>(std::lround(length * kSampleRate));
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        add(first + i, gain * envelope.at(t, length) * oscillator(wave, phase));
        // Advances by cycles per sample: 441 Hz adds 0.01, so a cycle takes 100 samples. Computing
        // frequency(t) * t instead would bend the pitch of a sweep.
        phase += frequency(t) / kSampleRate;
    }
}

void Track::noise(double start, double length, uint32_t seed, const FrequencyCurve& corner, const Envelope& envelope,
                  float gain, bool highpass) {
    const auto first = static_cast<size_t>(std::lround(start * kSampleRate));
    const auto count = static_cast<size_t>(std::lround(length * kSampleRate));
    Noise source(seed);
    OnePoleLowpass filter(corner(0));
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // Refreshing the corner every 32 samples, about 0.7 ms, spares an exp and a curve call on
        // each sample.
        if (i % 32 == 0) filter.setCorner(corner(t));
        const float n = source.next();
        const float low = filter.process(n);
        add(first + i, gain * envelope.at(t, length) * (highpass ? n - low : low));
    }
}

std::vector<float> Track::finish(float peak) const {
    // A gentle low-pass takes the edge off the raw square and saw waves. A looping track runs the filter
    // over itself once first, so its state at the start is the state the end leaves: no seam.
    std::vector<float> out(samples_.size());
    OnePoleLowpass smooth(kSmoothingHz);
    if (loop_) {
        for (float s : samples_) smooth.process(s);
    }
    for (size_t i = 0; i < samples_.size(); ++i) out[i] = smooth.process(samples_[i]);
    float loudest = 0;
    for (float s : out) loudest = std::max(loudest, std::fabs(s));
    // A silent track stays silent instead of dividing by zero.
    if (loudest > 0) {
        const float scale = peak / loudest;
        for (float& s : out) s *= scale;
    }
    return out;
}

// Equal temperament: note 69 is 440 Hz and each 12 notes double it, so 81 gives 880.
double midiToHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

}  // namespace leaprun::synth
