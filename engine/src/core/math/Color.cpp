/*
 * Builds colours from XML attributes or from text; a leading '#' selects the hexadecimal text
 * form, and components that are not given stay at 255.
 */
#include "core/math/Color.h"

#include "core/text/StringUtils.h"
#include "core/Xml.h"

#include <vector>

namespace {

// The hexadecimal pair at the position; 255 when the text does not hold both
// of its digits.
uint8_t HexPair(const std::string& text, std::string::size_type position)
{
    // "#FF8000" has 7 characters, so the pair at 7, which needs 9, is missing and alpha becomes
    // 255.
    if (text.size() < position + 2)
        return 255;
    return uint8_t(Core::ParseHex(text.substr(position, 2)));
}

}  // namespace

Color Color::FromXmlElement(const TiXmlElement* element)
{
    Color c;
    if (!element)
        return c;
    uint8_t* const components[4] = {&c.red, &c.green, &c.blue, &c.alpha};
    const char* const names[4] = {"r", "g", "b", "a"};
    for (int i = 0; i < 4; ++i) {
        int value = 0;
        if (element->QueryIntAttribute(names[i], &value) == TIXML_SUCCESS)
            *components[i] = uint8_t(value);
    }
    return c;
}

Color Color::FromString(const std::string& text)
{
    if (!text.empty() && text[0] == '#')
        return FromRGBA(HexPair(text, 1), HexPair(text, 3), HexPair(text, 5), HexPair(text, 7));
    std::vector<std::string> pieces = Core::SplitString(text, ';', false);
    uint8_t components[4] = {255, 255, 255, 255};
    // Pieces beyond the fourth are ignored; "10;20" leaves blue and alpha at 255.
    for (std::size_t i = 0; i < pieces.size() && i < 4; ++i)
        components[i] = Core::ParseByte(pieces[i].c_str());
    return FromRGBA(components[0], components[1], components[2], components[3]);
}

namespace Core {

uint8_t ParseByte(const char* text)
{
    // The cast wraps modulo 256 instead of clamping: 256 gives 0 and -1 gives 255.
    return uint8_t(ScanInt(text));
}

}  // namespace Core
