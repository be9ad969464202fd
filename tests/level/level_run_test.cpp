/*
 * Plays one run from spawn to death and back, using the shipped templates in a scene written
 * inline. Control passes from the character holder, which supplies the chosen character, to the
 * game manager, which holds the checkpoint and the state, and then to the menu, which makes the
 * offer and carries out the continue. The steps depend on each other, so the order of the frame
 * counts matters.
 */
#include <gtest/gtest.h>

#include "level/level_fixture.h"
#include "level/menu_manager.h"
#include "platform/scene/scene_loader.h"

namespace leaprun::test {
namespace {

using LevelRun = LevelFixture;

// A whole run with the shipped character: its first frame records the ground below the spawn as the
// checkpoint, a death zone kills it, the continue offer follows a second later, and the menu's
// continue brings a new character back at the checkpoint, waiting for the next touch.
TEST_F(LevelRun, DeathContinueOfferAndRebirthAtTheCheckpoint) {
    SceneLoader loader{LEAPRUN_CONTENT_DIR};
    loader.loadProject(world);
    // The ground box is 1 high and centred at y -0.5, so its top is y 0. The pit is 0.5 wide
    // around x 6, so its near side is at 5.75, ahead of the spawn at x 1.
    const std::string scene = R"({ "objects": [
        { "template": "templates/level/character_holder.json" },
        { "template": "templates/level/game_manager.json" },
        { "template": "templates/level/sound_manager.json" },
        { "name": "Menu", "components": [ { "type": "MenuManager", "uI": "HUD", "askForContinue": "Continue" } ] },
        { "name": "HUD" },
        { "name": "Continue", "active": false },
        { "name": "Ground", "layer": "Ground", "position": [20, -0.5, 0],
          "components": [ { "type": "BoxCollider", "size": [60, 1, 4] } ] },
        { "name": "Pit", "tag": "Deadzone", "position": [6, 1, 0],
          "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [0.5, 2, 2] } ] },
        { "name": "Placed", "template": "templates/characters/runner.json", "position": [1, 0.5, 0] } ] })";
    GlobalValue::SavedLive(1);
    // Stored before the scene is adopted so that the first placement already uses it: the scene
    // places the runner, yet the player is expected to have ID 2.
    GlobalValue::ChooseCharacterID(2);  // the sprinter
    world.adopt(loader.buildFromText(world, scene, "scenes/Death run.json"));
    std::vector<int> reborn;
    GameObject* guard = world.createObject("Rebirth listener");
    GameManager::playerRebornEvent.add(Ref<GameObject>(guard), [&] { reborn.push_back(1); });

    GameManager* game = GameManager::Instance.get();
    frames(1);
    EXPECT_NEAR(game->checkPoint.x, 1, 1e-4);
    // The spawn is at y 0.5, so a checkpoint copied from it without looking for the ground would
    // fail.
    EXPECT_NEAR(game->checkPoint.y, 0, 1e-4) << "the ground below the spawn point";
    frames(30);
    world.input().queue({InputEvent::Kind::PointerDown, Key::Unknown, {10, 10}, 1});
    frames(1);
    world.input().queue({InputEvent::Kind::PointerUp, Key::Unknown, {10, 10}, 1});
    // The limit of 240 frames, four seconds, ends the loop if the character misses the pit.
    for (int i = 0; i < 240 && game->gameState != GameState::GameOver; ++i) frames(1);
    ASSERT_EQ(game->gameState, GameState::GameOver);
    PlayerController* dead = game->Player();
    ASSERT_NE(dead, nullptr);
    EXPECT_TRUE(dead->isDead);
    EXPECT_EQ(dead->playerID, 2);

    // 55 frames stay under the 60 of a second and the next 10 pass it. The popup exists but is
    // inactive until then, and find does not return inactive objects.
    frames(55);
    EXPECT_FALSE(world.find("Continue")) << "the offer waits a second";
    frames(10);
    ASSERT_NE(world.find("Continue"), nullptr);
    EXPECT_EQ(world.find("HUD"), nullptr);

    // Taken while the old character still exists; the handle turns false once that object is
    // destroyed, which a raw pointer could not show.
    Ref<GameObject> old = dead->gameObject();
    MenuManager::Instance->Continue();
    EXPECT_EQ(reborn.size(), 1u);
    EXPECT_NE(world.find("HUD"), nullptr);
    EXPECT_EQ(world.find("Continue"), nullptr);
    EXPECT_EQ(game->gameState, GameState::Waiting);
    frames(30);
    EXPECT_FALSE(old);
    PlayerController* player = game->Player();
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(player->isDead);
    EXPECT_FALSE(player->isPlaying);
    EXPECT_EQ(player->playerID, 2);
    EXPECT_NEAR(player->position().x, 1, 1e-3) << "standing at the checkpoint";
    EXPECT_NEAR(player->position().y, 0, 0.1f);
    EXPECT_EQ(world.findObjectsOfType<PlayerController>().size(), 1u);
    EXPECT_EQ(GlobalValue::SavedLive(), 1) << "the menu's continue spends no life; the popup does";
}

}  // namespace
}  // namespace leaprun::test
