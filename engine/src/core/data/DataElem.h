#pragma once

#include "core/math/IPoint.h"
#include "core/math/IRect.h"
#include "core/Xml.h"

#include <cstdint>
#include <string>
#include <vector>

// One typed game variable. The int, float and bool kinds share one 32-bit
// value field, and the getters read it whatever the kind: a float read as an
// int gives its bit pattern. Setting one kind leaves the fields of the other
// kinds as they were (setting a string keeps the number, and so on).
class DataElem {
public:
    enum Kind { KindNone, KindInt, KindFloat, KindString, KindBool, KindPoint, KindRect, KindArray };

    Kind GetKind() const { return kind; }
    int GetInt() const;
    float GetFloat() const;
    bool GetBool() const;  // the low byte of the value field is not 0
    const std::string& GetText() const { return text; }
    const IPoint& GetPoint() const { return point; }
    const IRect& GetRect() const { return rect; }
    const std::vector<DataElem>& GetElements() const { return elements; }

    void SetInt(int value);
    void SetFloat(float value);
    void SetBool(bool value);
    void SetString(const std::string& value);

    // Int: decimal; float: as a default text stream writes it; string: the
    // text; any other kind: the low byte of the value field in decimal.
    std::string ToString() const;

    // True when the element's "type" names a kind; otherwise logs the element
    // with its place and the valid type names.
    static bool HasKnownType(const Xml::TiXmlElement* element);

    // Sets "type", then the value attributes of the kind; an array appends
    // one "DataElem" child per element.
    void WriteXml(Xml::TiXmlElement* element) const;
    // Reads the kind and its value attributes over this element; an array
    // appends its "DataElem" children after the elements it already has.
    // A missing or unknown type (logged) reads as kind none. An int or float
    // value that is not a number (logged) takes the fallback's number when
    // there is a fallback of the same kind, else 0.
    void ReadXml(const Xml::TiXmlElement* element, const DataElem* fallback = nullptr);

private:
    Kind kind = KindNone;
    std::uint32_t value = 0;
    std::string text;
    IPoint point;
    IRect rect;
    std::vector<DataElem> elements;
};
