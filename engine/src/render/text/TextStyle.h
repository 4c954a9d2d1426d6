#pragma once

#include "core/math/Color.h"
#include "core/Xml.h"
#include "render/text/Font.h"

#include <cstdint>
#include <string>

// Alignment codes of laid-out texts: hAlign takes left, right, centre or
// width (justified), vAlign top, bottom or centre.
enum TextAlign : std::uint8_t {
    kTextLeft = 0,
    kTextRight = 1,
    kTextCenter = 2,
    kTextTop = 3,
    kTextBottom = 4,
    kTextJustify = 5,
};

// How a run of laid-out text looks. An empty font reference stands for the
// font "default".
struct TextStyle {
    Render::FontRef font;
    float yScale = 1.0f;
    float xScale = 1.0f;
    Color color;              // opaque white
    std::int16_t width = 0;   // wrap width in pixels; 0: no wrapping
    std::int8_t shift = 0;    // glyphs move up by it; it adds to the word height
    std::uint8_t hAlign = kTextCenter;
    std::uint8_t vAlign = kTextTop;

    // Every field of the other style whose value here equals the old style's
    // (the font by identity, the colour as four bytes); differing fields,
    // which style tags set, are kept.
    void ChangeBase(const TextStyle& oldStyle, const TextStyle& newStyle);
};

// Applies an attribute string: items "key=value" separated by single spaces
// (items without "=" are ignored). Keys: font, scale (both scales), xScale,
// yScale, shift, color (either colour form), width, align (left, right,
// center, width) and valign (top, bottom, center); an unknown alignment name
// is logged and gives center.
void ApplyStyleAttributes(const std::string& attributes, TextStyle& style);

// The same keys read from XML attributes; an unknown alignment name is
// logged and leaves the field as it was.
void ReadStyleAttributes(TextStyle& style, const Xml::TiXmlElement* element);
