#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

class TText;

namespace Core {

struct TextSheetRow;

// The catalogue of the engine's loadable resources: here its texts, loaded
// from text sheets and looked up by id, and the list of laid-out texts that
// show game variables or other texts.
class ResourceManager {
public:
    ResourceManager() = default;
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Text sheets, in the column of the locale's language. The OpenDocument
    // loader reads "content.xml" of the ".ods" archive named like the file
    // (its last four characters replaced by ".ods") when that exists on disk,
    // else the file itself; the office XML loader reads the file. Both return
    // true when a sheet was loaded. Ids already loaded are logged and kept
    // unless reload is set.
    bool LoadOdsTexts(const std::string& fileName, bool reload);
    bool LoadExcelTexts(const std::string& fileName, bool reload);
    // The text of the id; an id not loaded is logged as "Not found text: "
    // and gives an empty text.
    std::shared_ptr<TText> GetText(const std::string& id);
    bool HasText(const std::string& id) const;
    // Stores the text under the id, taking ownership.
    void SetText(const std::string& id, TText* text);
    void ClearTexts();

    // Laid-out texts that show variables, not owned; a text may be listed
    // more than once and is removed one listing at a time.
    void RegisterText(TText* text);
    void UnregisterText(TText* text);
    // Every listed text reads its variables again at its next use.
    void RefreshTexts();
    // Every listed text takes the variable's new value; returns the number
    // of listed texts.
    int NotifyTexts(const std::string& key, const std::string& value);

private:
    void StoreTexts(const std::vector<TextSheetRow>& rows, bool reload);

    std::vector<TText*> textBlocks;
    std::map<std::string, std::shared_ptr<TText>> texts;
    std::shared_ptr<TText> emptyText;  // made at the first lookup of a missing id
};

extern ResourceManager resourceManager;

}  // namespace Core
