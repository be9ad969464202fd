// Every text the game can show, in both languages, has a glyph for each of its characters in some
// face of the chain it is drawn with: the texts of scenes and templates with their own font, and the
// Chinese texts (the table's Chinese column, the other-language texts of ItemTransalte) with the
// language manager's font, which every translated text gets.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "localization/language_config.h"
#include "platform/core/assets.h"
#include "platform/core/json.h"
#include "platform/render/font.h"
#include "platform/ui/font_asset.h"
#include "platform/world_render/world_renderer.h"

namespace leaprun {
namespace {

namespace fs = std::filesystem;

struct ShownText {
    std::string text, font, where;  // font: a content path, or empty for the default face
};

// Texts of a content file: "text" and "*.text" members (with the "font" beside them), and "transstr".
void collect(const Json& j, const std::string& where, const std::string& chineseFont, std::vector<ShownText>& out) {
    if (j.is_array()) {
        for (const Json& e : j) collect(e, where, chineseFont, out);
        return;
    }
    if (!j.is_object()) return;
    const std::string font = j.contains("font") && j["font"].is_string() ? j["font"].get<std::string>() : "";
    for (const auto& [key, value] : j.items()) {
        if (value.is_string() && (key == "text" || key.ends_with(".text")))
            out.push_back({value.get<std::string>(), font, where + " " + key});
        else if (value.is_string() && key == "transstr")
            out.push_back({value.get<std::string>(), chineseFont, where + " " + key});
        else collect(value, where, chineseFont, out);
    }
}

std::vector<std::string> chainOf(const std::string& fontPath) {
    std::string file = FontAsset::kDefaultFile;
    if (!fontPath.empty()) {
        std::string error;
        Asset<FontAsset> font = Assets::load<FontAsset>(fontPath, error);
        EXPECT_TRUE(font) << error;
        if (font) file = font->file();
    }
    return WorldRenderer::fontChain(file);
}

TEST(ContentGlyphs, EveryTextOfContentAndTheTableDrawsWithNoMissingGlyph) {
    Assets::setContentRoot(LEAPRUN_CONTENT_DIR);
    const Json manager = parseContentJson(readContentFile(LEAPRUN_CONTENT_DIR "/templates/language_manager.json"), "");
    const std::string chineseFont = manager["components"][0]["font"].get<std::string>();

    std::vector<ShownText> texts;
    for (const auto& entry : fs::recursive_directory_iterator(LEAPRUN_CONTENT_DIR)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        const std::string rel = fs::relative(entry.path(), LEAPRUN_CONTENT_DIR).generic_string();
        if (rel.starts_with("generated/")) continue;  // drawing notes of pictures
        collect(parseContentJson(readContentFile(entry.path().string()), rel), rel, chineseFont, texts);
    }
    ASSERT_GT(texts.size(), 20u) << "the walk found the scenes' texts";
    for (size_t i = 0; i < LanguageConfig::languageArray().size(); ++i) {
        const LanguageConfig::Row& row = LanguageConfig::languageArray()[i];
        // Both cells can be shown by a translated text, which draws with the manager's font.
        texts.push_back({row[1], chineseFont, "table row " + std::to_string(i)});
        texts.push_back({row[2], chineseFont, "table row " + std::to_string(i)});
        texts.push_back({row[2], "", "table row " + std::to_string(i) + ", written"});
    }

    std::map<std::string, std::unique_ptr<Font>> fonts;
    std::vector<std::string> missing;
    for (const ShownText& t : texts) {
        std::unique_ptr<Font>& font = fonts[t.font];
        if (!font) {
            std::string error;
            font = Font::load(chainOf(t.font), error);
            ASSERT_TRUE(font) << t.where << ": " << error;
        }
        for (char32_t c : decodeUtf8(t.text))
            if (c != U'\n' && !font->hasGlyph(c))
                missing.push_back(t.where + ": U+" + std::to_string(static_cast<uint32_t>(c)) + " of \"" + t.text + "\"");
    }
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

TEST(ContentGlyphs, AGlyphNoFaceHasIsFound) {
    std::string error;
    std::unique_ptr<Font> font = Font::load(WorldRenderer::fontChain(FontAsset::kDefaultFile), error);
    ASSERT_TRUE(font) << error;
    EXPECT_TRUE(font->hasGlyph(U'手'));
    EXPECT_FALSE(font->hasGlyph(U'\U000E0100')) << "a variation selector no face of the chain draws";
}

}  // namespace
}  // namespace leaprun
