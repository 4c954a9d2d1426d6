// The text sheets of the resource manager and the laid-out texts that show
// variables.
#include "core/files/Files.h"
#include "core/data/IGameInfo.h"
#include "core/text/Locale.h"
#include "core/Log.h"
#include "core/xml/XmlShape.h"
#include "resources/ResourceManager.h"
#include "resources/TextSheet.h"
#include "core/files/ZipArchive.h"
#include "render/text/TText.h"

#include <algorithm>
#include <stdexcept>

namespace Core {

namespace {

using SheetReader = bool (*)(const rapidxml::xml_document<>&, const std::string&, std::vector<TextSheetRow>&);

// Unparsed has already been logged by ReadSheet, while NoTable leaves the message to the caller.
enum class SheetRead { Read, Unparsed, NoTable };

// Parses the zero-terminated document in place and reads its rows; a
// document that does not parse is logged with the file's name.
SheetRead ReadSheet(char* xml, const std::string& fileName, SheetReader read, std::vector<TextSheetRow>& rows)
{
    // The parsed nodes point into the caller's buffer, which must therefore outlive the document;
    // the rows hold their own strings.
    rapidxml::xml_document<> document;
    try {
        ParseXmlInPlace(document, xml, fileName);
    } catch (const rapidxml::parse_error& error) {
        LogError("Text sheet \"" + fileName + "\": " + error.what());
        return SheetRead::Unparsed;
    }
    return read(document, locale.GetLanguage(), rows) ? SheetRead::Read : SheetRead::NoTable;
}

// A free function, because the variable hook takes a plain function pointer; it passes the change
// on to the global manager.
void NotifyTextsOfVariable(const std::string& key, const std::string& value)
{
    resourceManager.NotifyTexts(key, value);
}

}  // namespace

// Prefers an .ods file beside the named one: the last four characters are replaced, so "texts.xml"
// gives "texts.ods". An .ods that exists but cannot be read ends in false, without trying the
// named file.
bool ResourceManager::LoadOdsTexts(const std::string& fileName, bool reload)
{
    std::string odsName = fileName.substr(0, fileName.size() - std::min<std::size_t>(4, fileName.size())) + ".ods";
    // Both buffers are declared out here because xml points into one of them until ReadSheet is
    // done.
    std::vector<char> content;
    std::unique_ptr<char[]> file;
    char* xml = nullptr;
    if (FileExistsOnDisk(odsName)) {
        try {
            ZipArchive(odsName).ReadFile("content.xml", content, 1);
        } catch (const std::runtime_error& error) {
            LogError("Text sheet \"" + odsName + "\": " + error.what());
            return false;
        }
        xml = content.data();
    } else {
        file = ReadFileToMemory(fileName, nullptr, 1);
        xml = file.get();
    }
    std::vector<TextSheetRow> rows;
    // A named file that cannot be read or has no table gives false without a message about it
    // here, since another form may still be tried.
    if (!xml || ReadSheet(xml, fileName, &ReadOdsTextSheet, rows) != SheetRead::Read)
        return false;
    StoreTexts(rows, reload);
    return true;
}

// The last form a sheet is tried in: a file that cannot be read or holds no
// table of texts (an empty file, another document) is told here, once.
bool ResourceManager::LoadExcelTexts(const std::string& fileName, bool reload)
{
    std::unique_ptr<char[]> file = ReadFileToMemory(fileName, nullptr, 1);
    if (!file) {
        LogError("Text sheet \"" + fileName + "\" is missing, empty or unreadable; no text is read from it");
        return false;
    }
    std::vector<TextSheetRow> rows;
    const SheetRead read = ReadSheet(file.get(), fileName, &ReadWorkbookTextSheet, rows);
    if (read == SheetRead::NoTable)
        LogError("Text sheet \"" + fileName + "\" holds no table of texts in " + locale.GetLanguage() +
                 "; no text is read from it");
    if (read != SheetRead::Read)
        return false;
    StoreTexts(rows, reload);
    return true;
}

// Adds the rows by id. When an id is already present, reload puts a new object in its place, so
// holders of the old pointer keep the old text; without reload the first text stays and the repeat
// is logged. Within one sheet, the last row of a repeated id thus wins on reload and the first
// otherwise.
void ResourceManager::StoreTexts(const std::vector<TextSheetRow>& rows, bool reload)
{
    for (const TextSheetRow& row : rows) {
        if (row.id.empty())
            continue;
        auto found = texts.find(row.id);
        if (found == texts.end())
            texts.emplace(row.id, std::make_shared<TText>(row.text, row.attributes));
        else if (reload)
            found->second = std::make_shared<TText>(row.text, row.attributes);
        else
            LogError("Text resource '" + row.id + "' already loaded");
    }
    // Reported once per stored sheet, not once per text.
    ResourceManager::ReportResourceLoaded();
}

// An unknown id is logged and gets one empty text, made on first need and shared by all such ids,
// so a change made through that pointer shows up under each of them.
std::shared_ptr<TText> ResourceManager::GetText(const std::string& id)
{
    auto found = texts.find(id);
    if (found != texts.end())
        return found->second;
    LogError("Not found text: " + id);
    if (!emptyText)
        emptyText = std::make_shared<TText>();
    return emptyText;
}

bool ResourceManager::HasText(const std::string& id) const
{
    return texts.count(id) != 0;
}

// Takes ownership of the pointer, which the caller must not delete, and drops the manager's hold
// on a text stored earlier under the id.
void ResourceManager::SetText(const std::string& id, TText* text)
{
    texts[id] = std::shared_ptr<TText>(text);
}

// Drops only the manager's references: a text held elsewhere lives on, and the registered blocks
// stay registered.
void ResourceManager::ClearTexts()
{
    texts.clear();
}

// The first registration also connects the game-variable store, so that a
// changed variable reaches every text that shows it.
void ResourceManager::RegisterText(TText* text)
{
    IGameInfo::SetTextVariableHook(&NotifyTextsOfVariable);
    // The list holds plain pointers and owns nothing, so a text must be unregistered before it is
    // destroyed, or the loops below would call into a dead object.
    textBlocks.push_back(text);
}

// Removes one entry, so a text registered twice needs two calls; an unregistered one is ignored.
void ResourceManager::UnregisterText(TText* text)
{
    auto found = std::find(textBlocks.begin(), textBlocks.end(), text);
    if (found != textBlocks.end())
        textBlocks.erase(found);
}

void ResourceManager::RefreshTexts()
{
    for (TText* text : textBlocks)
        text->Invalidate();
}

// Passes the variable to each registered text and returns how many there are, whether or not they
// show that key. SetVariable must not register or unregister texts, as that would invalidate the
// running loop.
int ResourceManager::NotifyTexts(const std::string& key, const std::string& value)
{
    for (TText* text : textBlocks)
        text->SetVariable(key, value);
    return int(textBlocks.size());
}

}  // namespace Core
