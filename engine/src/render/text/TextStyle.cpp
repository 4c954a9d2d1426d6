/*
 * Turns textual attributes into the fields of a TextStyle and moves a style from one base to
 * another. Tag strings and XML elements both go through ApplyAttribute, one key and value at a
 * time. The two readers differ in order and in failure: a tag string applies its items as written
 * and centres on an unknown alignment name, while XML keys are applied in a fixed order and such a
 * name changes nothing.
 */
#include "render/text/TextStyle.h"

#include "core/Log.h"
#include "core/text/StringUtils.h"

#include <algorithm>
#include <limits>

namespace {

struct AlignName {
    const char* name;
    std::uint8_t value;
};

const AlignName kHorizontal[] = {{"left", kTextLeft}, {"right", kTextRight}, {"center", kTextCenter},
                                 {"width", kTextJustify}};
const AlignName kVertical[] = {{"top", kTextTop}, {"bottom", kTextBottom}, {"center", kTextCenter}};

// The value of the name in the table; an unknown name is logged with the
// valid ones and gives false.
template <std::size_t N>
bool FindAlign(const AlignName (&table)[N], const char* key, const std::string& name, std::uint8_t& value)
{
    // Collected while searching, so the list is complete just when no entry matched, which is when
    // it is logged.
    std::string valid;
    for (const AlignName& entry : table) {
        if (name == entry.name) {
            value = entry.value;
            return true;
        }
        valid += valid.empty() ? entry.name : std::string(", ") + entry.name;
    }
    Core::LogError(std::string("Unknown text ") + key + " \"" + name + "\" (valid: " + valid + ")");
    return false;
}

// Clamps before the cast, so a number outside the field's type saturates instead of wrapping: a
// shift of 200 becomes 127 and a width of 40000 becomes 32767.
template <class Int>
Int Narrow(int value)
{
    return Int(std::clamp<int>(value, std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max()));
}

// One key and its value into the style. Returns false for an alignment name
// outside its table (the field is then left alone).
bool ApplyAttribute(const std::string& key, const std::string& value, TextStyle& style)
{
    // Keys must match exactly, case included. An unknown key changes nothing, is not logged and
    // still returns true.
    if (key == "font")
        style.font = Render::FontRef(value);
    else if (key == "scale")
        style.xScale = style.yScale = Core::ScanFloat(value.c_str());
    else if (key == "xScale")
        style.xScale = Core::ScanFloat(value.c_str());
    else if (key == "yScale")
        style.yScale = Core::ScanFloat(value.c_str());
    else if (key == "shift")
        style.shift = Narrow<std::int8_t>(Core::ScanInt(value.c_str()));
    else if (key == "color")
        style.color = Color::FromString(value);
    else if (key == "width")
        style.width = Narrow<std::int16_t>(Core::ScanInt(value.c_str()));
    else if (key == "align")
        return FindAlign(kHorizontal, "align", value, style.hAlign);
    else if (key == "valign")
        return FindAlign(kVertical, "valign", value, style.vAlign);
    return true;
}

}  // namespace

// Each field is judged alone. With an old yScale of 1 and a new one of 2, a style holding 1 gets 2
// and a style holding 1.5 keeps it. A tag that set the old base's own value counts as inherited.
void TextStyle::ChangeBase(const TextStyle& oldStyle, const TextStyle& newStyle)
{
    if (font == oldStyle.font)
        font = newStyle.font;
    if (yScale == oldStyle.yScale)
        yScale = newStyle.yScale;
    if (xScale == oldStyle.xScale)
        xScale = newStyle.xScale;
    if (color.Equals(oldStyle.color))
        color = newStyle.color;
    if (width == oldStyle.width)
        width = newStyle.width;
    if (shift == oldStyle.shift)
        shift = newStyle.shift;
    if (hAlign == oldStyle.hAlign)
        hAlign = newStyle.hAlign;
    if (vAlign == oldStyle.vAlign)
        vAlign = newStyle.vAlign;
}

void ApplyStyleAttributes(const std::string& attributes, TextStyle& style)
{
    // A later item overrides an earlier one: "scale=2 xScale=3" ends with xScale 3 and yScale 2,
    // while "xScale=3 scale=2" ends with 2 for both.
    for (const std::string& item : Core::SplitString(attributes, ' ', false)) {
        std::size_t equals = item.find('=');
        if (equals == std::string::npos)
            continue;
        std::string key = item.substr(0, equals);
        // False comes back for the two alignment keys alone, so a key other than "align" is
        // "valign" here.
        if (!ApplyAttribute(key, item.substr(equals + 1), style)) {
            if (key == "align")
                style.hAlign = kTextCenter;
            else
                style.vAlign = kTextCenter;
        }
    }
}

void ReadStyleAttributes(TextStyle& style, const Xml::TiXmlElement* element)
{
    if (!element)
        return;
    // "scale" stands before "xScale" and "yScale", so the single scales win whatever the order of
    // the attributes in the element.
    static const char* const kKeys[] = {"font", "scale", "xScale", "yScale", "shift",
                                        "color", "width", "align", "valign"};
    for (const char* key : kKeys) {
        if (const char* value = element->Attribute(key))
            ApplyAttribute(key, value, style);
    }
}
