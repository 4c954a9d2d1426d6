/*
 * Reads number attributes either strictly or leniently, and writes floats as short text that reads
 * back exactly. The strict readers share ReadChecked, which parses into a wider type, so that a
 * value too large for an int or float is still seen as out of range before it is narrowed. Their
 * log lines name the element's place through PlaceOf; the lenient ScanAttribute readers log
 * nothing.
 */
#include "core/xml/XmlValues.h"

#include "core/Log.h"
#include "core/text/StringUtils.h"
#include "core/xml/XmlReaders.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Xml {

namespace {

bool OnlyBlanksFrom(const char* text)
{
    // The cast matters: isspace is undefined for negative values, which a plain char can hold for
    // bytes outside ASCII.
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    return *text == '\0';
}

// The whole text as a number in a long long or a double; false for text that
// is not one number. A number past the type's range reads as its nearer end
// (infinity for a double), which the range then holds.
bool ParseWhole(const char* text, long long& value)
{
    char* end = nullptr;
    value = std::strtoll(text, &end, 10);
    // When no digits are found, strtoll leaves end at text, so empty or blank text fails here. "12
    // " passes and "12x" does not.
    return end != text && OnlyBlanksFrom(end);
}

bool ParseWhole(const char* text, double& value)
{
    char* end = nullptr;
    // strtod sets errno only on a range error and never clears it, so an old ERANGE would mislead
    // the test below. With it, "1e999" counts as a number and is later held at the range's end,
    // while "inf" is turned away.
    errno = 0;
    value = std::strtod(text, &end);
    // "inf" and "nan" are no numbers the game writes.
    const bool number = std::isfinite(value) || errno == ERANGE;
    return end != text && OnlyBlanksFrom(end) && number;
}

std::string NumberText(long long value)
{
    return std::to_string(value);
}

std::string NumberText(double value)
{
    return FloatAttributeText(float(value));
}

void LogAttribute(const TiXmlElement* element, const char* name, const char* text, const std::string& problem,
                  const std::string& used)
{
    Core::LogError("Attribute \"" + std::string(name) + "\" of \"" + element->Value() + "\" (" + PlaceOf(element) +
                   ") is \"" + text + "\", " + problem + "; " + used + " is used");
}

// The result tells only that the attribute exists, so text that was refused or clamped still gives
// true. With a range of 0..255, "300" sets out to 255 and "12x" leaves it as it was; both are
// logged. The element must not be null.
template <class Wide, class Value>
bool ReadChecked(const TiXmlElement* element, const char* name, Value& out, Value low, Value high)
{
    const char* text = element->Attribute(name);
    if (!text)
        return false;
    Wide value = 0;
    if (!ParseWhole(text, value)) {
        // Out still holds the caller's value here, so the log names what stays in use.
        LogAttribute(element, name, text, "not a number", NumberText(Wide(out)));
        return true;
    }
    if (value < Wide(low) || value > Wide(high)) {
        out = value < Wide(low) ? low : high;
        LogAttribute(element, name, text, "outside " + NumberText(Wide(low)) + ".." + NumberText(Wide(high)),
                     NumberText(Wide(out)));
        return true;
    }
    out = Value(value);
    return true;
}

}  // namespace

bool ReadCheckedAttribute(const TiXmlElement* element, const char* name, int& out, int low, int high)
{
    return ReadChecked<long long>(element, name, out, low, high);
}

bool ReadCheckedAttribute(const TiXmlElement* element, const char* name, float& out, float low, float high)
{
    return ReadChecked<double>(element, name, out, low, high);
}

bool ScanAttribute(const TiXmlElement* element, const char* name, int& out)
{
    const char* text = element->Attribute(name);
    if (text)
        out = Core::ScanInt(text);
    return text != nullptr;
}

bool ScanAttribute(const TiXmlElement* element, const char* name, float& out)
{
    return Core::ReadFloatFromElement(element, name, out);
}

std::string FloatAttributeText(float value)
{
    char buffer[32];
    // Tries 6, 7 and 8 digits and stops at the first text that scans back to the same float. 0.1f
    // ends at once with "0.1"; 16777216 needs eight, because six give 16777200 and seven 16777220.
    for (int digits = 6; digits < 9; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
        if (Core::ScanFloat(buffer) == value)
            return buffer;
    }
    // Nine significant digits identify any finite float, so no check is needed. A NaN also ends
    // here, since it equals nothing.
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
    return buffer;
}

std::string PlaceOf(const TiXmlNode* node)
{
    std::string place;
    if (const TiXmlDocument* document = node->GetDocument())
        place = document->Value();
    if (node->Row() > 0)
        place += (place.empty() ? "line " : ", line ") + std::to_string(node->Row());
    return place.empty() ? "unnamed XML" : place;
}

}  // namespace Xml
