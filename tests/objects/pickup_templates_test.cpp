/*
 * Builds one small level out of the shipped templates and lets the character run through a coin, a
 * heart, a star and a jetpack. Once the scene is built, a pointer press starts the game and from
 * then on only frames are run. The checks then read the results of that one run: the saved values,
 * the menu flag, the objects left in the world and the order of the sounds.
 */
#include <gtest/gtest.h>

#include "level/level_fixture.h"
#include "level/menu_manager.h"
#include "objects/item_coin.h"
#include "objects/item_heart.h"
#include "objects/item_jetpack.h"
#include "objects/item_star.h"
#include "platform/scene/scene_loader.h"

namespace leaprun::test {
namespace {

using PickupTemplates = LevelFixture;

// The shipped templates, placed on a flat run in front of the default character: running through
// them collects each once, through the real trigger volumes and the character's contact handling.
TEST_F(PickupTemplates, TheShippedPickupsAreCollectedByARunningCharacter) {
    SceneLoader loader{LEAPRUN_CONTENT_DIR};
    loader.loadProject(world);
    // The ground box is 60 wide around x = 20 and 1 high around y = -0.5, so it spans x from -10
    // to 50 with its top at y = 0. The pickups stand 2 units apart along it, which fixes the order
    // they are met in.
    const std::string scene = R"({ "objects": [
        { "template": "templates/level/game_manager.json" },
        { "template": "templates/level/sound_manager.json" },
        { "template": "templates/level/character_holder.json" },
        { "name": "Menu", "components": [ { "type": "MenuManager" } ] },
        { "name": "Ground", "layer": "Ground", "position": [20, -0.5, 0],
          "components": [ { "type": "BoxCollider", "size": [60, 1, 4] } ] },
        { "name": "Placed", "template": "templates/characters/runner.json" },
        { "name": "Coin", "template": "templates/pickups/coin.json", "position": [3, 1, 0],
          "set": { "ItemCoin.amount": 5 } },
        { "name": "Heart", "template": "templates/pickups/heart.json", "position": [5, 1, 0] },
        { "name": "Star", "template": "templates/pickups/star.json", "position": [7, 1, 0],
          "set": { "ItemStar.ID": 3 } },
        { "name": "Jetpack", "template": "templates/pickups/jetpack.json", "position": [9, 1, 0] } ] })";
    world.adopt(loader.buildFromText(world, scene, "scenes/Pickup run.json"));
    // Set before the first frame, since a star looks up its record for this level when it starts.
    GlobalValue::levelPlaying = 2;
    auto* sound = SoundManager::Instance.get();
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(sound->musicsGame && sound->soundClick && sound->soundGameover && sound->soundGamefinish);
    ASSERT_NE(CharacterHolder::Instance.get(), nullptr);
    ASSERT_EQ(CharacterHolder::Instance->Characters.size(), 6u);

    GameManager* game = GameManager::Instance.get();
    frames(30);
    world.input().queue({InputEvent::Kind::PointerDown, Key::Unknown, {10, 10}, 1});
    frames(1);
    world.input().queue({InputEvent::Kind::PointerUp, Key::Unknown, {10, 10}, 1});
    // The release is still queued here: the press alone has to start the game.
    ASSERT_EQ(game->gameState, GameState::Playing);
    frames(150);  // about 2.5 s at up to 5 units/s: past the jetpack at x = 9

    PlayerController* player = game->Player();
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(player->isDead);
    EXPECT_GT(player->position().x, 9.5f);
    // 100 coins to start with plus the 5 set on the coin; below, 5 lives plus 1 from the heart.
    EXPECT_EQ(GlobalValue::SavedCoins(), 105);
    EXPECT_EQ(GlobalValue::SavedLive(), 6);
    EXPECT_TRUE(GlobalValue::IsScrollLevelAte(3, 2));
    EXPECT_TRUE(MenuManager::Instance->isCollectStar3);
    EXPECT_TRUE(player->isUsingJetpack);
    EXPECT_EQ(world.find("Coin"), nullptr);
    EXPECT_EQ(world.find("Heart"), nullptr);
    EXPECT_EQ(world.find("Star"), nullptr);
    // The jetpack is switched off rather than destroyed, so the search has to include inactive
    // objects.
    GameObject* jetpack = world.find("Jetpack", true);
    ASSERT_NE(jetpack, nullptr);
    EXPECT_FALSE(jetpack->activeSelf());
    // Footsteps depend on the run's pace, so they are left out; the exact list also rules out a
    // pickup sounding twice.
    std::vector<std::string> heard;
    for (const AudioEvent& e : audioEvents(AudioEvent::Kind::OneShot))
        if (e.clip != "sounds/footstep.wav") heard.push_back(e.clip);
    EXPECT_EQ(heard, (std::vector<std::string>{"sounds/coin.wav", "sounds/heart.wav", "sounds/star.wav",
                                               "sounds/jetpack.wav"}));
}

}  // namespace
}  // namespace leaprun::test
