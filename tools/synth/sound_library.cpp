#include "sound_library.h"

#include <cmath>
#include <map>

#include "synth.h"

namespace leaprun::synth {

namespace {

constexpr float kEffectPeak = 0.8f;
constexpr float kMusicPeak = 0.6f;  // under the effects, which play over it

// A sweep from a to b over the given seconds, exponential so that it sounds even in pitch.
FrequencyCurve sweep(double a, double b, double seconds) {
    return [=](double t) { return a * std::pow(b / a, std::min(t / seconds, 1.0)); };
}
FrequencyCurve constant(double hz) {
    return [hz](double) { return hz; };
}
Envelope pluck(double decay, double attack = 0.003, double release = 0.02) { return Envelope{attack, decay, 0, release}; }

std::vector<float> jump() {
    Track t(0.2, false);
    t.tone(0, 0.2, Wave::Square, sweep(280, 760, 0.16), pluck(0.08), 0.5f);
    t.tone(0, 0.2, Wave::Sine, sweep(280, 760, 0.16), pluck(0.1), 0.5f);
    return t.finish(kEffectPeak);
}

std::vector<float> slide() {
    Track t(0.35, false);
    t.noise(0, 0.35, 11, sweep(3000, 500, 0.35), Envelope{0.04, 0.12, 0.2, 0.12}, 1.0f);
    return t.finish(kEffectPeak * 0.8f);
}

std::vector<float> footstep() {
    Track t(0.08, false);
    t.tone(0, 0.08, Wave::Sine, sweep(140, 60, 0.08), pluck(0.02, 0.001), 0.8f);
    t.noise(0, 0.05, 23, constant(900), pluck(0.012, 0.001), 0.6f);
    return t.finish(kEffectPeak * 0.7f);
}

std::vector<float> hit() {
    Track t(0.25, false);
    t.tone(0, 0.25, Wave::Square, sweep(420, 110, 0.22), pluck(0.07), 0.5f);
    t.noise(0, 0.12, 31, constant(2500), pluck(0.03, 0.001), 0.8f);
    return t.finish(kEffectPeak);
}

std::vector<float> die() {
    Track t(0.8, false);
    // Falling pitch with a wobble: the classic losing sound.
    auto wobble = [](double s) { return 620 * std::pow(100.0 / 620, s / 0.75) * (1 + 0.04 * std::sin(6.2832 * 9 * s)); };
    t.tone(0, 0.8, Wave::Triangle, wobble, Envelope{0.01, 0.5, 0.2, 0.1}, 0.8f);
    t.tone(0, 0.8, Wave::Square, wobble, Envelope{0.01, 0.3, 0.0, 0.1}, 0.15f);
    return t.finish(kEffectPeak);
}

std::vector<float> coin() {
    Track t(0.32, false);
    t.tone(0, 0.07, Wave::Square, midiToHz(83), Envelope{0.002, 0, 0, 0.01}, 0.35f);   // B5
    t.tone(0.07, 0.25, Wave::Square, midiToHz(88), pluck(0.09, 0.002, 0.05), 0.35f);  // E6
    t.tone(0.07, 0.25, Wave::Sine, midiToHz(88), pluck(0.12, 0.002, 0.05), 0.4f);
    return t.finish(kEffectPeak);
}

std::vector<float> heart() {
    Track t(0.55, false);
    const int notes[] = {72, 76, 79, 84};  // C major arpeggio up to the octave
    for (int i = 0; i < 4; ++i) {
        t.tone(i * 0.08, 0.55 - i * 0.08, Wave::Triangle, midiToHz(notes[i]), pluck(0.15), 0.5f);
        t.tone(i * 0.08, 0.3, Wave::Sine, midiToHz(notes[i] + 12), pluck(0.06), 0.15f);
    }
    return t.finish(kEffectPeak);
}

std::vector<float> star() {
    Track t(0.8, false);
    const int notes[] = {84, 88, 91, 96, 100};
    for (int i = 0; i < 5; ++i) {
        t.tone(i * 0.06, 0.8 - i * 0.06, Wave::Sine, midiToHz(notes[i]), pluck(0.2), 0.45f);
        // A slightly detuned partner makes the shimmer.
        t.tone(i * 0.06, 0.8 - i * 0.06, Wave::Sine, midiToHz(notes[i]) * 1.006, pluck(0.2), 0.3f);
    }
    t.noise(0, 0.6, 41, constant(6000), Envelope{0.05, 0.15, 0, 0.2}, 0.15f, true);
    return t.finish(kEffectPeak);
}

std::vector<float> click() {
    Track t(0.035, false);
    t.tone(0, 0.035, Wave::Sine, sweep(2200, 1500, 0.035), pluck(0.008, 0.001, 0.005), 1.0f);
    return t.finish(kEffectPeak * 0.7f);
}

std::vector<float> purchase() {
    Track t(0.65, false);
    t.tone(0, 0.09, Wave::Square, midiToHz(79), Envelope{0.002, 0, 0, 0.01}, 0.3f);  // G5
    t.tone(0.09, 0.55, Wave::Square, midiToHz(84), pluck(0.15, 0.002, 0.1), 0.3f);   // C6
    t.tone(0.09, 0.55, Wave::Sine, midiToHz(91), pluck(0.2, 0.002, 0.1), 0.3f);      // G6
    t.noise(0.09, 0.4, 53, constant(7000), pluck(0.1), 0.25f, true);
    return t.finish(kEffectPeak);
}

std::vector<float> finish() {
    Track t(1.4, false);
    const struct { double at, length; int note; } fanfare[] = {
        {0.0, 0.14, 72}, {0.15, 0.14, 76}, {0.30, 0.14, 79}, {0.45, 0.95, 84}};
    for (const auto& n : fanfare) {
        t.tone(n.at, n.length, Wave::Pulse25, midiToHz(n.note), Envelope{0.005, 0.4, 0.5, 0.2}, 0.3f);
        t.tone(n.at, n.length, Wave::Triangle, midiToHz(n.note - 12), Envelope{0.005, 0.5, 0.6, 0.2}, 0.5f);
    }
    t.tone(0.45, 0.95, Wave::Triangle, midiToHz(76), Envelope{0.01, 0.5, 0.5, 0.3}, 0.25f);
    t.tone(0.45, 0.95, Wave::Triangle, midiToHz(79), Envelope{0.01, 0.5, 0.5, 0.3}, 0.25f);
    return t.finish(kEffectPeak);
}

std::vector<float> gameover() {
    Track t(1.5, false);
    const struct { double at, length; int note; } phrase[] = {
        {0.0, 0.28, 67}, {0.3, 0.28, 64}, {0.6, 0.28, 60}, {0.9, 0.6, 55}};
    for (const auto& n : phrase) {
        t.tone(n.at, n.length, Wave::Triangle, midiToHz(n.note), Envelope{0.01, 0.5, 0.4, 0.12}, 0.6f);
        t.tone(n.at, n.length, Wave::Square, midiToHz(n.note), Envelope{0.01, 0.2, 0.2, 0.12}, 0.12f);
    }
    return t.finish(kEffectPeak);
}

std::vector<float> spring() {
    Track t(0.45, false);
    auto boing = [](double s) { return (220 + 500 * std::min(s / 0.3, 1.0)) * (1 + 0.12 * std::sin(6.2832 * 14 * s)); };
    t.tone(0, 0.45, Wave::Sine, boing, Envelope{0.003, 0.15, 0, 0.08}, 0.8f);
    t.tone(0, 0.45, Wave::Triangle, boing, Envelope{0.003, 0.08, 0, 0.08}, 0.3f);
    return t.finish(kEffectPeak);
}

std::vector<float> laser() {
    Track t(0.28, false);
    t.tone(0, 0.28, Wave::Square, sweep(1600, 260, 0.25), pluck(0.08), 0.45f);
    t.tone(0, 0.28, Wave::Saw, sweep(1610, 262, 0.25), pluck(0.06), 0.25f);
    return t.finish(kEffectPeak * 0.85f);
}

std::vector<float> warning() {
    Track t(0.7, false);
    for (int i = 0; i < 4; ++i) {
        const double hz = i % 2 == 0 ? 880.0 : 660.0;
        t.tone(i * 0.17, 0.14, Wave::Square, hz, Envelope{0.005, 0.1, 0.5, 0.02}, 0.2f);
        t.tone(i * 0.17, 0.14, Wave::Triangle, hz, Envelope{0.005, 0, 0, 0.02}, 0.5f);
    }
    return t.finish(kEffectPeak * 0.7f);
}

std::vector<float> squash() {
    // A soft thud with a short wet drop in pitch: a walker flattened underfoot.
    Track t(0.3, false);
    t.tone(0, 0.3, Wave::Sine, sweep(240, 55, 0.2), pluck(0.07, 0.002, 0.04), 0.9f);
    t.tone(0, 0.12, Wave::Square, sweep(700, 180, 0.1), pluck(0.03, 0.001), 0.2f);
    t.noise(0, 0.08, 91, constant(1200), pluck(0.02, 0.001), 0.5f);
    return t.finish(kEffectPeak);
}

std::vector<float> burst() {
    // A bright pop with a hiss that falls away: a flyer bursting on contact.
    Track t(0.4, false);
    t.noise(0, 0.4, 93, sweep(9000, 900, 0.35), Envelope{0.002, 0.08, 0, 0.05}, 1.0f);
    t.tone(0, 0.15, Wave::Triangle, sweep(900, 300, 0.12), pluck(0.04, 0.001), 0.5f);
    return t.finish(kEffectPeak);
}

std::vector<float> teleport() {
    Track t(0.6, false);
    auto rise = [](double s) { return 200 * std::pow(8.0, s / 0.55) * (1 + 0.05 * std::sin(6.2832 * 25 * s)); };
    t.tone(0, 0.6, Wave::Sine, rise, Envelope{0.05, 0, 0, 0.15}, 0.6f);
    t.tone(0, 0.6, Wave::Triangle, [rise](double s) { return rise(s) * 1.5; }, Envelope{0.05, 0, 0, 0.15}, 0.25f);
    t.noise(0, 0.6, 61, sweep(800, 8000, 0.6), Envelope{0.1, 0, 0, 0.2}, 0.2f);
    return t.finish(kEffectPeak);
}

std::vector<float> showup() {
    Track t(0.3, false);
    t.tone(0, 0.3, Wave::Sine, sweep(300, 1200, 0.12), pluck(0.07, 0.002, 0.05), 0.7f);
    t.noise(0, 0.2, 71, sweep(1500, 6000, 0.2), Envelope{0.03, 0.05, 0, 0.06}, 0.3f);
    return t.finish(kEffectPeak);
}

// A jump zone's launch: a quick rising whoosh over a bright tone.
std::vector<float> launch() {
    Track t(0.35, false);
    t.tone(0, 0.3, Wave::Sine, sweep(260, 980, 0.28), Envelope{0.01, 0.1, 0, 0.12}, 0.6f);
    t.noise(0, 0.32, 83, sweep(700, 6500, 0.3), Envelope{0.02, 0.08, 0, 0.12}, 0.3f);
    return t.finish(kEffectPeak);
}

std::vector<float> jetpack() {
    // One second of exhaust rumble; the track wraps, and the flutter repeats a whole number of times,
    // so the loop has no seam.
    constexpr double kLength = 1.0;
    Track t(kLength, true);
    const Envelope flat{0, 0, 0, 0};
    t.noise(0, kLength, 81, [](double s) { return 500 + 250 * std::sin(6.2832 * 6 * s); }, flat, 1.0f);
    t.noise(0, kLength, 82, constant(5000), flat, 0.12f, true);
    t.tone(0, kLength, Wave::Triangle, constant(55), flat, 0.25f);
    std::vector<float> samples = t.finish(kEffectPeak * 0.7f);
    // Noise does not repeat by itself: cross-fade the last 50 ms into the first 50 ms.
    const size_t fade = kSampleRate / 20;
    const size_t n = samples.size();
    for (size_t i = 0; i < fade; ++i) {
        const float w = static_cast<float>(i) / fade;
        samples[i] = samples[i] * w + samples[n - fade + i] * (1 - w);
    }
    samples.resize(n - fade);
    return samples;
}

// A looping tune of eight bars, four beats each: a bass on the chord's root (an octave up on the off
// beats), kick and snare, hats on the eighths, the chord as an arpeggio and a melody doubled an octave up.
struct Note {
    int bar;
    double beat, length;
    int note;
};
struct Song {
    double beat;             // seconds
    int roots[4];            // MIDI notes of the bass, one harmony per two bars
    int chords[4][3];        // the arpeggio's notes for each harmony
    std::vector<Note> melody;
    Wave lead = Wave::Triangle;
    Wave arpeggio = Wave::Pulse25;
    bool backbeat = true;    // kick and snare; without it only a soft kick on the first beat of a bar
};

std::vector<float> song(const Song& s) {
    constexpr int kBars = 8;
    const double kBeat = s.beat;
    Track t(kBars * 4 * kBeat, true);
    for (int bar = 0; bar < kBars; ++bar) {
        const int harmony = bar / 2;
        const double barStart = bar * 4 * kBeat;
        for (int beat = 0; beat < 4; ++beat) {
            const double at = barStart + beat * kBeat;
            const int bass = s.roots[harmony] + (beat % 2 == 1 ? 12 : 0);
            t.tone(at, kBeat * 0.9, Wave::Triangle, midiToHz(bass), Envelope{0.005, 0.25, 0.5, 0.05}, 0.5f);
            // Kick on 1 and 3, snare on 2 and 4, hats on every eighth.
            if (beat % 2 == 0) {
                if (s.backbeat || beat == 0) t.tone(at, 0.15, Wave::Sine, sweep(130, 45, 0.12), pluck(0.05, 0.001), 0.6f);
            } else if (s.backbeat) {
                t.noise(at, 0.12, 100 + bar * 4 + beat, constant(3000), pluck(0.04, 0.001), 0.25f);
            }
            for (int half = 0; half < 2; ++half) {
                t.noise(at + half * kBeat / 2, 0.03, 200 + bar * 8 + beat * 2 + half, constant(8000),
                        pluck(0.01, 0.001, 0.01), 0.08f, true);
            }
        }
        for (int step = 0; step < 8; ++step) {  // chord arpeggio in eighths
            const int note = s.chords[harmony][step % 3] + (step >= 6 ? 12 : 0);
            t.tone(barStart + step * kBeat / 2, kBeat / 2, s.arpeggio, midiToHz(note), pluck(0.1, 0.003, 0.03), 0.07f);
        }
    }
    for (const Note& n : s.melody) {
        const double at = (n.bar * 4 + n.beat) * kBeat;
        const double length = n.length * kBeat * 0.95;
        t.tone(at, length, s.lead, midiToHz(n.note), Envelope{0.01, 0.3, 0.6, 0.06}, 0.35f);
        t.tone(at, length, Wave::Sine, midiToHz(n.note + 12), Envelope{0.01, 0.15, 0.2, 0.06}, 0.08f);
    }
    return t.finish(kMusicPeak);
}

// The meadow: bright, over C, Am, F, G at 120 beats a minute (16 s).
std::vector<float> music() {
    return song({0.5, {48, 45, 41, 43}, {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}},
                 {
                     {0, 0, 1, 76}, {0, 1, 1, 79}, {0, 2, 1, 76}, {0, 3, 1, 72},
                     {1, 0, 1, 74}, {1, 1, 1, 76}, {1, 2, 2, 79},
                     {2, 0, 1, 81}, {2, 1, 1, 79}, {2, 2, 1, 76}, {2, 3, 1, 72},
                     {3, 0, 1, 74}, {3, 1, 1, 72}, {3, 2, 2, 69},
                     {4, 0, 1, 77}, {4, 1, 1, 81}, {4, 2, 1, 77}, {4, 3, 1, 72},
                     {5, 0, 1, 74}, {5, 1, 1, 77}, {5, 2, 1, 81}, {5, 3, 1, 79},
                     {6, 0, 1, 79}, {6, 1, 1, 77}, {6, 2, 1, 74}, {6, 3, 1, 71},
                     {7, 0, 1, 74}, {7, 1, 1, 79}, {7, 2, 2, 67},
                 }});
}

// The city at dusk: minor and steadier, over Am, F, C, G at 100 beats a minute (19.2 s), a square lead.
std::vector<float> musicCity() {
    return song({0.6, {45, 41, 48, 43}, {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}},
                 {
                     {0, 0, 1.5, 69}, {0, 1.5, 0.5, 72}, {0, 2, 2, 76},
                     {1, 0, 1, 74}, {1, 1, 1, 72}, {1, 2, 2, 69},
                     {2, 0, 1.5, 65}, {2, 1.5, 0.5, 69}, {2, 2, 2, 72},
                     {3, 0, 1, 74}, {3, 1, 1, 72}, {3, 2, 2, 69},
                     {4, 0, 1.5, 72}, {4, 1.5, 0.5, 76}, {4, 2, 2, 79},
                     {5, 0, 1, 76}, {5, 1, 1, 74}, {5, 2, 2, 72},
                     {6, 0, 1, 71}, {6, 1, 1, 74}, {6, 2, 1, 79}, {6, 3, 1, 77},
                     {7, 0, 2, 76}, {7, 2, 2, 71},
                 },
                 Wave::Square, Wave::Triangle});
}

// The desert: a slow swing in D with a flattened second, over Dm, Eb, Dm, C at 90 beats a minute
// (21.3 s), only a soft kick on each bar.
std::vector<float> musicDesert() {
    return song({2.0 / 3, {38, 39, 38, 36}, {{62, 65, 69}, {63, 67, 70}, {62, 65, 69}, {60, 64, 67}},
                 {
                     {0, 0, 2, 74}, {0, 2, 1, 75}, {0, 3, 1, 74},
                     {1, 0, 1, 72}, {1, 1, 1, 70}, {1, 2, 2, 69},
                     {2, 0, 1, 70}, {2, 1, 1, 72}, {2, 2, 2, 75},
                     {3, 0, 1, 74}, {3, 1, 1, 72}, {3, 2, 2, 70},
                     {4, 0, 2, 77}, {4, 2, 1, 75}, {4, 3, 1, 74},
                     {5, 0, 1, 75}, {5, 1, 1, 74}, {5, 2, 2, 72},
                     {6, 0, 1, 70}, {6, 1, 1, 69}, {6, 2, 1, 67}, {6, 3, 1, 69},
                     {7, 0, 4, 74},
                 },
                 Wave::Triangle, Wave::Pulse25, false});
}

using Recipe = std::vector<float> (*)();
struct Entry {
    Recipe make;
    bool loops;
};

const std::map<std::string, Entry>& recipes() {
    static const std::map<std::string, Entry> table = {
        {"jump", {jump, false}},         {"slide", {slide, false}},       {"footstep", {footstep, false}},
        {"hit", {hit, false}},           {"die", {die, false}},           {"coin", {coin, false}},
        {"heart", {heart, false}},       {"star", {star, false}},         {"click", {click, false}},
        {"purchase", {purchase, false}}, {"finish", {finish, false}},     {"gameover", {gameover, false}},
        {"spring", {spring, false}},     {"laser", {laser, false}},       {"warning", {warning, false}},
        {"teleport", {teleport, false}}, {"showup", {showup, false}},     {"jetpack", {jetpack, true}},
        {"squash", {squash, false}},     {"burst", {burst, false}},       {"launch", {launch, false}},
        {"music", {music, true}},       {"music_city", {musicCity, true}}, {"music_desert", {musicDesert, true}},
    };
    return table;
}

}  // namespace

const std::vector<std::string>& soundNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& [name, entry] : recipes()) out.push_back(name);
        return out;
    }();
    return names;
}

Sound synthesize(const std::string& name) {
    const auto it = recipes().find(name);
    if (it == recipes().end()) return Sound{name, false, {}};
    return Sound{name, it->second.loops, it->second.make()};
}

}  // namespace leaprun::synth
