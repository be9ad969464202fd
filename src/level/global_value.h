#pragma once
// Values that outlive a scene: a few static switches kept in memory for the run of the application, and
// accessors over the preference store. Nothing read from the store is cached, so a value written by one
// part of the game is what every other part reads next; every write goes to the store at once.
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace leaprun {

class GlobalValue final : public Behaviour {
public:
    // Number of the level being played; -1 when no numbered level is (home, the test-feature level).
    static inline int levelPlaying = -1;
    // Sound-effect and music switches; not stored, so every start of the application has both on.
    static inline bool isSound = true;
    static inline bool isMusic = true;
    // Preference key of the character card picked last.
    static inline std::string ChoosenCharacterID = "choosenCharacterID";
    // Declared for content that names them; nothing reads them.
    static inline std::string Character = "Character";
    static inline std::string ChoosenCharacterInstanceID = "ChoosenCharacterInstanceID";
    static inline Ref<GameObject> characterTemplate;

    template <class V>
    void visit(V&) {}

    // Coin balance ("SavedCoins", 100 on a fresh install).
    static int SavedCoins();
    static void SavedCoins(int value);
    // Lives ("SavedLive", 5).
    static int SavedLive();
    static void SavedLive(int value);
    // Highest unlocked level ("LevelHighest", 1).
    static int LevelHighest();
    static void LevelHighest(int value);
    // playerID of the picked character ("ChooseCharacterID", 0 = the holder's first template).
    static int ChooseCharacterID();
    static void ChooseCharacterID(int value);

    // Star bigStar of a level: key "ATE" + level + bigStar (note the reversed order).
    static void SetScrollLevelAte(int bigStar, int level);
    static bool IsScrollLevelAte(int bigStar, int level);
    // Character card ID: key "UnlockChar" + ID.
    static void UnlockChar(int ID);
    static bool IsCharUnlocked(int ID);

    static std::string starKey(int bigStar, int level);
    static std::string unlockKey(int ID);
};

}  // namespace leaprun
