// The display language, the translation of whole trees through the table and the Chinese pictures,
// and the language-only objects, on a content folder of the real table and a few painted pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "host/ad_manager.h"
#include "localization/chinese_show.h"
#include "localization/item_transalte.h"
#include "localization/language_config.h"
#include "localization/language_manager.h"
#include "localization/translate_object.h"
#include "localization/translate_object_enable.h"
#include "platform/bridge/host_bridge_system.h"
#include "platform/bridge/recording_host_bridge.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/image.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_raw_image.h"
#include "platform/ui/ui_text.h"

namespace leaprun {
namespace {

namespace fs = std::filesystem;
// A power of two, so the step is exact in binary and adding up frame times brings in no rounding.
constexpr float kDt = 1.0f / 64;

// A content folder with the shipped table and pictures painted into the resource folders.
struct LanguageContent {
    // The process id keeps test processes that run at the same time out of each other's folder.
    fs::path root = fs::temp_directory_path() / ("leaprun_language_" + std::to_string(getpid()));

    // Whatever an earlier run left under the same process id goes first. The table is copied to
    // the same relative path it has in the shipped content, because assets are found by paths
    // relative to the content root. The cache is cleared so that nothing loaded under an earlier
    // root is handed out for a path of this one.
    LanguageContent() {
        fs::remove_all(root);
        fs::create_directories(root / "language");
        fs::copy_file(fs::path(LEAPRUN_CONTENT_DIR) / LanguageConfig::kTableFile, root / LanguageConfig::kTableFile);
        Assets::setContentRoot(root.string());
        Assets::clearCache();
    }
    // The content root itself is not put back, so a later test that reads content has to set its
    // own, as the table test at the end does.
    ~LanguageContent() {
        Assets::clearCache();
        fs::remove_all(root);
    }
    // A picture of one colour; returns it loaded as the game would.
    Asset<Picture> paint(const std::string& folder, const std::string& name, int width = 4, int height = 2,
                         Color colour = Color::white()) {
        // Makes the nested folders too and accepts one that is already there, so several pictures
        // can be painted into the same folder.
        fs::create_directories(root / folder);
        std::string error;
        EXPECT_TRUE(Image(width, height, colour).writePng((root / folder / (name + ".png")).string(), error)) << error;
        return Assets::load<Picture>(folder + "/" + name + ".png", error);
    }
};

// The content folder is declared first, so it exists before the world and is removed only after
// the world and the assets held here are gone.
struct Language : ::testing::Test {
    LanguageContent content;
    World world;
    RecordingHostBridge host;
    LogCapture log;
    Asset<FontAsset> font;

    // The host's answers must be set before start(), because the manager asks for them while it is
    // being activated. The scene language lives in a static and would carry over from another
    // test, so each test begins at 2, scenes written in English; 1 stands for Chinese scenes.
    void SetUp() override {
        LanguageManager::changeType = 2;
        world.setFixedFrameTime(kDt);
        world.systemOf<HostBridgeSystem>().setBridge(&host);
        host.setActivityInt("getGGtype", 1);
        host.setActivityInt("getLanguageType", 2);
        std::string error;
        font = FontAsset::load(FontAsset::kDefaultFile, error);
    }
    // Tests outside this fixture see the static as well, so a test that switched to Chinese scenes
    // must not leave it at 1.
    void TearDown() override { LanguageManager::changeType = 2; }

    // The start scene: the ad manager of the market, then the language manager.
    LanguageManager* start(bool china, const std::function<void(LanguageManager&)>& setup = {}) {
        // The object is kept inactive until the market is set, so the component wakes with the
        // right Locale_area. It has to come before the language manager, whose display language
        // follows the market.
        GameObject* ads = world.createObject("ADManager");
        ads->setActive(false);
        ads->addComponent<ADManager>()->Locale_area = china ? gnhw::CN : gnhw::EN;
        ads->setActive(true);
        return addManager(setup);
    }
    // Fields are filled in while the object is inactive, as the manager reads them on activation:
    // setting isChinese afterwards would come too late to change the scene language. The setup
    // runs after the font is assigned, so it may replace it, and an empty function is skipped.
    LanguageManager* addManager(const std::function<void(LanguageManager&)>& setup = {}) {
        GameObject* o = world.createObject("LanguageManager");
        o->setActive(false);
        auto* manager = o->addComponent<LanguageManager>();
        manager->font = font;
        if (setup) setup(*manager);
        o->setActive(true);
        return manager;
    }
    UiText* text(GameObject* parent, const std::string& name, const std::string& value) {
        auto* t = world.createObject(name, parent)->addComponent<UiText>();
        t->text = value;
        return t;
    }
};

TEST_F(Language, EnglishBuildWithEnglishScenesChangesNothing) {
    LanguageManager* manager = start(false);
    content.paint("chinese/UI 2.0/2.0", "btn_play");
    GameObject* canvas = world.createObject("Canvas");
    UiText* pistol = text(canvas, "Pistol", "Pistol");
    manager->changeTextPart(canvas);
    // The log gives the display language first and the scene language second. Equal numbers mean
    // there is nothing to translate.
    EXPECT_TRUE(log.contains("2+2"));
    EXPECT_EQ(pistol->text, "Pistol");
    EXPECT_EQ(pistol->font, nullptr) << "not even the font changes";
    EXPECT_EQ(LanguageManager::getLanguageType(), 2);
    // On activation the field took the host's 2; the query just above has overwritten it.
    EXPECT_EQ(manager->languagType, 0) << "each query stores the market's answer";
}

// The texts hang under an inactive child, so the pass must walk the whole tree and not only what
// is shown.
TEST_F(Language, ChinaBuildTranslatesEveryTextOfTheTreeByTheFirstMatchingRow) {
    LanguageManager* manager = start(true);
    GameObject* canvas = world.createObject("Canvas");
    GameObject* hidden = world.createObject("Hidden", canvas);
    hidden->setActive(false);
    struct Case {
        const char* written;
        const char* shown;
    };
    // Order matters where a text stands in two rows: "Pistol" is in rows 17 and 39, and taking the
    // later one would show the nickname 皮斯特尔 instead of 手枪.
    const Case cases[] = {
        {"Pistol", "手枪"},          // row 17, before row 39
        {"Top Girl", "时尚女孩"},    // row 6, before row 49
        {"Dash", "疾风"},            // a player nickname
        {"Kiko", "Kiko"},            // a nickname written alike in both
        {"100", "100"},              // not in the table
        {"", ""},                    // matches no row
        {"pistol", "pistol"},        // rows match exactly, case and all
    };
    std::vector<UiText*> texts;
    for (const Case& c : cases) texts.push_back(text(hidden, c.written, c.written));
    manager->changeTextPart(canvas);
    EXPECT_TRUE(log.contains("1+2"));
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(cases[i].written);
        EXPECT_EQ(texts[i]->text, cases[i].shown);
        // This holds for "100" and the empty text too: they match no row and keep their words, yet
        // their font is replaced.
        EXPECT_EQ(texts[i]->font, font) << "every text translated gets the manager's font, inactive ones too";
    }
    manager->changeTextPart(canvas);
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i]->text, cases[i].shown) << "a second pass changes nothing";
}

TEST_F(Language, ChineseScenesShownInEnglishUseTheirFirstRow) {
    // Set through the setup so that it is in place at activation; the static is already 1 when
    // start() returns.
    LanguageManager* manager = start(false, [](LanguageManager& m) { m.isChinese = true; });
    EXPECT_EQ(LanguageManager::changeType, 1);
    GameObject* canvas = world.createObject("Canvas");
    UiText* easy = text(canvas, "Easy", "简单");
    UiText* hat = text(canvas, "Hat", "帽子");
    manager->changeTextPart(canvas);
    EXPECT_TRUE(log.contains("2+1"));
    EXPECT_EQ(easy->text, "Easy Room");
    EXPECT_EQ(hat->text, "Work Hat");
    // With Chinese scenes the search runs over column 1 and the answer comes from column 2. Row 29
    // holds "BG" in column 1, so the English word is found there and gives the Chinese one.
    EXPECT_EQ(LanguageManager::getLanguageText("BG"), "加载") << "row 29 has its columns the other way round";
}

// Two lookups are at work: a plain image is matched by its picture's name among the last folder's
// pictures, while a button state is matched by name, width and height in the map of all folders.
TEST_F(Language, PicturesSwapByNameFromTheLastFolderAndButtonStatesByNameAndSize) {
    const Asset<Picture> written = content.paint("ui", "btn_play");
    // The size is part of the key: 200 by 80 makes "btn_down_200_80", the name of the Chinese
    // picture painted below.
    const Asset<Picture> pressed = content.paint("ui", "btn_down", 200, 80);
    content.paint("chinese/Textures", "btn_play", 4, 2, Color(1, 0, 0));
    const Asset<Picture> lastFolder = content.paint("chinese/UI 2.0/2.0", "btn_play", 4, 2, Color(0, 0, 1));
    const Asset<Picture> pressedChinese = content.paint("chinese/UI 2.0", "btn_down_200_80");
    content.paint("chinese/Textures/LevelIcon", "lock");
    // Started only after the painting, because the pictures are collected when the manager is
    // activated.
    LanguageManager* manager = start(true);

    // Both folders hold a "btn_play"; the map keeps the one loaded first, while the image further
    // down still gets the last folder's.
    EXPECT_EQ(manager->ht.at("btn_play")->contentPath, "chinese/Textures/btn_play.png") << "the earlier folder's";
    EXPECT_TRUE(manager->ht.count("lock"));
    ASSERT_EQ(manager->spriteArr.size(), 1u) << "only the last folder's pictures";

    GameObject* canvas = world.createObject("Canvas");
    GameObject* labelled = world.createObject("Labelled", canvas);
    labelled->addComponent<UiImage>()->picture = written;
    UiText* label = labelled->addComponent<UiText>();
    label->text = "Pistol";
    auto* image = world.createObject("Image", canvas)->addComponent<UiImage>();
    image->picture = written;
    auto* unknown = world.createObject("Unknown", canvas)->addComponent<UiImage>();
    unknown->picture = content.paint("ui", "coin");
    auto* button = world.createObject("Button", canvas)->addComponent<UiButton>();
    button->pressedPicture = pressed;
    button->selectedPicture = pressed;
    button->highlightedPicture = written;  // no entry "btn_play_4_2"

    manager->changeTextPart(canvas);
    EXPECT_EQ(image->picture, lastFolder);
    EXPECT_EQ(label->text, "手枪");
    EXPECT_EQ(labelled->getComponent<UiImage>()->picture, written) << "an object with a text keeps its picture";
    EXPECT_EQ(unknown->picture->name(), "coin");
    EXPECT_EQ(button->pressedPicture, pressedChinese);
    EXPECT_EQ(button->selectedPicture, pressed) << "the selected state is left as it is";
    EXPECT_EQ(button->highlightedPicture, written);
}

TEST_F(Language, WithoutTheHostsAnswerTextsStillTranslateButNoPictureIsLoaded) {
    // A picture is there to be found, so an empty map below comes from the missing answer and not
    // from an empty folder.
    content.paint("chinese/UI 2.0/2.0", "btn_play");
    host.removeActivityInt("getLanguageType");
    const Asset<Picture> designed = content.paint("ui", "designed");
    // The list is filled beforehand to show that skipping the load also leaves a list set in the
    // scene untouched. Texts still translate because their language comes from the market, not
    // from the host.
    LanguageManager* manager = start(true, [&](LanguageManager& m) { m.spriteArr = {designed}; });
    EXPECT_TRUE(manager->ht.empty());
    EXPECT_EQ(manager->spriteArr, std::vector<Asset<Picture>>{designed});
    EXPECT_EQ(LanguageManager::getLanguageText("Pistol"), "手枪");
}

TEST_F(Language, ASecondManagerQueriesAndLoadsOnceMoreThenGoes) {
    LanguageManager* first = start(false);
    EXPECT_EQ(first->languagType, 2);
    EXPECT_TRUE(first->ht.empty());
    host.setActivityInt("getLanguageType", 1);
    // Painted after the first manager loaded, so only a fresh load by the second one can find it.
    content.paint("chinese/Textures", "later");
    LanguageManager* second = addManager([](LanguageManager& m) { m.isChinese = true; });
    EXPECT_EQ(second->languagType, 1);
    EXPECT_TRUE(second->ht.count("later"));
    // The scene language is shared, so the copy changes it for the first manager as well, although
    // the copy never becomes the instance.
    EXPECT_EQ(LanguageManager::changeType, 1);
    EXPECT_EQ(LanguageManager::_instance.get(), first);
    EXPECT_EQ(log.count("====Awake===000="), 2u);
    // Removal waits for the end of the frame, which is why the second manager's fields could still
    // be read above.
    world.frame(kDt);
    EXPECT_EQ(world.find("LanguageManager", true), first->gameObject()) << "the copy is gone at the frame's end";
}

TEST_F(Language, WidgetsTranslateAtTheirFirstFrameOrEachActivation) {
    start(true);
    // The card's component sits on the parent and reaches the title through the tree, while the
    // popup's translates a text on its own object.
    GameObject* card = world.createObject("Card");
    card->addComponent<TranslateObject>();
    UiText* title = text(card, "Title", "PAUSE");
    GameObject* popup = world.createObject("Popup");
    popup->setActive(false);
    popup->addComponent<UiText>()->text = "Top Girl";
    popup->addComponent<TranslateObject_enable>();
    EXPECT_EQ(title->text, "PAUSE") << "not before its first frame";
    world.frame(kDt);
    EXPECT_EQ(title->text, "暂停");
    popup->setActive(true);
    EXPECT_TRUE(log.contains("Top Girl")) << "the text is logged before it is translated";
    EXPECT_EQ(popup->getComponent<UiText>()->text, "时尚女孩");
    // The text is Chinese by now and matches no row, so the repeated pass leaves it alone.
    popup->setActive(false);
    popup->setActive(true);
    EXPECT_EQ(popup->getComponent<UiText>()->text, "时尚女孩");
    // One pass for the card's first frame and one for each of the popup's two activations.
    EXPECT_EQ(log.count("1+2"), 3u);
}

// An object with a text, an image and a raw image, and its Chinese text and picture.
struct ItemTranslation : Language, ::testing::WithParamInterface<bool> {};

TEST_P(ItemTranslation, SwapsOnlyInTheLanguageTheSceneIsNotWrittenIn) {
    const bool china = GetParam();
    const Asset<Picture> chinese = content.paint("chinese/Textures", "title_cn");
    start(china);
    GameObject* o = world.createObject("Item");
    // The item's own text and picture are set before it becomes active, as a scene would have
    // them.
    o->setActive(false);
    auto* label = o->addComponent<UiText>();
    label->text = "Tap to start";
    auto* image = o->addComponent<UiImage>();
    auto* raw = o->addComponent<UiRawImage>();
    auto* item = o->addComponent<ItemTransalte>();
    item->transstr = "点击开始";
    item->trancsprite = chinese;
    o->setActive(true);
    world.frame(kDt);
    EXPECT_EQ(label->text, china ? "点击开始" : "Tap to start");
    EXPECT_EQ(label->font, china ? font : nullptr);
    EXPECT_EQ(image->picture, china ? chinese : nullptr);
    EXPECT_EQ(raw->texture, china ? chinese : nullptr);
}

// Bool() runs the test with false and true, the English and the Chinese market.
INSTANTIATE_TEST_SUITE_P(Markets, ItemTranslation, ::testing::Bool());

TEST_F(Language, ItemTransalteWithoutItsOwnTextLeavesTheLabelToTheTable) {
    start(true);
    GameObject* o = world.createObject("Title");
    o->setActive(false);
    o->addComponent<UiText>()->text = "PAUSE";
    // transstr is left unset. Were it written to the label anyway, the table's word would not be
    // there at the end.
    o->addComponent<ItemTransalte>();
    o->addComponent<TranslateObject>();
    o->setActive(true);
    world.frame(kDt);
    EXPECT_EQ(o->getComponent<UiText>()->text, "暂停");
}

TEST_F(Language, LanguageOnlyObjectsFollowTheDisplayLanguageAtEachActivation) {
    start(false);
    GameObject* chineseOnly = world.createObject("ChineseOnly");
    chineseOnly->addComponent<Chinese_show>();
    GameObject* englishOnly = world.createObject("EnglishOnly");
    // chinaShow must be set before activation, since the component decides at that moment; the
    // object above keeps the default and is judged as soon as the component is added.
    englishOnly->setActive(false);
    englishOnly->addComponent<Chinese_show>()->chinaShow = showType::english_show;
    englishOnly->setActive(true);
    EXPECT_FALSE(chineseOnly->activeSelf()) << "at once on activation";
    world.frame(kDt);
    EXPECT_TRUE(englishOnly->activeSelf());
    // The component switches its object off again inside this call, so no frame is needed before
    // the check.
    chineseOnly->setActive(true);
    EXPECT_FALSE(chineseOnly->activeSelf()) << "and again each time it is activated";
}

TEST(LanguageConfig, ShippedTableHasItsRowsInOrderAndBadRowsAreNamed) {
    // No fixture here: the rows are read straight from the shipped content.
    Assets::setContentRoot(LEAPRUN_CONTENT_DIR);
    const std::vector<LanguageConfig::Row>& rows = LanguageConfig::languageArray();
    ASSERT_EQ(rows.size(), 155u);
    for (const LanguageConfig::Row& r : rows) EXPECT_EQ(r[0], "1.0");
    EXPECT_EQ(rows[0][2], "Leaf camouflage");
    EXPECT_EQ(rows[29][1], "BG");
    EXPECT_EQ(rows[39][1], "皮斯特尔");
    EXPECT_EQ(rows[154][1], "太阳眼镜");
    // The address is compared, not the words, to prove that the search stops at row 17 and does
    // not go on to row 39.
    EXPECT_EQ(LanguageConfig::findRow("Pistol", 2), &rows[17]);
    try {
        // The second row has two cells instead of three. Rows count from 0, so the error has to
        // name the file and /rows/1.
        LanguageConfig::parse(R"({"rows": [["1.0", "a", "b"], ["1.0", "c"]]})", "table.json");
        FAIL() << "a short row is refused";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("table.json: /rows/1"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace leaprun
