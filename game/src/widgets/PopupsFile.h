#pragma once

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>

class XmlFile;

// The element of one popup in the popups file (the global game variable
// "PopupsFilename"), read afresh; the file stays open while it is held.
class PopupsFileElement {
public:
    // A file that cannot be read, or one without the popup, is logged with
    // the reader's name and gives no element.
    PopupsFileElement(const std::string& popupName, const std::string& reader);
    ~PopupsFileElement();

    const rapidxml::xml_node<char>* Get() const { return element; }
    const std::string& FileName() const { return fileName; }

private:
    std::string fileName;
    std::shared_ptr<XmlFile> file;
    const rapidxml::xml_node<char>* element = nullptr;
};
