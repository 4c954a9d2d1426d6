#pragma once

#include "core/data/DataElem.h"
#include "core/Xml.h"

#include <map>
#include <string>

// A table of game variables by name (byte-wise order, case-sensitive),
// written as "DataElem" elements. The getters take a default for a missing
// name, create nothing and do not test the kind: getInt of a float entry
// gives the float's bit pattern. The setters create the entry when absent.
class DataStore {
public:
    bool findName(const std::string& name) const;
    const DataElem* getElem(const std::string& name) const;  // null when absent

    bool getBool(const std::string& name, bool defaultValue) const;
    int getInt(const std::string& name, int defaultValue) const;
    float getFloat(const std::string& name, float defaultValue) const;
    std::string getString(const std::string& name, const std::string& defaultValue) const;  // the entry's text form

    void setBool(const std::string& name, bool value);
    void setInt(const std::string& name, int value);
    void setFloat(const std::string& name, float value);
    void setString(const std::string& name, const std::string& value);
    // Stores getInt(name, 0) + delta as an int (counters); the sum is held to
    // the int range rather than wrapping.
    void IncreaseInt(const std::string& name, int delta);

    // Empties the table, then reads every "DataElem" child into the entry of
    // its "name". A name read twice is read over the same entry (an array
    // gets the later elements appended). Children without "name", without a
    // type or of an unknown type are logged and skipped. A number that is not
    // one (logged) takes the value of the same name in the fallbacks, when
    // they hold one of its kind.
    void ReadXml(const Xml::TiXmlElement* element, const DataStore* fallbacks = nullptr);
    // Appends one "DataElem" child per entry, in name order, "name" first.
    void WriteXml(Xml::TiXmlElement* element) const;

private:
    std::map<std::string, DataElem> entries;
};
