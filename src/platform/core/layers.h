#pragma once
// The 32 physics/render layers and their names, shared by the whole process. Content names them in
// content/layers.json; masks are sets of layers, written in content as lists of layer names.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace leaprun {

struct LayerMask {
    uint32_t bits = 0;
    constexpr LayerMask() = default;
    constexpr explicit LayerMask(uint32_t b) : bits(b) {}
    static constexpr LayerMask everything() { return LayerMask(0xffffffffu); }
    constexpr bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    constexpr bool operator==(const LayerMask&) const = default;
    constexpr LayerMask operator|(LayerMask o) const { return LayerMask(bits | o.bits); }
    constexpr bool empty() const { return bits == 0; }
};

class Layers {
public:
    static constexpr int kCount = 32;
    // -1 for a name no layer has.
    static int nameToLayer(std::string_view name);
    static const std::string& layerToName(int layer);  // empty for an unnamed layer
    static void setName(int layer, std::string name);
    static void reset();  // only "Default" on layer 0
    static LayerMask mask(std::initializer_list<std::string_view> names);  // unknown names are skipped
    static std::vector<std::string> names();  // the named layers, in layer order
    static std::vector<std::string> maskNames(LayerMask mask);

private:
    static std::array<std::string, kCount>& table();
};

}  // namespace leaprun
