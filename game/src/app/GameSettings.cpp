/*
 * Gets the start-up settings in two steps that the caller joins: one function picks a file in the
 * current folder and hands over its whole text, the other parses that text into a GameSettings
 * value. A missing required attribute is logged and goes through the same conversions as an empty
 * text, while an optional one takes its fallback silently. Malformed XML or a text without an
 * element throws instead. Parsing stores the crash-dump kind as written; checking it is a separate
 * call.
 */
#include "app/GameSettings.h"

#include "common/TextConversions.h"
#include "core/Log.h"
#include "core/files/Files.h"
#include "core/xml/XmlShape.h"

#include <rapidxml/rapidxml.hpp>

#include <cstring>
#include <vector>

namespace {

using Node = rapidxml::xml_node<>;

// Keeps references to the node and the file name, so it must not outlive either of them; the texts
// it gives out are copies.
class AttributeReader {
public:
    AttributeReader(const Node& node, const std::string& fileName) : node(node), fileName(fileName) {}

    // An attribute the file must carry: the first of that name.
    std::string Required(const char* name) const
    {
        if (const char* value = Find(name))
            return value;
        Core::LogError("\"" + fileName + "\" has no \"" + name + "\"; it reads as empty");
        return std::string();
    }

    std::string TextOr(const char* name, const std::string& fallback) const
    {
        const char* value = Find(name);
        return value ? std::string(value) : fallback;
    }

    bool BoolOr(const char* name, bool fallback) const
    {
        const char* value = Find(name);
        return value ? StringToBool(value) : fallback;
    }

private:
    // Null means the attribute is absent. One present but empty gives an empty text, so the
    // fallbacks do not apply: clearLog="" reads as false although its default is true. The pointer
    // leads into the parsed buffer and lasts only as long as that.
    const char* Find(const char* name) const
    {
        const rapidxml::xml_attribute<>* attribute = node.first_attribute(name, std::strlen(name));
        return attribute ? attribute->value() : nullptr;
    }

    const Node& node;
    const std::string& fileName;
};

// A file that cannot be read and one of zero length both come back as the empty text.
std::string ReadWhole(const char* fileName)
{
    int size = 0;
    std::unique_ptr<char[]> bytes = Core::ReadFileToMemory(fileName, &size);
    return bytes && size > 0 ? std::string(bytes.get(), std::size_t(size)) : std::string();
}

}  // namespace

GameSettings GameSettings::Parse(const std::string& text, const std::string& fileName)
{
    // The parser works inside the characters it is given and needs a closing zero, hence the
    // writable copy. The nodes point into it, so it is declared before the document and outlives
    // it.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    rapidxml::xml_document<> document;
    try {
        Core::ParseXmlInPlace(document, buffer.data(), fileName);
    } catch (const rapidxml::parse_error& error) {
        throw Error("\"" + fileName + "\" is not well-formed XML: " + error.what());
    }
    const Node* root = document.first_node();
    if (!root)
        throw Error("\"" + fileName + "\" holds no element");

    AttributeReader read(*root, fileName);
    GameSettings settings;
    settings.numOfSplashes = StringToInt(read.Required("numOfSplashes"));
    settings.gameMode = read.TextOr("gameMode", "Match3Mode");
    settings.revision = read.TextOr("revision", "");
    settings.path = read.Required("path");
    settings.locale = read.Required("locale");
    settings.textSpeed = StringToFloat(read.Required("textSpeed"));
    settings.codepage = StringToInt(read.Required("codepage"));
    settings.ignoreSpaces = StringToBool(read.Required("ignoreSpaces"));
    settings.useCompressedData = StringToBool(read.Required("useCompressedData"));
    settings.devmode = StringToBool(read.Required("devmode"));
    settings.minidumpType = read.Required("minidumpType");
    settings.loadAtlas = read.BoolOr("load_atlas", false);
    settings.iSpyPrefix = read.TextOr("ispy_prefix", "");
    settings.saveGfxFileInfo = StringToBool(read.Required("saveGfxFileInfo"));
    settings.isCollectorsEdition = read.BoolOr("isCollectorsEdition", false);
    // Uses the flag read one line above, so the order matters: extras_button="false" with
    // isCollectorsEdition="true" still gives true.
    settings.extrasButton = read.BoolOr("extras_button", false) || settings.isCollectorsEdition;
    settings.sitePath = read.TextOr("SitePath", "");
    settings.clearLog = read.BoolOr("clearLog", true);
    settings.match3Only = read.BoolOr("match3_only", false);
    settings.needStat = read.BoolOr("need_stat", false);
    settings.speedUpLoading = StringToBool(read.Required("speedUpLoading"));
    settings.match3Editor = read.BoolOr("match3_editor", false) || settings.match3Only;
    settings.showEndMult = read.BoolOr("show_end_mult", false);
    settings.needMtg = read.BoolOr("need_mtg", true);
    return settings;
}

SettingsFiles ReadSettingsFiles()
{
    SettingsFiles files;
    std::string personal = ReadWhole("Settings_pers.xml");
    std::string common = ReadWhole("Settings.xml");
    if (common.empty())
        return files;
    files.found = true;
    files.fileName = personal.empty() ? "Settings.xml" : "Settings_pers.xml";
    // The name is chosen before this line because moving the personal text away would spoil the
    // test for emptiness.
    files.text = personal.empty() ? std::move(common) : std::move(personal);
    return files;
}

std::string ValidateMinidumpType(const std::string& type)
{
    // The comparison is exact, so a different letter case also falls through to the logged
    // default.
    if (type == "MiniDumpWithDataSegs" || type == "MiniDumpWithFullMemory" || type == "MiniDumpNone")
        return type;
    Core::LogTitled("INI-FILE ERROR", "insufficient minidumpType");
    return "MiniDumpNone";
}
