#pragma once
// Building blocks of the sound synthesiser: oscillators, envelopes, noise and filters over mono float
// buffers. Everything is seeded and sample-exact, so the same build writes the same bytes.
#include <cstdint>
#include <functional>
#include <vector>

namespace leaprun::synth {

constexpr int kSampleRate = 44100;
constexpr double kSmoothingHz = 9000;  // corner of the low-pass every finished sound goes through

enum class Wave { Sine, Triangle, Square, Saw, Pulse25 };

// The value of a wave at a phase measured in cycles.
float oscillator(Wave wave, double phase);

// Amplitude over a note: linear attack, exponential decay towards sustain, and a linear fade over the
// last `release` seconds so every note ends at exactly zero (no clicks).
struct Envelope {
    double attack = 0.005;
    double decay = 0;  // time constant in seconds; 0 holds the full level
    float sustain = 0;
    double release = 0.01;

    float at(double t, double length) const;
};

// Deterministic white noise in -1..1.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
    float next();

private:
    uint32_t state_;
};

// y += k (x - y) at the given corner frequency.
class OnePoleLowpass {
public:
    explicit OnePoleLowpass(double cornerHz);
    void setCorner(double cornerHz);
    float process(float x);

private:
    double k_ = 1;
    double y_ = 0;
};

using FrequencyCurve = std::function<double(double t)>;  // Hz at t seconds into the note

// A mix target. A looping buffer wraps what runs past its end onto its start, so tails carry across
// the loop point and the loop is seamless.
class Track {
public:
    Track(double seconds, bool loop);

    size_t size() const { return samples_.size(); }
    bool loops() const { return loop_; }
    void add(size_t index, float value);

    // A pitched note with a phase accumulator, so sweeps stay continuous.
    void tone(double start, double length, Wave wave, const FrequencyCurve& frequency, const Envelope& envelope,
              float gain);
    void tone(double start, double length, Wave wave, double hz, const Envelope& envelope, float gain) {
        tone(start, length, wave, [hz](double) { return hz; }, envelope, gain);
    }
    // Noise through a low-pass whose corner may move over the note; highpass subtracts that from the
    // noise instead, for hiss.
    void noise(double start, double length, uint32_t seed, const FrequencyCurve& corner, const Envelope& envelope,
               float gain, bool highpass = false);

    // Smooths, then scales so the loudest sample reaches peak.
    std::vector<float> finish(float peak) const;

private:
    std::vector<float> samples_;
    bool loop_;
};

double midiToHz(int note);

}  // namespace leaprun::synth
