#include <gtest/gtest.h>

#include "host/ad_manager.h"
#include "level/character_holder.h"
#include "level/game_manager.h"
#include "level/global_value.h"
#include "level/menu_manager.h"
#include "level/sound_manager.h"
#include "platform/core/world.h"
#include "player/camera_follow.h"
#include "player/controller_input.h"

namespace leaprun {
namespace {

// A component on an inactive object: never created, so it publishes nothing itself.
template <class T>
T* unborn(World& world, GameObject* shelf) {
    return world.createObject("Singleton", shelf)->addComponent<T>();
}

// What one run of the game leaves in its statics is gone when its world ends, so the next run (the
// next test) starts as the application does.
TEST(RunStatics, TheGameWideStaticsStartOverWhenTheWorldEnds) {
    {
        World world;
        GameObject* shelf = world.createObject("Shelf");
        shelf->setActive(false);
        GameManager::Instance = unborn<GameManager>(world, shelf);
        MenuManager::Instance = unborn<MenuManager>(world, shelf);
        SoundManager::Instance = unborn<SoundManager>(world, shelf);
        CharacterHolder::Instance = unborn<CharacterHolder>(world, shelf);
        CameraFollow::Instance = unborn<CameraFollow>(world, shelf);
        ControllerInput::Instance = unborn<ControllerInput>(world, shelf);
        ADManager::_instance = unborn<ADManager>(world, shelf);
        GlobalValue::characterTemplate = shelf;
        GlobalValue::levelPlaying = 3;
        GlobalValue::isSound = false;
        GlobalValue::isMusic = false;
        CharacterHolder::dieTimes = 2;
        ADManager::checkIsOppo = true;
        GameManager::playerRebornEvent.add([] {});
    }
    // Empty handles, not just ones whose object has gone.
    for (uint32_t slot : {GameManager::Instance.slot(), MenuManager::Instance.slot(), SoundManager::Instance.slot(),
                          CharacterHolder::Instance.slot(), CameraFollow::Instance.slot(),
                          ControllerInput::Instance.slot(), ADManager::_instance.slot(),
                          GlobalValue::characterTemplate.slot()})
        EXPECT_EQ(slot, 0u);
    EXPECT_EQ(GlobalValue::levelPlaying, -1);
    EXPECT_TRUE(GlobalValue::isSound);
    EXPECT_TRUE(GlobalValue::isMusic);
    EXPECT_EQ(CharacterHolder::dieTimes, 0);
    EXPECT_FALSE(ADManager::checkIsOppo);
    EXPECT_TRUE(GameManager::playerRebornEvent.empty());
}

}  // namespace
}  // namespace leaprun
