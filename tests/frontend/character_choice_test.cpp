/*
 * Plays the character cards of the home screen by clicks, and drives a separate three-page strip
 * by direct calls. A card is first bought and then picked by a further click; the tests follow
 * that through the saved values, the card's texts, the hero on the home screen and the runner
 * spawned in a level. The strip tests compare the page number with the position, dots and buttons
 * that must agree with it.
 */
#include <gtest/gtest.h>

#include "frontend/home_fixture.h"
#include "platform/prefs/preference_store.h"

namespace leaprun::test {
namespace {

class CharacterChoiceTest : public HomeFixture {
protected:
    void openCards() {
        openHome();
        click("Home/Characters");
        frames(1);
    }
    static std::string card(const char* name) { return std::string("Characters/Card/Pages/Page1/") + name; }
    MainMenu_ChracterChoose& chooser(const char* name) const {
        return *ui(card(name))->getComponent<MainMenu_ChracterChoose>();
    }
    // The fallback of 1 makes card 1 the picked one while the store holds no choice.
    int pickedCard() const { return prefs.getInt("choosenCharacterID", 1); }
};

TEST_F(CharacterChoiceTest, CoinsBuyACardOnlyWhenTheyCoverItsPrice) {
    struct Case {
        int price;
        bool bought;
        // A store without saved coins starts at 100. A price of 100 is covered exactly and leaves
        // 0; 101 is one too many, so the card stays locked and the 100 coins stay.
        int coinsLeft;
    } cases[] = {{100, true, 0}, {101, false, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        // Without this the second round would inherit the first one's unlocked card and empty
        // purse. It has to come before openCards, so that the cards are set up from the cleared
        // store.
        prefs.deleteAll();
        openCards();
        // Set on the live component after the screen is open, so the click below is judged by this
        // price and not the scene's own.
        chooser("Sprinter").price = c.price;
        // Sounds add up over both rounds, so the counts are taken just before the click and only
        // the difference is checked. A refused purchase still makes the click sound.
        const size_t purchases = heard("sounds/purchase.wav");
        const size_t before = clicks();
        click(card("Sprinter"));
        frames(1);
        EXPECT_EQ(clicks(), before + 1);
        EXPECT_EQ(GlobalValue::SavedCoins(), c.coinsLeft);
        EXPECT_EQ(GlobalValue::IsCharUnlocked(2), c.bought);
        EXPECT_EQ(chooser("Sprinter").isUnlock, c.bought);
        EXPECT_EQ(shown(card("Sprinter/Price")), !c.bought);
        EXPECT_EQ(heard("sounds/purchase.wav"), purchases + (c.bought ? 1 : 0));
        EXPECT_EQ(GlobalValue::ChooseCharacterID(), 0) << "buying does not pick";
        EXPECT_EQ(pickedCard(), 1);
    }
}

TEST_F(CharacterChoiceTest, ThePickedCardSaysSoAndTheNextLevelSpawnsItsCharacter) {
    // Exactly the Sprinter's price, so the balance must be 0 after the purchase, and picking the
    // card must not charge again.
    GlobalValue::SavedCoins(150);
    openCards();
    EXPECT_EQ(text(card("Runner/Price/Amount")), "0");
    EXPECT_EQ(text(card("Sprinter/Price/Amount")), "150");
    EXPECT_FALSE(shown(card("Runner/Price"))) << "free from the start";
    EXPECT_EQ(text(card("Runner/State")), "已经选择") << "card 1 while nothing was picked";
    EXPECT_EQ(ui(card("Runner/State"))->getComponent<UiText>()->color, (Color{0, 0, 1, 1}));
    EXPECT_EQ(text(card("Sprinter/State")), "") << "a locked card keeps its own text";

    click(card("Sprinter"));  // bought
    frames(1);
    EXPECT_EQ(text(card("Sprinter/State")), "选择");
    EXPECT_EQ(ui(card("Sprinter/State"))->getComponent<UiText>()->color, Color::black());
    click(card("Sprinter"));  // picked
    frames(1);
    EXPECT_EQ(pickedCard(), 2);
    EXPECT_EQ(GlobalValue::ChooseCharacterID(), 2) << "the template's playerID";
    EXPECT_EQ(text(card("Sprinter/State")), "已经选择");
    EXPECT_EQ(text(card("Runner/State")), "选择");
    EXPECT_EQ(GlobalValue::SavedCoins(), 0);
    frames(1);
    GameObject* hero = world.findPath("Hero");
    EXPECT_EQ(hero->getComponent<HomeCharacter>()->playerID, 2) << "the home screen shows the pick at once";
    // One child shows that the new runner replaced the old one and was not added beside it.
    EXPECT_EQ(hero->children().size(), 1u) << "the first runner's copy is gone";

    world.loadSceneNow("Level 1");
    frames(1);
    ASSERT_TRUE(GameManager::Instance->Player());
    EXPECT_EQ(GameManager::Instance->Player()->playerID, 2);

    openCards();  // the unlock and the pick are kept
    EXPECT_TRUE(chooser("Sprinter").isUnlock);
    EXPECT_EQ(text(card("Sprinter/State")), "已经选择");
    EXPECT_EQ(world.findPath("Hero")->getComponent<HomeCharacter>()->playerID, 2) << "home shows the picked runner";
}

// A strip of three pages, as the cards of more characters fill.
class CharacterPagesTest : public HomeFixture {
protected:
    // Serves the strip's scene from memory under the name "Strip"; other names still go to
    // HomeFixture.
    std::string sceneText(const std::string& name) const override {
        if (name != "Strip") return HomeFixture::sceneText(name);
        return R"({ "objects": [
            { "template": "templates/level/sound_manager.json" },
            { "name": "Canvas", "layer": "UI", "components": [ { "type": "Canvas" } ], "children": [
              { "name": "Strip", "components": [ { "type": "UiRect" } ] },
              { "name": "Dot1", "components": [ { "type": "UiRect" }, { "type": "UiImage" } ] },
              { "name": "Dot2", "components": [ { "type": "UiRect" }, { "type": "UiImage" } ] },
              { "name": "Dot3", "components": [ { "type": "UiRect" }, { "type": "UiImage" } ] },
              { "name": "Next", "components": [ { "type": "UiRect" }, { "type": "UiButton" } ] },
              { "name": "Pre", "components": [ { "type": "UiRect" }, { "type": "UiButton" } ] },
              { "name": "Switch", "components": [ { "type": "CharacterSwitch", "BlockLevel": "Canvas/Strip:UiRect",
                  "howManyBlocks": 3, "step": 720, "music": "sounds/music.wav",
                  "Dots": ["Canvas/Dot1:UiImage", "Canvas/Dot2:UiImage", "Canvas/Dot3:UiImage"],
                  "btnNext": "Canvas/Next:UiButton", "btnPre": "Canvas/Pre:UiButton" } ] } ] } ] })";
    }
    void SetUp() override {
        world.loadSceneNow("Strip");
        frames(1);
        strip = world.findPath("Canvas/Switch")->getComponent<CharacterSwitch>();
    }
    // Compares the page with both the target position and the strip's actual one: with a step of
    // 720, page 2 means -1440 for each. The tests run no frame between a move and this check, so
    // the strip has to be in place as soon as the call returns.
    void expectPage(int page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(strip->currentPos, page);
        EXPECT_FLOAT_EQ(strip->newPosX, -720.0f * static_cast<float>(page));
        EXPECT_FLOAT_EQ(world.findPath("Canvas/Strip")->getComponent<UiRect>()->anchoredPosition.x, -720.0f * static_cast<float>(page));
        for (int i = 0; i < 3; ++i) {
            UiImage* dot = strip->Dots[static_cast<size_t>(i)].get();
            // The current page's dot is larger and opaque; the other two are 28 wide and half
            // transparent.
            const float side = i == page ? 38.0f : 28.0f;
            EXPECT_EQ(dot->color, (Color{1, 1, 1, i == page ? 1.0f : 0.5f})) << "dot " << i;
            EXPECT_EQ(dot->gameObject()->getComponent<UiRect>()->sizeDelta, (Vec2{side, side})) << "dot " << i;
        }
        // On page 0 Next alone can be used, on page 1 both buttons, on page 2 Pre alone.
        EXPECT_EQ(strip->btnNext->interactable, page < 2);
        EXPECT_EQ(strip->btnPre->interactable, page > 0);
    }
    CharacterSwitch* strip = nullptr;
};

TEST_F(CharacterPagesTest, NextAndPreviousStepThroughThePagesAndStopAtTheEnds) {
    EXPECT_EQ(log.count("ON ENALBE"), 1u);
    EXPECT_EQ(audioEvents(AudioEvent::Kind::MusicPlay).back().clip, "sounds/music.wav");
    expectPage(0);
    strip->Pre();
    expectPage(0);
    strip->Next();
    expectPage(1);
    strip->Next();
    expectPage(2);
    const size_t before = clicks();
    // Calling the method directly gets past the button, which is no longer interactable here, so
    // the limit has to hold in Next itself.
    strip->Next();  // past the last page, as a key might ask
    expectPage(2);
    EXPECT_EQ(clicks(), before + 1) << "only the click";
    strip->Pre();
    expectPage(1);
}

TEST_F(CharacterPagesTest, APageCanBeJumpedToAndStaysWithinTheStrip) {
    // Worlds count from 1 and pages from 0, with the result held within 0 to 2: world 3 gives page
    // 2, world 9 would give 8 and stops at 2, world -4 would give -5 and stops at 0. The name
    // world hides the fixture's World inside this loop, but expectPage still uses the member.
    for (auto [world, page] : {std::pair{3, 2}, {2, 1}, {9, 2}, {-4, 0}, {1, 0}}) {
        SCOPED_TRACE(world);
        strip->SetCurrentWorld(world);
        expectPage(page);
    }
}

}  // namespace
}  // namespace leaprun::test
