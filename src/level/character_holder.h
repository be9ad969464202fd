#pragma once
// Carries the playable character templates from scene to scene and answers which one the player picked.
// The first holder created stays for the whole run; a copy brought in by a later scene load removes
// itself.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref_field.h"
#include "player/player_controller.h"

namespace leaprun {

class CharacterHolder final : public Behaviour {
public:
    static inline Ref<CharacterHolder> Instance;
    // Character templates; the first is the default (picked while ChooseCharacterID is 0).
    std::vector<Ref<PlayerController>> Characters;
    // Every pick of the run (each level start and each continue); the in-level menu reads and resets it.
    static inline int dieTimes = 0;

    template <class V>
    void visit(V& v) {
        v("Characters", Characters);
    }

    void onCreate() override;

    // The template object to copy for the picked character, or null when no template has its ID.
    GameObject* GetPickedCharacter();
};

}  // namespace leaprun
