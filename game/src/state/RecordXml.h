#pragma once

#include "core/Xml.h"

#include <cfloat>
#include <climits>
#include <string>

// Attribute readers for the game-state files the game writes itself (player
// records, saved field, statistics). Numbers are checked whole
// (Xml::ReadCheckedAttribute): text that is not one keeps the fallback and a
// number out of range is held at its end, each with a log line naming the
// element and the attribute. Bools are true for "true" and "1".
// A "required" attribute is one the writer always produces: when a damaged
// file lacks it, the reader logs the element's place and the attribute's
// name and goes on with the fallback.
namespace RecordXml {

std::string RequiredString(const Xml::TiXmlElement* element, const char* name, const std::string& fallback = "");
int RequiredInt(const Xml::TiXmlElement* element, const char* name, int fallback = 0);
float RequiredFloat(const Xml::TiXmlElement* element, const char* name, float fallback = 0.0f,
                    float low = -FLT_MAX, float high = FLT_MAX);
bool RequiredBool(const Xml::TiXmlElement* element, const char* name, bool fallback = false);

std::string StringOr(const Xml::TiXmlElement* element, const char* name, const std::string& fallback);
int IntOr(const Xml::TiXmlElement* element, const char* name, int fallback, int low = INT_MIN, int high = INT_MAX);
float FloatOr(const Xml::TiXmlElement* element, const char* name, float fallback, float low = -FLT_MAX,
              float high = FLT_MAX);
bool BoolOr(const Xml::TiXmlElement* element, const char* name, bool fallback);

// The document's text as TinyXML prints it.
std::string PrintDocument(const Xml::TiXmlDocument& document);
// Writes the document through a temporary file renamed over the old one;
// a failure is logged with the file name and leaves the old file as it was.
bool SaveDocument(const Xml::TiXmlDocument& document, const std::string& fileName);
// Reads and parses a file the game wrote (plain disk path). False, with a
// log line naming the file, when it is missing or does not parse; with
// quietWhenMissing a missing file is not logged.
bool LoadDocument(Xml::TiXmlDocument& document, const std::string& fileName, bool quietWhenMissing = false);

}  // namespace RecordXml

namespace RecordXml {

// True when something stands at the name that cannot be read whole: no
// rights, a folder or a device in its place, a symbolic link whose target is
// missing, a read that fails (an I/O error). Such a file is left as it is
// and never written over.
bool ExistsButUnreadable(const std::string& fileName);

// Moves a file that cannot be read as what it should be out of the way
// ("<name>.damaged", replacing an older one), so that the next save does not
// overwrite what may still be recovered from it. Logged.
void KeepDamagedCopy(const std::string& fileName);

}  // namespace RecordXml
