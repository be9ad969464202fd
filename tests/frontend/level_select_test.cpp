/*
 * Checks the grid of level tiles: which ones appear, how each looks for the stored progress, and
 * what a tap does. Progress has to be written to GlobalValue before openLevels(), since the tiles
 * do not look at the store again within a test. Tiles are found by their names, "1" to "24", under
 * the grid.
 */
#include <gtest/gtest.h>

#include "frontend/home_fixture.h"

namespace leaprun::test {
namespace {

class LevelSelectTest : public HomeFixture {
protected:
    // Opens the level select, whose tiles read the store at their first frame.
    void openLevels() {
        openHome();
        click("Home/Levels");
        // The tiles become active only with the tap above, so they need one more frame before
        // their look can be checked.
        frames(1);
    }
    std::string tile(int n) const { return "LevelSelect/Card/Grid/" + std::to_string(n); }
    bool tileShows(int n, const std::string& part) const { return shown(tile(n) + "/" + part); }
};

TEST_F(LevelSelectTest, TilesAreNumberedByOrderAndOnlyLevelsWithASceneAreOffered) {
    openLevels();
    GameObject* grid = ui("LevelSelect/Card/Grid");
    ASSERT_EQ(grid->children().size(), 24u);
    for (int n = 1; n <= 24; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(grid->children()[static_cast<size_t>(n - 1)]->name(), std::to_string(n));
        EXPECT_EQ(shown(tile(n)), n <= 6) << "the fixture has scenes for levels 1 to 6";
    }
}

TEST_F(LevelSelectTest, LocksBackgroundsAndStarsFollowTheStore) {
    enum Look { Newest, Open, Locked };
    struct Case {
        const char* label;
        int highest;
        std::vector<Look> looks;  // levels 1..6
    } cases[] = {
        {"a fresh store", 1, {Newest, Locked, Locked, Locked, Locked, Locked}},
        {"LevelHighest 5", 5, {Open, Open, Open, Open, Newest, Locked}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Level 1 is not written, so the first case covers what the game reads from a store with
        // nothing in it.
        if (c.highest > 1) GlobalValue::LevelHighest(c.highest);
        // Loads the home scene anew, so the second case gets fresh tiles and not those set up for
        // the first.
        openLevels();
        for (int n = 1; n <= 6; ++n) {
            SCOPED_TRACE(n);
            const Look look = c.looks[static_cast<size_t>(n - 1)];
            EXPECT_EQ(button(tile(n)).interactable, look != Locked);
            EXPECT_EQ(tileShows(n, "Lock"), look == Locked);
            EXPECT_EQ(tileShows(n, "Number"), look != Locked);
            EXPECT_EQ(tileShows(n, "Stars"), look != Locked);
            // Locked tiles keep the Normal background like open ones; only the newest open level
            // swaps it for Current.
            EXPECT_EQ(tileShows(n, "Normal"), look != Newest);
            EXPECT_EQ(tileShows(n, "Current"), look == Newest);
            if (look != Locked) {
                EXPECT_EQ(text(tile(n) + "/Number"), std::to_string(n));
            }
            for (int star = 1; star <= 3; ++star) EXPECT_FALSE(tileShows(n, "Stars/Star" + std::to_string(star) + "/Star"));
        }
    }
}

TEST_F(LevelSelectTest, ALevelShowsExactlyTheStarsCollectedInIt) {
    GlobalValue::LevelHighest(3);
    // The star number comes first and the level second. These two calls give level 2 its stars 1
    // and 3, leaving a gap at 2 that a display going by the mere count would get wrong.
    GlobalValue::SetScrollLevelAte(1, 2);
    GlobalValue::SetScrollLevelAte(3, 2);
    GlobalValue::SetScrollLevelAte(2, 5);  // a locked level keeps its stars out of sight
    openLevels();
    EXPECT_TRUE(tileShows(2, "Stars/Star1/Star"));
    EXPECT_FALSE(tileShows(2, "Stars/Star2/Star"));
    EXPECT_TRUE(tileShows(2, "Stars/Star3/Star"));
    EXPECT_FALSE(tileShows(5, "Stars"));
}

TEST_F(LevelSelectTest, AnOpenTileLoadsItsLevelBehindTheCoverAndALockedOneDoesNothing) {
    GlobalValue::LevelHighest(2);
    openLevels();
    // A locked tile still passes the check in click(), because its button is active and enabled
    // with only interactable off. The press itself has to be ignored.
    click(tile(3));
    frames(3);
    EXPECT_EQ(world.activeSceneName(), "HomeScene");
    EXPECT_FALSE(shown("Loading"));
    click(tile(2));
    EXPECT_EQ(GlobalValue::levelPlaying, 2);
    EXPECT_TRUE(shown("Loading"));
    waitForScene("Level 2");
    EXPECT_EQ(world.activeSceneName(), "Level 2");
}

TEST_F(LevelSelectTest, ALevelCalledForWithoutASceneStaysHome) {
    openHome();
    // Level 7 has no scene in the fixture's list and so no visible tile to tap, which is why
    // LoadLevel() is called directly.
    GlobalValue::levelPlaying = 7;
    home().LoadLevel();
    frames(3);
    EXPECT_EQ(world.activeSceneName(), "HomeScene");
    EXPECT_FALSE(shown("Loading"));
    EXPECT_EQ(log.count("HomeMenu: no scene \"Level 7\" in the scene list; staying home"), 1u);
}

}  // namespace
}  // namespace leaprun::test
