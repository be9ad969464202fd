// leaprun_paint: paints the game's UI pictures into a folder, each as NAME.png with NAME.json beside
// it (how the game draws it: pixels per unit, nine-slice border, shadow outset).
//   leaprun_paint --out DIR [NAME...]          the kit, or only the pictures named
//   leaprun_paint --out DIR --labels FILE      the labelled pictures a labels file lists
//   ... --sheet FILE.png                       also every picture painted on one sheet over the sky
#include <cstdio>
#include <string>
#include <vector>

#include "contact_sheet.h"
#include "label_file.h"
#include "ui_kit.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: leaprun_paint --out DIR [--labels FILE] [--sheet FILE.png] [NAME...]\n");
    return 2;
}

std::string save(const std::string& dir, const leaprun::paint::PaintedPicture& p) {
    using namespace leaprun::paint;
    std::string error = writePng(dir + "/" + p.name + ".png", p.image);
    if (error.empty()) error = writeText(dir + "/" + p.name + ".json", UiKit::drawingNotes(p));
    return error;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace leaprun::paint;
    std::string outDir, labelsFile, sheetFile;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) outDir = argv[++i];
        else if (arg == "--labels" && i + 1 < argc) labelsFile = argv[++i];
        else if (arg == "--sheet" && i + 1 < argc) sheetFile = argv[++i];
        else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "leaprun_paint: unknown flag %s\n", arg.c_str());
            return usage();
        } else names.push_back(arg);
    }
    if (outDir.empty() || (!labelsFile.empty() && !names.empty())) return usage();
    std::string error;
    const auto kit = UiKit::load(error);
    if (!kit) {
        std::fprintf(stderr, "leaprun_paint: %s\n", error.c_str());
        return 1;
    }
    std::vector<PaintedPicture> pictures;
    if (!labelsFile.empty()) {
        const std::vector<LabelRequest> labels = readLabels(labelsFile, error);
        if (!error.empty()) {
            std::fprintf(stderr, "leaprun_paint: %s\n", error.c_str());
            return 2;
        }
        for (const LabelRequest& wanted : labels) {
            auto p = kit->label(wanted, error);
            if (!p) {
                std::fprintf(stderr, "leaprun_paint: %s: %s\n", labelsFile.c_str(), error.c_str());
                return 2;
            }
            pictures.push_back(std::move(*p));
        }
    } else {
        if (names.empty()) names = UiKit::pictureNames();
        for (const std::string& name : names) {
            auto p = kit->paint(name);
            if (!p) {
                std::fprintf(stderr, "leaprun_paint: no picture named %s\n", name.c_str());
                return 2;
            }
            pictures.push_back(std::move(*p));
        }
    }
    int failures = 0;
    for (const PaintedPicture& p : pictures)
        if (std::string e = save(outDir, p); !e.empty()) {
            std::fprintf(stderr, "leaprun_paint: %s\n", e.c_str());
            ++failures;
        }
    if (!sheetFile.empty())
        if (std::string e = writePng(sheetFile, contactSheet(pictures)); !e.empty()) {
            std::fprintf(stderr, "leaprun_paint: %s\n", e.c_str());
            ++failures;
        }
    return failures == 0 ? 0 : 1;
}
