#pragma once

#include "core/curves/KeyFrameSpline.h"
#include "core/math/FPoint.h"
#include "statistics/Statistics.h"

#include <memory>
#include <string>
#include <vector>

class TextPrinter;
namespace Render {
class Texture;
}

// One animated glyph of the statistics rows: its curves are evaluated at t,
// the letter's position in its own window (0..1).
class Statistics::Letter {
public:
    // A character of the style styleId whose left edge sits at place, with
    // the shared key pattern: it grows from nothing within [start, end] of
    // its t, passes the overshoot scale at 70 % of the window and fades in.
    static std::shared_ptr<Letter> Make(const std::string& styleId, const std::string& character,
                                        const FPoint& place, float start, float end, float overshoot);
    // One letter per character (code point) of the text, each at
    // origin + (width of the characters before it, 0); start(i, n) and
    // end(i, n) give each letter's window.
    static std::vector<std::shared_ptr<Letter>> MakeLine(const std::string& styleId, const std::string& text,
                                                         const FPoint& origin, float overshoot,
                                                         float (*start)(int i, int n), float windowLength);

    void Draw(bool shadowPass, float t) const;

    std::shared_ptr<TextPrinter> printer;
    KeyFrameSpline<FPoint> path;
    KeyFrameSpline<float> scaleX, scaleY, alpha, glowAlpha, angle, shadowAlpha;
    KeyFrameSpline<FPoint> shadowOffset;
    Render::Texture* texture = nullptr;  // drawn instead of the printer when set

private:
    void DrawGlyph() const;
};

// The characters (code points) of a UTF-8 text, each as its own string.
std::vector<std::string> SplitCharacters(const std::string& text);
// Width in pixels of a text in the font of the style styleId.
float StyleTextWidth(const std::string& styleId, const std::string& text);
// How far right of its left edge a printer's anchor lies for its alignment.
float PrinterAnchorShift(const TextPrinter& printer);
