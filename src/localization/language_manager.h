#pragma once
// The display language and the swapping of a screen's texts and pictures. The language follows the ad
// manager's market: Chinese in China-market builds, English elsewhere. Scene texts are written in one
// language (English unless isChinese); when the display language is the other one, texts go through
// the translation table and pictures are replaced by same-named Chinese pictures of the resource
// folders, which the manager loads once on creation.
#include <map>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field.h"
#include "platform/core/field_traits.h"
#include "platform/core/ref_field.h"
#include "platform/ui/font_asset.h"
#include "platform/ui/picture.h"

namespace leaprun {

class UiImage;

// Pictures by name, dumped as name → content path.
using PictureTable = std::map<std::string, Asset<Picture>>;

template <>
struct FieldTraits<PictureTable> : RuntimeOnlyTraits<PictureTable> {
    static std::string_view name() { return "picture table"; }
    static void dump(const PictureTable& f, Json& out) {
        out = Json::object();
        for (const auto& [name, picture] : f) out[name] = picture ? Json(picture->contentPath) : Json(nullptr);
    }
};

class LanguageManager final : public Behaviour {
public:
    static constexpr int kChinese = 1, kEnglish = 2;
    // Loaded in this order; a Chinese picture replaces the written-language one of the same name.
    static constexpr const char* kResourceFolders[] = {"chinese/Textures", "chinese/Textures/LevelIcon",
                                                       "chinese/UI 2.0", "chinese/UI 2.0/2.0"};

    static inline Ref<LanguageManager> _instance;  // the one language manager
    int languagType = 1;                           // the host's answer on creation, then each query's
    bool isChinese = false;                        // designer-set: the scene texts are written in Chinese
    Asset<FontAsset> font;                         // designer-set: given to every text translated
    bool printTextArrr = false;                    // designer-set switch of the text-collecting tool
    std::vector<Asset<Picture>> spriteArr;         // the last resource folder's pictures, after creation
    static inline int changeType = 2;              // the written language as a table column
    PictureTable ht;                               // the first Chinese picture of each name, all folders

    template <class V>
    void visit(V& v) {
        v.runtime("languagType", languagType);
        v("isChinese", isChinese);
        v("font", font);
        v("printTextArrr", printTextArrr);
        v("spriteArr", spriteArr);
        v.runtime("ht", ht);
    }
    static void messages(MessageTable<LanguageManager>& m);

    void onCreate() override;

    // 1 when the display language is Chinese (a China-market build), else 2.
    static int getLanguageType();
    // The text in the display language, or the text itself when no row has it.
    static std::string getLanguageText(const std::string& str);
    // Translates everything under the active object named "Canvas".
    void changeText();
    // Translates gopart and every object below it, inactive ones too, parents first.
    void changeTextPart(GameObject* gopart);
    // The Chinese picture of the image's picture's name, from the last resource folder.
    void changeEnglishImage(UiImage* img);

private:
    void translateObject(GameObject* o);
    void loadResourceFolders();
};

}  // namespace leaprun
