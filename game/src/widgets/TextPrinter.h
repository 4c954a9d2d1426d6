#pragma once

#include "core/math/FPoint.h"
#include "render/text/TextStyle.h"

#include <rapidxml/rapidxml.hpp>

#include <string>

// The game's text label: one line printed in the style (font, scales,
// alignment codes) copied from a localised text block, at a float anchor,
// with an optional uniform scale (the anchor stays in place) and a rotation
// in degrees about the middle of the line. Owners change scale, angle, text
// and position directly between draws; the offsets are computed once, at
// construction.
class TextPrinter {
public:
    // The style of the text block styleId ("Not found text: " logged and the
    // default style for an unknown id).
    TextPrinter(const std::string& styleId, const std::string& text, const FPoint& position);
    // "textId" (the style's text block), "text" (empty when absent) and the
    // anchor "x", "y" (0 when absent).
    explicit TextPrinter(const rapidxml::xml_node<char>* element);

    int GetTextWidth() const;
    // The style font's line height times its scale, truncated.
    int GetLineHeight() const;
    // Just after the last character: the anchor moved by the width times 1
    // (left), 0 (right) or 0.5 (centre and width alignment).
    FPoint GetEndPoint() const;
    void Draw() const;
    // Prints the text with the middle of its line at the point.
    void DrawAt(const FPoint& point) const;

    void SetHorizontalAlignment(int code) { style.hAlign = static_cast<std::uint8_t>(code); }
    const TextStyle& GetStyle() const { return style; }
    const FPoint& GetAlignmentOffset() const { return alignmentOffset; }
    float GetVerticalOffset() const { return verticalOffset; }

    float scale = 1.0f;
    float angle = 0.0f;  // degrees
    std::string text;
    FPoint position;  // the print anchor

private:
    void CopyStyle(const std::string& styleId);
    void ComputeOffsets();

    TextStyle style;
    FPoint alignmentOffset;  // from the anchor to the middle of the line
    float verticalOffset = 0.0f;
};

// (p.x a, p.y b).
FPoint ScaleFPoint(const FPoint& p, float a, float b);
