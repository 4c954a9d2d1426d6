#pragma once

#include <cstdint>
#include <string>

class TiXmlElement;

// A colour of four bytes, stored red, green, blue, alpha; packed as 0xAARRGGBB.
// The default is opaque white.
struct Color {
    uint8_t red = 255;
    uint8_t green = 255;
    uint8_t blue = 255;
    uint8_t alpha = 255;

    Color() = default;

    static Color FromRGB(uint8_t r, uint8_t g, uint8_t b) { return FromRGBA(r, g, b, 255); }
    static Color FromRGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    {
        Color c;
        c.red = r;
        c.green = g;
        c.blue = b;
        c.alpha = a;
        return c;
    }
    // White with the given alpha.
    static Color FromAlpha(uint8_t a) { return FromRGBA(255, 255, 255, a); }
    static Color FromARGB(uint32_t v)
    {
        return FromRGBA(uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), uint8_t(v >> 24));
    }
    uint32_t ToARGB() const
    {
        return uint32_t(alpha) << 24 | uint32_t(red) << 16 | uint32_t(green) << 8 | uint32_t(blue);
    }

    bool Equals(const Color& o) const
    {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
    }

    // Modulates by the other colour: c = c * other.c / 255 per component, truncating.
    Color& operator*=(const Color& o)
    {
        red = uint8_t(red * o.red / 255);
        green = uint8_t(green * o.green / 255);
        blue = uint8_t(blue * o.blue / 255);
        alpha = uint8_t(alpha * o.alpha / 255);
        return *this;
    }

    // Int attributes "r", "g", "b", "a": each present one sets its component to
    // the low byte of its value; a missing or unreadable one leaves 255.
    static Color FromXmlElement(const TiXmlElement* element);
    // "#RRGGBBAA" (hexadecimal pairs; a pair the text does not hold in full
    // gives 255, a non-hex digit counts 0) or "r;g;b;a" (decimal pieces read
    // as "%d", not trimmed; a missing piece gives 255).
    static Color FromString(const std::string& text);
};

namespace Core {

// The low byte of the decimal number the text starts with ("%d"); 0 when none.
uint8_t ParseByte(const char* text);

}  // namespace Core
