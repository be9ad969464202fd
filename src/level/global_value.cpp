/*
 * Typed accessors over the preference store, each pairing a key with the value a read gives while
 * nothing is stored. Collected stars and unlocked characters are flags under keys built from
 * numbers. The static fields are registered here so that they go back to their start values when
 * the world ends.
 */
#include "level/global_value.h"

#include "platform/core/component_type.h"
#include "platform/core/static_fields.h"
#include "platform/prefs/preference_store.h"

namespace leaprun {

LEAPRUN_COMPONENT(GlobalValue);

// Shown in the runner's dump and settable with --set, as the front end would set them.
LEAPRUN_STATIC_FIELD(GlobalValue, levelPlaying);
LEAPRUN_STATIC_FIELD(GlobalValue, isSound);
LEAPRUN_STATIC_FIELD(GlobalValue, isMusic);
// Not shown, but back to their start values with the ones above when the world ends.
LEAPRUN_STATIC_RESET(GlobalValue, ChoosenCharacterID);
LEAPRUN_STATIC_RESET(GlobalValue, Character);
LEAPRUN_STATIC_RESET(GlobalValue, ChoosenCharacterInstanceID);
LEAPRUN_STATIC_RESET(GlobalValue, characterTemplate);

namespace {
constexpr const char* kSavedCoins = "SavedCoins";
constexpr const char* kSavedLive = "SavedLive";
constexpr const char* kLevelHighest = "LevelHighest";
constexpr const char* kChooseCharacterID = "ChooseCharacterID";

// The store is fetched through current() on each call and not held, so reads and writes go to
// whichever store is current at that moment.
int read(const std::string& key, int defaultValue) { return PreferenceStore::current().getInt(key, defaultValue); }
void write(const std::string& key, int value) { PreferenceStore::current().setInt(key, value); }
}  // namespace

int GlobalValue::SavedCoins() { return read(kSavedCoins, 100); }
// The setters here store the value as given, without clamping; its range is up to the caller.
void GlobalValue::SavedCoins(int value) { write(kSavedCoins, value); }
int GlobalValue::SavedLive() { return read(kSavedLive, 5); }
void GlobalValue::SavedLive(int value) { write(kSavedLive, value); }
int GlobalValue::LevelHighest() { return read(kLevelHighest, 1); }
void GlobalValue::LevelHighest(int value) { write(kLevelHighest, value); }
int GlobalValue::ChooseCharacterID() { return read(kChooseCharacterID, 0); }
void GlobalValue::ChooseCharacterID(int value) { write(kChooseCharacterID, value); }

// Star 2 of level 12 gives "ATE122". There is no separator, so keys stay distinct as long as
// bigStar is a single digit.
std::string GlobalValue::starKey(int bigStar, int level) {
    return "ATE" + std::to_string(level) + std::to_string(bigStar);
}
std::string GlobalValue::unlockKey(int ID) { return "UnlockChar" + std::to_string(ID); }

void GlobalValue::SetScrollLevelAte(int bigStar, int level) { write(starKey(bigStar, level), 1); }
// A missing key reads as 0, so a star never written counts as not collected.
bool GlobalValue::IsScrollLevelAte(int bigStar, int level) { return read(starKey(bigStar, level), 0) == 1; }
void GlobalValue::UnlockChar(int ID) { write(unlockKey(ID), 1); }
bool GlobalValue::IsCharUnlocked(int ID) { return read(unlockKey(ID), 0) == 1; }

}  // namespace leaprun
