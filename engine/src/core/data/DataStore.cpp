/*
 * Keeps game variables in a sorted map and moves them to and from XML. The typed getters all go
 * through getElem, whose find never inserts, while the setters use the map's operator[], which
 * first creates an element of kind none for a new name. XML reading and writing leave each
 * element's type and value to DataElem; this code handles the names, the order and the fallbacks.
 */
#include "core/data/DataStore.h"

#include "core/Log.h"
#include "core/xml/XmlValues.h"

#include <algorithm>
#include <limits>

bool DataStore::findName(const std::string& name) const
{
    return entries.count(name) != 0;
}

const DataElem* DataStore::getElem(const std::string& name) const
{
    auto entry = entries.find(name);
    return entry == entries.end() ? nullptr : &entry->second;
}

bool DataStore::getBool(const std::string& name, bool defaultValue) const
{
    const DataElem* elem = getElem(name);
    return elem ? elem->GetBool() : defaultValue;
}

int DataStore::getInt(const std::string& name, int defaultValue) const
{
    const DataElem* elem = getElem(name);
    return elem ? elem->GetInt() : defaultValue;
}

float DataStore::getFloat(const std::string& name, float defaultValue) const
{
    const DataElem* elem = getElem(name);
    return elem ? elem->GetFloat() : defaultValue;
}

std::string DataStore::getString(const std::string& name, const std::string& defaultValue) const
{
    const DataElem* elem = getElem(name);
    return elem ? elem->ToString() : defaultValue;
}

void DataStore::setBool(const std::string& name, bool value)
{
    entries[name].SetBool(value);
}

void DataStore::setInt(const std::string& name, int value)
{
    entries[name].SetInt(value);
}

void DataStore::setFloat(const std::string& name, float value)
{
    entries[name].SetFloat(value);
}

void DataStore::setString(const std::string& name, const std::string& value)
{
    entries[name].SetString(value);
}

void DataStore::IncreaseInt(const std::string& name, int delta)
{
    // Adding in long long keeps the sum from overflowing before the clamp: 2147483647 + 1 is held
    // to 2147483647. An entry of kind float counts from its bit pattern, so 1.0 increased by 1
    // stores 1065353217.
    long long sum = static_cast<long long>(getInt(name, 0)) + delta;
    sum = std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    setInt(name, static_cast<int>(sum));
}

void DataStore::ReadXml(const Xml::TiXmlElement* element, const DataStore* fallbacks)
{
    // The fallbacks must be another store, because this clear would empty them too.
    entries.clear();
    for (const Xml::TiXmlElement* child = element->FirstChildElement("DataElem"); child;
         child = child->NextSiblingElement("DataElem")) {
        const char* name = child->Attribute("name");
        if (!name) {
            Core::LogError("DataElem without \"name\" skipped (" + Xml::PlaceOf(child) + ")");
            continue;
        }
        // Tested before entries[name] is touched, since operator[] would leave an entry of kind
        // none behind for a skipped element.
        if (DataElem::HasKnownType(child))
            entries[name].ReadXml(child, fallbacks ? fallbacks->getElem(name) : nullptr);
    }
}

void DataStore::WriteXml(Xml::TiXmlElement* element) const
{
    for (const auto& [name, elem] : entries) {
        Xml::TiXmlElement child("DataElem");
        child.SetAttribute("name", name);
        elem.WriteXml(&child);
        // Inserted last because TinyXML's InsertEndChild adds a copy; attributes set on child
        // after this would not reach the document.
        element->InsertEndChild(child);
    }
}
