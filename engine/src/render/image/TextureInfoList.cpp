/*
 * Remembers picture sizes by file name in one process-wide map that is loaded from XML, extended
 * through AddTextureInfo and written back. Loading empties the map, then passes its elements
 * through ReadEntry and AddTextureInfo, so of two elements with the same fileName the first
 * counts. Pointers and references handed out survive later additions, but the next
 * ReadTextureInfoList ends them.
 */
#include "render/image/TextureInfoList.h"

#include "core/files/Files.h"
#include "core/Log.h"
#include "core/text/StringUtils.h"
#include "core/Xml.h"
#include "core/xml/XmlReaders.h"
#include "core/xml/XmlShape.h"

#include <rapidxml/rapidxml.hpp>

#include <map>
#include <memory>

namespace Render {

namespace {

const char* const kListFileName = "GfxFileInfo.xml";

std::map<std::string, TextureInfo>& List()
{
    static std::map<std::string, TextureInfo> list;
    return list;
}

// False (and logged) when a required attribute is missing.
bool ReadEntry(const rapidxml::xml_node<>* node, TextureInfo& info)
{
    const rapidxml::xml_attribute<>* name = node->first_attribute("fileName");
    const rapidxml::xml_attribute<>* width = node->first_attribute("width");
    const rapidxml::xml_attribute<>* height = node->first_attribute("height");
    if (!name || !width || !height) {
        Core::LogError(std::string(kListFileName) + ": an entry without fileName, width or height is skipped");
        return false;
    }
    // The name is copied into a string because the attribute points into the parsed text, which is
    // freed when ReadTextureInfoList returns.
    info.fileName = name->value();
    info.width = Core::ScanInt(width->value());
    info.height = Core::ScanInt(height->value());
    // Only pictures without alpha carry the attribute, whatever its value.
    info.alphaChannel = node->first_attribute("alphaChannel") == nullptr;
    return true;
}

}  // namespace

const TextureInfo* FindTextureInfo(const std::string& fileName)
{
    auto found = List().find(fileName);
    return found == List().end() ? nullptr : &found->second;
}

const TextureInfo& AddTextureInfo(const TextureInfo& info)
{
    // emplace leaves an existing key alone: adding 64 x 64 under a name listed as 32 x 32 returns
    // the 32 x 32 entry.
    return List().emplace(info.fileName, info).first->second;
}

void ReadTextureInfoList()
{
    List().clear();
    std::unique_ptr<char[]> text = Core::ReadFileToMemory(kListFileName, nullptr, 1);
    if (!text)
        return;
    // The nodes point into the text buffer, which is declared earlier so that it outlives the
    // document.
    rapidxml::xml_document<> document;
    try {
        Core::ParseXmlInPlace(document, text.get(), kListFileName);
    } catch (const rapidxml::parse_error& error) {
        Core::LogError(std::string(kListFileName) + ": " + error.what() + "; the list stays empty");
        return;
    }
    const rapidxml::xml_node<>* root = document.first_node();
    for (const rapidxml::xml_node<>* node = root ? root->first_node() : nullptr; node; node = node->next_sibling()) {
        TextureInfo info;
        // Nodes that are not elements are passed over without a log line; the element's name is
        // not compared.
        if (node->type() == rapidxml::node_element && ReadEntry(node, info))
            AddTextureInfo(info);
    }
}

void WriteTextureInfoList()
{
    Xml::TiXmlDocument document;
    auto* root = new Xml::TiXmlElement("root");
    document.LinkEndChild(root);
    for (const auto& [name, info] : List()) {
        auto* file = new Xml::TiXmlElement("File");
        file->SetAttribute("fileName", name.c_str());
        file->SetAttribute("width", info.width);
        file->SetAttribute("height", info.height);
        // ReadEntry tests only that the attribute exists, so even "true" written here would read
        // back as a picture without alpha.
        if (!info.alphaChannel)
            file->SetAttribute("alphaChannel", "false");
        root->LinkEndChild(file);
    }
    if (!Core::SaveXmlDocument(document, kListFileName))
        Core::LogError(std::string("Cannot write ") + kListFileName);
}

}  // namespace Render
