/*
 * Keeps one process-wide table of 32 layer names and converts between names, indices and bit
 * masks, with an empty string marking an unnamed layer.
 */
#include "platform/core/layers.h"

namespace leaprun {

std::array<std::string, Layers::kCount>& Layers::table() {
    // Built on first use, so it is ready even for calls made during static initialization.
    static std::array<std::string, kCount> names = [] {
        std::array<std::string, kCount> n;
        n[0] = "Default";
        return n;
    }();
    return names;
}

int Layers::nameToLayer(std::string_view name) {
    // Without this, an empty name would match the first unnamed layer.
    if (name.empty()) return -1;
    auto& t = table();
    for (int i = 0; i < kCount; ++i)
        if (t[i] == name) return i;
    return -1;
}

// The reference points into the table, so a later setName or reset changes the text it shows.
const std::string& Layers::layerToName(int layer) {
    static const std::string none;
    if (layer < 0 || layer >= kCount) return none;
    return table()[layer];
}

void Layers::setName(int layer, std::string name) {
    if (layer >= 0 && layer < kCount) table()[layer] = std::move(name);
}

void Layers::reset() {
    auto& t = table();
    for (auto& n : t) n.clear();
    t[0] = "Default";
}

LayerMask Layers::mask(std::initializer_list<std::string_view> names) {
    LayerMask m;
    for (std::string_view n : names) {
        int l = nameToLayer(n);
        if (l >= 0) m.bits |= 1u << l;
    }
    return m;
}

std::vector<std::string> Layers::names() {
    std::vector<std::string> out;
    for (const auto& n : table())
        if (!n.empty()) out.push_back(n);
    return out;
}

std::vector<std::string> Layers::maskNames(LayerMask mask) {
    std::vector<std::string> out;
    // An unnamed layer appears as its number: bits 0 and 5 after reset give "Default" and "5".
    for (int i = 0; i < kCount; ++i)
        if (mask.contains(i)) out.push_back(table()[i].empty() ? std::to_string(i) : table()[i]);
    return out;
}

}  // namespace leaprun
