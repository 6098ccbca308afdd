/*
 * Paints a recognisable test picture of the nine cockpit displays into a square RGBA texture.
 * paintCockpit wraps the caller's pixels in a Canvas, scales the display rectangles to the texture
 * and has each one painted in index order. That index also picks the label and frame colour and
 * singles out the DED, which shows its lines from the flight data where the others show a frame
 * counter. Nothing is kept between calls, and pixels outside the rectangles are left untouched.
 */
#include "CockpitPainting.h"

#include "Canvas.h"
#include "Cockpit.h"

#include <algorithm>
#include <array>
#include <string>

namespace simdouble {
namespace {

// In the order of displayRects, as are the colours below.
constexpr std::array<const char*, displayCount> labels = {"HUD", "MFD 4", "MFD 3", "LEFT MFD", "RIGHT MFD",
                                                          "DED", "PFD",   "RWR",   "HMS"};

constexpr std::array<Colour, displayCount> frameColours = {{
    {40, 255, 60, 255},   // HUD green
    {255, 255, 255, 255}, // fourth MFD
    {255, 255, 255, 255}, // third MFD
    {80, 255, 80, 255},   // left MFD
    {80, 200, 255, 255},  // right MFD
    {255, 190, 40, 255},  // DED amber
    {255, 190, 40, 255},  // PFD amber
    {60, 255, 60, 255},   // RWR
    {40, 255, 60, 255},   // helmet
}};

constexpr Colour background{12, 16, 20, 255};
constexpr Colour mark{255, 40, 40, 255};

// Largest whole scale at which the lines fit, with two font pixels to spare each way. It never
// drops below 1, so in a very small space the text can overrun.
int fittingScale(const std::string& text, int lines, int width, int height) {
    const int byWidth = width / std::max(Canvas::textWidth(text, 1) + 2, 1);
    const int byHeight = height / std::max(lines * (Canvas::textHeight(1) + 2), 1);
    return std::max(1, std::min(byWidth, byHeight));
}

void paintDisplay(Canvas& canvas, int display, const CockpitRect& r, std::uint64_t frame,
                  const SimFlightData& area1) {
    // Too small to hold anything legible: a 96-pixel texture leaves the DED 8 pixels high, so it
    // is skipped.
    if (r.width <= 8 || r.height <= 8) {
        return;
    }
    const Colour colour = frameColours[display];
    const int border = std::max(2, r.width / 100);
    canvas.fill(r.left, r.top, r.width, r.height, background);
    canvas.frame(r.left, r.top, r.width, r.height, border, colour);

    const std::string label = labels[display];
    const int inner = r.width - 4 * border;
    const int labelScale = std::min(fittingScale(label, 1, inner * 2 / 3, r.height / 4), 4);
    canvas.text(r.left + (r.width - Canvas::textWidth(label, labelScale)) / 2, r.top + 2 * border, label,
                labelScale, colour);
    const int labelBottom = r.top + 2 * border + Canvas::textHeight(labelScale) + border;

    if (display == 5) {
        // Measuring a full line of the letter W keeps the scale independent of the text shown.
        std::string longest(dedLineLength, 'W');
        const int space = r.top + r.height - 2 * border - labelBottom;
        const int scale = fittingScale(longest, dedLineCount, inner, space);
        for (int line = 0; line < dedLineCount; ++line) {
            canvas.text(r.left + 2 * border, labelBottom + line * (Canvas::textHeight(scale) + 2 * scale),
                        std::string(area1.dedLines[line], dedLineLength), scale, colour);
        }
    }

    // The mark walks along the bottom edge, one step per frame, so a changed frame is seen at a glance.
    const int markSize = std::max(4, r.height / 12);
    const int travel = std::max(1, r.width - 2 * border - markSize);
    // The remainder wraps the mark to the left. A HUD 440 wide has a travel of 396 and a step of
    // 7, so frame 57 gives 399 and an offset of 3.
    const int offset =
        static_cast<int>((frame * static_cast<std::uint64_t>(std::max(1, r.width / 60))) % travel);
    canvas.fill(r.left + border + offset, r.top + r.height - border - markSize, markSize, markSize, mark);

    if (display != 5) {
        const std::string counter = "#" + std::to_string(frame);
        const int scale = std::max(1, labelScale / 2);
        canvas.text(r.left + 2 * border, r.top + r.height - 2 * border - markSize - Canvas::textHeight(scale),
                    counter, scale, colour);
    }
}

} // namespace

// An index out of range gives an empty string, not null.
const char* displayLabel(int display) {
    return display >= 0 && display < displayCount ? labels[display] : "";
}

// pixels must hold textureSize x textureSize x 4 bytes.
void paintCockpit(unsigned char* pixels, int textureSize, std::uint64_t frame, const SimFlightData& area1) {
    Canvas canvas(pixels, textureSize, textureSize);
    const auto rects = displayRects(textureSize);
    for (int display = 0; display < displayCount; ++display) {
        paintDisplay(canvas, display, rects[display], frame, area1);
    }
}

} // namespace simdouble
