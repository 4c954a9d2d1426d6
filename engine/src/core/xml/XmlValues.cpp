#include "core/xml/XmlValues.h"

#include "core/text/StringUtils.h"
#include "core/xml/XmlReaders.h"

#include <cstdio>

namespace Xml {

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
    for (int digits = 6; digits < 9; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
        if (Core::ScanFloat(buffer) == value)
            return buffer;
    }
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
