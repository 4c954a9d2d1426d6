/*
 * Stores one value of a selectable kind and converts it to and from XML, with arrays nesting
 * further elements. Numbers and flags share the bits of one field, while strings, points,
 * rectangles and arrays have fields of their own; kind tells which one counts. The setters change
 * kind together with the data. WriteXml and ReadXml both switch on kind, use the same attribute
 * names and recurse for arrays, so a change to one needs its match in the other.
 */
#include "core/data/DataElem.h"

#include "core/Log.h"
#include "core/xml/XmlReaders.h"
#include "core/xml/XmlValues.h"

#include <cstring>
#include <sstream>

namespace {

// The XML "type" of each kind, in the order of the kinds.
const char* const kKindNames[] = {"none", "int", "float", "string", "bool", "point", "rect", "array"};
const int kKindCount = sizeof kKindNames / sizeof kKindNames[0];

// The index doubles as the Kind value, so the name table and the kinds must stay in step. A null
// or unknown type gives -1.
int KindOf(const char* type)
{
    for (int kind = 0; type && kind < kKindCount; ++kind) {
        if (std::strcmp(type, kKindNames[kind]) == 0)
            return kind;
    }
    return -1;
}

std::string KindList()
{
    std::string list;
    for (int kind = 0; kind < kKindCount; ++kind)
        list += (kind ? ", " : "") + std::string(kKindNames[kind]);
    return list;
}

}  // namespace

int DataElem::GetInt() const
{
    // Copies the bits instead of converting: reading a stored float through GetInt yields its bit
    // pattern, not a rounded number.
    int result;
    std::memcpy(&result, &value, sizeof result);
    return result;
}

float DataElem::GetFloat() const
{
    float result;
    std::memcpy(&result, &value, sizeof result);
    return result;
}

bool DataElem::GetBool() const
{
    // Only the low byte counts, so a field holding 256 reads as false. SetBool writes the whole
    // field, which clears the other bytes.
    return (value & 0xFF) != 0;
}

void DataElem::SetInt(int newValue)
{
    kind = KindInt;
    std::memcpy(&value, &newValue, sizeof value);
}

void DataElem::SetFloat(float newValue)
{
    kind = KindFloat;
    std::memcpy(&value, &newValue, sizeof value);
}

void DataElem::SetBool(bool newValue)
{
    kind = KindBool;
    value = newValue ? 1 : 0;
}

void DataElem::SetString(const std::string& newValue)
{
    // Leaves the shared numeric field as it was; GetInt and the other getters do not check kind.
    kind = KindString;
    text = newValue;
}

std::string DataElem::ToString() const
{
    switch (kind) {
    case KindInt:
        return std::to_string(GetInt());
    case KindFloat: {
        // The stream's default format keeps six significant digits, so 1234567 comes out as
        // 1.23457e+06. WriteXml formats floats separately.
        std::ostringstream out;
        out << GetFloat();
        return out.str();
    }
    case KindString:
        return text;
    // Bools print as 0 or 1. The remaining kinds also print the low byte of the shared field, not
    // their contents.
    default:
        return std::to_string(value & 0xFF);
    }
}

bool DataElem::HasKnownType(const Xml::TiXmlElement* element)
{
    const char* type = element->Attribute("type");
    if (KindOf(type) >= 0)
        return true;
    // A missing attribute is handled apart because a std::string cannot be built from a null
    // pointer.
    const std::string what = type ? "the unknown type \"" + std::string(type) + "\"" : "no type";
    Core::LogError("DataElem with " + what + " (" + Xml::PlaceOf(element) + "); valid types: " + KindList());
    return false;
}

void DataElem::WriteXml(Xml::TiXmlElement* element) const
{
    element->SetAttribute("type", kKindNames[kind]);
    switch (kind) {
    case KindInt:
        element->SetAttribute("value", GetInt());
        break;
    case KindFloat:
        element->SetAttribute("value", Xml::FloatAttributeText(GetFloat()));
        break;
    case KindString:
        element->SetAttribute("value", text);
        break;
    case KindBool:
        element->SetAttribute("value", GetBool() ? "1" : "0");
        break;
    case KindPoint:
        element->SetAttribute("x", point.x);
        element->SetAttribute("y", point.y);
        break;
    case KindRect:
        element->SetAttribute("x", rect.x);
        element->SetAttribute("y", rect.y);
        element->SetAttribute("w", rect.width);
        element->SetAttribute("h", rect.height);
        break;
    case KindArray:
        for (const DataElem& item : elements) {
            // InsertEndChild stores a copy, so the local child must be filled, nested elements
            // included, before it is inserted.
            Xml::TiXmlElement child("DataElem");
            item.WriteXml(&child);
            element->InsertEndChild(child);
        }
        break;
    case KindNone:
        break;
    }
}

void DataElem::ReadXml(const Xml::TiXmlElement* element, const DataElem* fallback)
{
    // The check keeps the -1 of an unknown type from being cast to a Kind. Such an element is
    // logged and becomes KindNone, the same kind that the valid type "none" gives without a log
    // entry.
    kind = HasKnownType(element) ? Kind(KindOf(element->Attribute("type"))) : KindNone;
    // A fallback of another kind is ignored, since its bits would mean something else. Only int
    // and float use it; the other kinds start from their own defaults.
    const bool fallbackOfKind = fallback && fallback->kind == kind;
    switch (kind) {
    case KindInt: {
        int number = fallbackOfKind ? fallback->GetInt() : 0;
        Xml::ReadCheckedAttribute(element, "value", number);
        SetInt(number);
        break;
    }
    case KindFloat: {
        float number = fallbackOfKind ? fallback->GetFloat() : 0.0f;
        Xml::ReadCheckedAttribute(element, "value", number);
        SetFloat(number);
        break;
    }
    case KindBool: {
        bool flag = false;
        Core::ReadBoolFromElement(element, "value", flag);
        SetBool(flag);
        break;
    }
    case KindString: {
        const char* newText = element->Attribute("value");
        SetString(newText ? newText : "");
        break;
    }
    case KindPoint:
        point = IPoint();
        Xml::ScanAttribute(element, "x", point.x);
        Xml::ScanAttribute(element, "y", point.y);
        break;
    case KindRect:
        rect = IRect();
        Xml::ScanAttribute(element, "x", rect.x);
        Xml::ScanAttribute(element, "y", rect.y);
        Xml::ScanAttribute(element, "w", rect.width);
        Xml::ScanAttribute(element, "h", rect.height);
        break;
    case KindArray:
        for (const Xml::TiXmlElement* child = element->FirstChildElement("DataElem"); child;
             child = child->NextSiblingElement("DataElem")) {
            elements.emplace_back();
            // The recursive call fills the new element's own list, not this one, so the reference
            // from back() stays valid throughout. No fallback is passed down to children.
            elements.back().ReadXml(child);
        }
        break;
    case KindNone:
        break;
    }
}
