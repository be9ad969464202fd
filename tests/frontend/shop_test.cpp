/*
 * Buys from the rows of the shop and checks the saved coins and lives, the purchase sound and the
 * texts on screen. A row's ShopItemUI holds its price and reward, and its Buy button is what the
 * tests tap. Coin purchases need only the tap, while the free row pays after the host reports a
 * completed video.
 */
#include <gtest/gtest.h>

#include "frontend/home_fixture.h"
#include "frontend/main_menu_shop_items.h"

namespace leaprun::test {
namespace {

class ShopTest : public HomeFixture {
protected:
    void openShop() {
        openHome();
        click("Home/Shop");
        frames(1);
    }
    ShopItemUI& item(const char* row) const { return *ui(std::string("Shop/Card/") + row)->getComponent<ShopItemUI>(); }
    std::string buy(const char* row) const { return std::string("Shop/Card/") + row + "/Buy"; }
};

TEST_F(ShopTest, ALivesItemSellsForItsPriceWithTheFractionNotCharged) {
    // Each case starts with 100 coins and 5 lives. Only whole coins are charged: a price of 99.5
    // takes 99 and leaves 1, and 2.5 takes 2 and leaves 98. A price of 101 is more than the player
    // has, so nothing changes.
    struct Case {
        float price;
        int coinsLeft, livesAdded;
        const char* priceText;
    } cases[] = {{100, 0, 100, "100"}, {101, 100, 0, "101"}, {99.5f, 1, 100, "99.5"}, {2.5f, 98, 100, "2.5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        // Emptying the store brings back the starting coins and lives, so purchases do not add up
        // over the cases.
        prefs.deleteAll();
        openShop();
        ShopItemUI& lives = item("Lives5");
        lives.price = c.price;
        lives.rewarded = 100;
        const size_t sounds = heard("sounds/purchase.wav");
        // Lets the row rewrite its label and amount from the price and reward set above.
        frames(1);
        EXPECT_EQ(text(buy("Lives5") + "/Label"), c.priceText);
        EXPECT_EQ(text("Shop/Card/Lives5/Amount"), "+100");
        click(buy("Lives5"));
        frames(1);
        EXPECT_EQ(GlobalValue::SavedCoins(), c.coinsLeft);
        EXPECT_EQ(GlobalValue::SavedLive(), 5 + c.livesAdded);
        EXPECT_EQ(heard("sounds/purchase.wav"), sounds + (c.livesAdded ? 1 : 0));
        // The counters read the store in the frame of the purchase.
        EXPECT_EQ(text("Shop/Card/Coins/Counter"), "x" + std::to_string(c.coinsLeft));
        EXPECT_EQ(text("Shop/Card/Lives/Counter"), "x" + std::to_string(5 + c.livesAdded));
        EXPECT_EQ(text("Home/Coins/Counter"), "x" + std::to_string(c.coinsLeft));
    }
}

TEST_F(ShopTest, TheFreeItemPaysItsCoinsOncePerCompletedVideo) {
    openShop();
    EXPECT_EQ(text(buy("FreeCoins") + "/Label"), "FREE");
    EXPECT_EQ(text("Shop/Card/FreeCoins/Amount"), "+100");
    for (const char* result : {"onVideoFailed", "onVideoClose"}) {
        click(buy("FreeCoins"));
        hostSays(result);
        EXPECT_EQ(GlobalValue::SavedCoins(), 100) << result;
    }
    click(buy("FreeCoins"));
    // Two unsuccessful videos and this one; the record is not cleared between them.
    EXPECT_EQ(host.count("showVideo"), 3u);
    hostSays("onVideoComplete");
    EXPECT_EQ(GlobalValue::SavedCoins(), 200);
    EXPECT_EQ(text("Shop/Card/Coins/Counter"), "x200");
    hostSays("onVideoComplete");  // the same video reported again
    // The first report used up the reward, so the repeat adds nothing.
    EXPECT_EQ(GlobalValue::SavedCoins(), 200);
    EXPECT_EQ(GlobalValue::SavedLive(), 5);
}

TEST_F(ShopTest, TheQuickBuyGivesOneLifeForItsPrice) {
    // 60 coins pay for one life at 50 and leave 10, too few for a second.
    GlobalValue::SavedCoins(60);
    openShop();
    EXPECT_EQ(text(buy("Life") + "/Label"), "50");
    EXPECT_EQ(text("Shop/Card/Life/Amount"), "+1") << "the row says what it gives";
    click(buy("Life"));
    frames(1);
    EXPECT_EQ(GlobalValue::SavedCoins(), 10);
    EXPECT_EQ(GlobalValue::SavedLive(), 6);
    EXPECT_EQ(heard("sounds/purchase.wav"), 1u);
    click(buy("Life"));  // 10 coins are too few
    frames(1);
    EXPECT_EQ(GlobalValue::SavedCoins(), 10);
    EXPECT_EQ(GlobalValue::SavedLive(), 6);
    EXPECT_EQ(text("Shop/Card/Life/Amount"), "+1") << "a none item keeps its texts";
}

}  // namespace
}  // namespace leaprun::test
