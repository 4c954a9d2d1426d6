#pragma once

#include "core/Xml.h"

#include <cfloat>
#include <climits>
#include <string>

// Number attributes shared by the XML forms of variable sets and data
// elements, and the place of an element for log lines.
namespace Xml {

// The attribute read as by sscanf "%d" / "%f": leading blanks skipped,
// trailing text ignored, 0 when the text holds no number. False, with out
// unchanged, when the element lacks the attribute.
bool ScanAttribute(const TiXmlElement* element, const char* name, int& out);
bool ScanAttribute(const TiXmlElement* element, const char* name, float& out);

// The attribute of a file the game wrote, as a number checked whole: blanks
// around it are allowed, nothing else. Text that is not such a number (also
// "1e30abc", "nan", "inf") is logged with the element, its place and the
// attribute and leaves out unchanged; a number outside low..high is logged
// and held at the nearer end. False, with out unchanged, when the element
// lacks the attribute.
bool ReadCheckedAttribute(const TiXmlElement* element, const char* name, int& out, int low = INT_MIN,
                          int high = INT_MAX);
bool ReadCheckedAttribute(const TiXmlElement* element, const char* name, float& out, float low = -FLT_MAX,
                          float high = FLT_MAX);

// The float as "%g" writes it with the fewest significant digits (6 to 9)
// that read back as the same float: "%g" itself wherever six digits are exact.
std::string FloatAttributeText(float value);

// "file, line n" of a parsed element (the parts that are known), for log lines.
std::string PlaceOf(const TiXmlNode* node);

}  // namespace Xml
