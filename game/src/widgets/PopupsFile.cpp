/*
 * Looks up one popup's element and keeps the file object beside it, because the element points
 * into the document that file owns.
 */
#include "widgets/PopupsFile.h"

#include "common/XmlFile.h"
#include "core/Log.h"
#include "state/GameInfo.h"

// fileName has to stay declared before file, since its value is used to open it.
PopupsFileElement::PopupsFileElement(const std::string& popupName, const std::string& reader)
    : fileName(gameInfo.getGlobalString("PopupsFilename", "")), file(XmlFile::Open(fileName))
{
    const rapidxml::xml_node<char>* root = file ? file->GetRoot() : nullptr;
    if (!root) {
        Core::LogError(reader + ": the popups file \"" + fileName + "\" cannot be read");
        return;
    }
    element = root->first_node(popupName.c_str());
    if (!element)
        Core::LogError(reader + ": the popups file \"" + fileName + "\" has no popup \"" + popupName + "\"");
}

PopupsFileElement::~PopupsFileElement() = default;
