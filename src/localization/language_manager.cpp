/*
 * Translates a tree of interface objects from the language it is written in to the display
 * language. The first manager survives scene changes and holds the font and pictures; changeType,
 * shared by all managers, names the table column in which texts are looked up. changeText finds
 * the canvas, changeTextPart stops if both languages agree, and translateObject walks the tree.
 * Images are matched against spriteArr, button states against ht, and both are filled only after
 * the host has answered.
 */
#include "localization/language_manager.h"

#include "host/ad_manager.h"
#include "localization/language_config.h"
#include "platform/bridge/host_bridge_system.h"
#include "platform/core/component_type.h"
#include "platform/core/log.h"
#include "platform/core/static_fields.h"
#include "platform/core/world.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace leaprun {

LEAPRUN_COMPONENT(LanguageManager);
LEAPRUN_STATIC_FIELD(LanguageManager, changeType);
LEAPRUN_STATIC_RESET(LanguageManager, _instance);

void LanguageManager::messages(MessageTable<LanguageManager>& m) { m("changeText", &LanguageManager::changeText); }

void LanguageManager::onCreate() {
    if (!_instance) {
        _instance = this;
        world().dontDestroyOnLoad(gameObject());
    } else {
        // A copy brought in by a later scene goes at the end of the frame, but still does its start-up.
        world().destroy(gameObject());
    }
    Log::info("====Awake===000=");
    // A copy about to be destroyed gets here too, and since changeType is static, its isChinese
    // also sets the written language for the manager that stays.
    if (isChinese) changeType = kChinese;
    ht.clear();
    HostBridge* host = HostBridgeSystem::of(world());
    if (!host) {
        Log::error("host query getLanguageType() failed: no host shell");
        return;
    }
    HostIntResult answer = host->activityInt("getLanguageType");
    if (!answer) return;  // the bridge logged why; pictures stay as designed
    languagType = *answer.value;
    loadResourceFolders();
}

void LanguageManager::loadResourceFolders() {
    for (const char* folder : kResourceFolders) {
        spriteArr = Picture::loadFolder(folder);
        for (const Asset<Picture>& picture : spriteArr)
            if (picture) ht.emplace(picture->name(), picture);  // keeps an earlier folder's picture
    }
}

int LanguageManager::getLanguageType() {
    ADManager* ads = ADManager::instance();
    const int type = ads && ads->isGuoNei ? kChinese : 0;
    // The field receives 0 outside the Chinese market, while callers get 2, a valid table column.
    if (LanguageManager* manager = _instance.get()) manager->languagType = type;
    return type == kChinese ? kChinese : kEnglish;
}

std::string LanguageManager::getLanguageText(const std::string& str) {
    const int lt = getLanguageType();
    const LanguageConfig::Row* row = LanguageConfig::findRow(str, changeType);
    if (!row) return str;
    // For a row holding "开始" and "Start", written English (2) and shown Chinese (1), "Start" is
    // found in column 2 and column 1 gives "开始".
    if (changeType == kEnglish) return lt == kChinese ? (*row)[1] : (*row)[2];
    return (*row)[static_cast<size_t>(lt)];
}

void LanguageManager::changeText() {
    GameObject* canvas = world().find("Canvas");
    if (canvas) changeTextPart(canvas);
}

void LanguageManager::changeTextPart(GameObject* gopart) {
    const int src = changeType == kEnglish ? kEnglish : kChinese;
    const int shown = getLanguageType();
    Log::info(str(shown, "+", src));
    // When the languages agree, even the font stays as designed.
    if (shown == src || !gopart) return;
    translateObject(gopart);
}

// The first match in the order text, image, picture-swap button decides what happens to an object;
// its children are visited in every case.
void LanguageManager::translateObject(GameObject* o) {
    if (auto* text = o->getComponent<UiText>()) {
        text->font = font;
        text->text = getLanguageText(text->text);
    } else if (auto* image = o->getComponent<UiImage>()) {
        changeEnglishImage(image);
    } else if (auto* button = o->getComponent<UiButton>(); button && button->transition == ButtonTransition::PictureSwap) {
        // Button state pictures are found by name and size, so that a same-named picture of another
        // size is not taken for it.
        auto swap = [&](Asset<Picture>& state) {
            if (!state) return;
            // A state picture named "play" of 200 by 80 is replaced by the loaded picture named
            // "play_200_80", if there is one.
            auto it = ht.find(str(state->name(), "_", state->width(), "_", state->height()));
            if (it != ht.end()) state = it->second;
        };
        swap(button->highlightedPicture);
        swap(button->pressedPicture);
        swap(button->disabledPicture);
    }
    for (GameObject* child : o->children()) translateObject(child);
}

void LanguageManager::changeEnglishImage(UiImage* img) {
    if (!img || !img->picture) return;
    for (const Asset<Picture>& picture : spriteArr)
        if (picture && picture->name() == img->picture->name()) {
            img->picture = picture;
            return;
        }
}

}  // namespace leaprun
