/*
 * Tests the coin, heart and star pickups by calling OnContactPlayer directly, so no character or
 * collider takes part. Each test places items, touches them and checks saved values, menu flags,
 * sounds or effect copies at once; a further frame then carries out the removal. Stars also get a
 * frame after placing, in which they check whether they were collected before.
 */
#include <gtest/gtest.h>

#include "level/level_fixture.h"
#include "level/menu_manager.h"
#include "objects/item_coin.h"
#include "objects/item_heart.h"
#include "objects/item_star.h"

namespace leaprun::test {
namespace {

using Kind = AudioEvent::Kind;

class PickupTest : public LevelFixture {
protected:
    PickupTest() {
        world.createObject("Sound")->addComponent<SoundManager>();
        // Not itself found by effects(), so a count of 0 means no copy was made.
        fx = world.createPrototype("Sparkle");
    }
    // A pickup turned and placed away from the origin, so a copy at "its position, no rotation" shows.
    template <class T>
    T* place(const char* name, Vec3 at = {4, 2, 0}) {
        GameObject* o = world.createObject(name);
        o->setPosition(at);
        o->setRotation(Quat::euler(0, 90, 0));
        return o->addComponent<T>();
    }
    std::vector<GameObject*> effects() {
        std::vector<GameObject*> out;
        world.forEachObject(true, [&](GameObject* o) {
            if (o->name() == "Sparkle") out.push_back(o);
            return true;
        });
        return out;
    }
    GameObject* fx = nullptr;
};

// A table over the two counting pickups: the same six steps on a different stored value.
TEST_F(PickupTest, CoinsAndHeartsAddTheirAmountOnceEvenWhenTouchedTwiceInAFrame) {
    struct Case {
        const char* name;
        int amount;
        bool withFx;
        int (*stored)();
        int start;
    };
    // The start value is what the getter gives with empty prefs. The negative amount must come off
    // in full, 100 - 7 = 93, and the heart worth 0 must still sound and vanish.
    const Case cases[] = {
        {"coin", 1, true, GlobalValue::SavedCoins, 100},
        {"coin", -7, false, GlobalValue::SavedCoins, 100},
        {"heart", 2, true, GlobalValue::SavedLive, 5},
        {"heart", 0, false, GlobalValue::SavedLive, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " amount " + std::to_string(c.amount));
        // Without this the second coin case would begin at 101, and its sound count would include
        // the first case's.
        prefs.deleteAll();
        audio().clearEvents();
        TriggerEvent* item = nullptr;
        if (std::string(c.name) == "coin") {
            auto* coin = place<ItemCoin>("Coin");
            coin->amount = c.amount;
            coin->sound = clip("coin");
            if (c.withFx) coin->collectedFX = fx;
            item = coin;
        } else {
            auto* heart = place<ItemHeart>("Heart");
            heart->amount = c.amount;
            heart->sound = clip("coin");
            if (c.withFx) heart->collectedFX = fx;
            item = heart;
        }
        // Tells whether the object still exists after the frame, when the item pointer can no
        // longer be used.
        Ref<GameObject> object = item->gameObject();
        item->OnContactPlayer();
        item->OnContactPlayer();  // the volume is still there until the end of the frame
        EXPECT_EQ(c.stored(), c.start + c.amount);
        EXPECT_EQ(audioEvents(Kind::OneShot).size(), 1u);
        ASSERT_EQ(effects().size(), c.withFx ? 1u : 0u);
        if (c.withFx) {
            EXPECT_TRUE(approxEqual(effects()[0]->position(), {4, 2, 0}));
            EXPECT_EQ(effects()[0]->rotation(), Quat::identity());
            // Removed so that the next case counts its own copies only.
            world.destroy(effects()[0]);
        }
        EXPECT_TRUE(object->isDestroying());
        frames(1);
        EXPECT_FALSE(object) << "collected items are removed";
    }
}

TEST_F(PickupTest, StarsAreRecordedForTheNumberedLevelAndMarkedOnTheMenu) {
    auto* menu = world.createObject("Menu")->addComponent<MenuManager>();
    GlobalValue::levelPlaying = 3;
    auto* star = place<ItemStar>("Star");
    star->ID = 2;
    star->sound = clip("star");
    star->collectedFX = fx;
    frames(1);
    ASSERT_TRUE(star->isActiveAndEnabled()) << "not collected before";

    star->OnContactPlayer();
    star->OnContactPlayer();
    EXPECT_TRUE(GlobalValue::IsScrollLevelAte(2, 3));
    EXPECT_TRUE(menu->isCollectStar2);
    EXPECT_FALSE(menu->isCollectStar1 || menu->isCollectStar3);
    EXPECT_EQ(audioEvents(Kind::OneShot).size(), 1u);
    EXPECT_EQ(effects().size(), 1u);
    frames(1);
    EXPECT_EQ(world.find("Star"), nullptr);

    // The next run of the level: the recorded star is gone from its first frame and shown on the HUD.
    auto* again = place<ItemStar>("Star");
    again->ID = 2;
    // Cleared so that only the start of the new star can set it again.
    menu->isCollectStar2 = false;
    // The record is checked in the first frame, not when the component is added, so the star is
    // still there now.
    EXPECT_NE(world.find("Star"), nullptr);
    frames(1);
    EXPECT_EQ(world.find("Star"), nullptr);
    EXPECT_TRUE(menu->isCollectStar2);
    EXPECT_EQ(audioEvents(Kind::OneShot).size(), 1u) << "removal at start is silent";
}

TEST_F(PickupTest, StarsOfTheSpecialLevelAndOddIdsAreShownButNotKept) {
    auto* menu = world.createObject("Menu")->addComponent<MenuManager>();
    auto* special = place<ItemStar>("Special");
    special->ID = 1;
    auto* odd = place<ItemStar>("Odd");
    odd->ID = 7;
    frames(1);

    special->OnContactPlayer();  // levelPlaying is -1
    EXPECT_TRUE(menu->isCollectStar1);
    // The key reads as level -1 followed by ID 1.
    EXPECT_FALSE(prefs.hasKey("ATE-11")) << "nothing is stored for the special level";

    // Changed after both stars were placed and had their first frame: the level that counts is the
    // one at the moment of contact, so the odd star is stored under 5.
    GlobalValue::levelPlaying = 5;
    odd->OnContactPlayer();
    EXPECT_TRUE(GlobalValue::IsScrollLevelAte(7, 5)) << "stored under its ID";
    // Star 1 is left out because the special star has already set it.
    EXPECT_FALSE(menu->isCollectStar2 || menu->isCollectStar3) << "the HUD has no slot for it";
    frames(1);
    EXPECT_EQ(world.find("Special"), nullptr);
    EXPECT_EQ(world.find("Odd"), nullptr);

    // Without a menu in the scene the star still goes, and the log says what was skipped.
    world.destroy(menu->gameObject());
    // Lets the menu's removal finish before the next star is placed.
    frames(1);
    auto* lone = place<ItemStar>("Lone");
    frames(1);
    lone->OnContactPlayer();
    EXPECT_TRUE(log.contains("ItemStar: no MenuManager, CollectStar skipped"));
    frames(1);
    EXPECT_EQ(world.find("Lone"), nullptr);
}

}  // namespace
}  // namespace leaprun::test
