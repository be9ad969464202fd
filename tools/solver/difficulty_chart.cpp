/*
 * Builds the whole chart as one string of SVG text, appended piece by piece, and hands it back;
 * nothing is kept between calls. A first pass over the levels fixes the two vertical scales,
 * because every later position depends on them. The frame, legend and grid are then written, and a
 * second pass gives each level one column in the order given. SVG paints in document order, so the
 * order of the appends decides what covers what.
 */
#include "difficulty_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace leaprun {

namespace {

// One decimal is enough for pixel positions and keeps the text short.
std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

// Each input character is looked at once, so the ampersand of an entity just written is not
// escaped again.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '&') out += "&amp;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

}  // namespace

std::string difficultyChartSvg(const std::vector<LevelDifficulty>& levels) {
    constexpr double kLeft = 60, kRight = 60, kTop = 40, kBottom = 120, kPlotHeight = 240, kColumn = 44;
    // An empty list still gets one column's width, making the picture 60 + 44 + 60 = 164 wide.
    const double plotWidth = std::max<double>(1, static_cast<double>(levels.size())) * kColumn;
    const double width = kLeft + plotWidth + kRight, height = kTop + kPlotHeight + kBottom;
    // Round tops for both scales, so the grid lines fall on plain numbers.
    double maxWindow = 0.5;
    // These starting values also keep both divisors above zero when there are no levels or all
    // measure zero.
    int maxInputs = 5;
    for (const LevelDifficulty& l : levels) {
        // Up to the next quarter second: 0.62 gives ceil(2.48) / 4 = 0.75.
        maxWindow = std::max(maxWindow, std::ceil(l.narrowestSeconds * 4) / 4);
        // Integer division rounds up to a multiple of five: 7 gives 11 / 5 * 5 = 10.
        maxInputs = std::max(maxInputs, (l.inputs + 4) / 5 * 5);
    }
    // SVG's y grows downward, hence the flip: with a top of 0.5, a window of 0.25 lands at 40 +
    // 240 * 0.5 = 160.
    auto windowY = [&](double s) { return kTop + kPlotHeight * (1 - s / maxWindow); };
    auto inputsY = [&](double n) { return kTop + kPlotHeight * (1 - n / maxInputs); };

    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(width) + "\" height=\"" +
                      number(height) + "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    svg += "<text x=\"" + number(kLeft) + "\" y=\"22\" font-size=\"14\" font-weight=\"bold\">Difficulty by level: "
           "narrowest timing window (bars) and inputs needed (dots)</text>\n";
    // The two swatch colours must stay the same as the bar fills below.
    svg += "<rect x=\"" + number(kLeft) + "\" y=\"" + number(height - 22) + "\" width=\"12\" height=\"12\" fill=\"#2f6f9f\"/>"
           "<text x=\"" + number(kLeft + 18) + "\" y=\"" + number(height - 12) + "\">a script the solver found</text>"
           "<rect x=\"" + number(kLeft + 190) + "\" y=\"" + number(height - 22) + "\" width=\"12\" height=\"12\" fill=\"#9cc3e0\"/>"
           "<text x=\"" + number(kLeft + 208) + "\" y=\"" + number(height - 12) + "\">the recorded replay</text>\n";
    for (int i = 0; i <= 4; ++i) {
        const double y = kTop + kPlotHeight * i / 4.0;
        svg += "<line x1=\"" + number(kLeft) + "\" y1=\"" + number(y) + "\" x2=\"" + number(kLeft + plotWidth) +
               "\" y2=\"" + number(y) + "\" stroke=\"#dddddd\"/>\n";
        char left[32], right[32];
        std::snprintf(left, sizeof left, "%.2f s", maxWindow * (4 - i) / 4.0);
        std::snprintf(right, sizeof right, "%g", maxInputs * (4 - i) / 4.0);
        svg += "<text x=\"" + number(kLeft - 6) + "\" y=\"" + number(y + 4) + "\" text-anchor=\"end\" fill=\"#2f6f9f\">" +
               left + "</text>\n";
        svg += "<text x=\"" + number(kLeft + plotWidth + 6) + "\" y=\"" + number(y + 4) + "\" fill=\"#b0206a\">" + right +
               "</text>\n";
    }
    // Held back until all columns are written, so that no bar covers a dot.
    std::string dots;
    for (size_t i = 0; i < levels.size(); ++i) {
        const LevelDifficulty& l = levels[i];
        const double x = kLeft + kColumn * static_cast<double>(i);
        const double middle = x + kColumn / 2;
        if (l.solved) {
            const double top = windowY(l.narrowestSeconds);
            svg += "<rect x=\"" + number(x + 8) + "\" y=\"" + number(top) + "\" width=\"" + number(kColumn - 16) +
                   "\" height=\"" + number(kTop + kPlotHeight - top) + "\" fill=\"" +
                   (l.fromReplay ? "#9cc3e0" : "#2f6f9f") + "\"/>\n";
            dots += "<circle cx=\"" + number(middle) + "\" cy=\"" + number(inputsY(l.inputs)) +
                    "\" r=\"5\" fill=\"#b0206a\"/>\n";
        } else {
            // An unsolved level keeps its column, so its neighbours stay in place.
            svg += "<text x=\"" + number(middle) + "\" y=\"" + number(kTop + kPlotHeight - 6) +
                   "\" text-anchor=\"middle\" fill=\"#e03030\">unsolved</text>\n";
        }
        // Moving before rotating turns the name about its own start, not about the picture's
        // corner.
        svg += "<text transform=\"translate(" + number(middle + 4) + " " + number(kTop + kPlotHeight + 10) +
               ") rotate(60)\">" + escaped(l.level) + "</text>\n";
    }
    svg += dots;
    svg += "<line x1=\"" + number(kLeft) + "\" y1=\"" + number(kTop + kPlotHeight) + "\" x2=\"" +
           number(kLeft + plotWidth) + "\" y2=\"" + number(kTop + kPlotHeight) + "\" stroke=\"#333333\"/>\n";
    svg += "</svg>\n";
    return svg;
}

}  // namespace leaprun
