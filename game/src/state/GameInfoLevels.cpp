// The puzzle modes' tables: artefacts, chip sets, level bonuses, match-3
// level numbers and bonus levels, the match-3 description document.
#include "state/GameInfo.h"

#include "core/files/Files.h"
#include "core/Log.h"
#include "core/xml/XmlReaders.h"
#include "render/RenderDeviceInterface.h"
#include "resources/ResourceManager.h"
#include "state/RecordXml.h"

#include <cstdio>

namespace {

// Fills the puzzle modes' tables from XML files and answers lookups against them. Most loaders
// clear their table and read the file again, and a file that does not open leaves the loader with
// nothing to add. Chip sets also go back to disk, where a flag set while loading decides whether
// saving may write. Level ids become numbers through a table that has to be built before the first
// lookup. The description document stays open between calls, with a freshness flag that decides
// whether a lookup rereads it.
const char* const kChipSetsFile = "ChipSets.xml";
constexpr int kMatch3Levels = 150;
constexpr int kChipsPerNewSet = 5;
// A journey holds this many match-3 levels; the shown numbers go on across them.
constexpr int kLevelsPerJourney = 126;

// "prefix" followed by n with at least three digits.
std::string NumberedId(const char* prefix, int n)
{
    // Sixteen characters hold the longest int with its sign and the terminator; 7 becomes "007"
    // and 1000 keeps its four digits.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", n);
    return prefix + std::string(digits);
}

Render::Texture* Texture(const std::string& id)
{
    // Without a render device the result is null, so the tables can still be filled when nothing
    // is drawn.
    return Render::device ? Core::resourceManager.GetTexture(id) : nullptr;
}

}  // namespace

void GameInfo::LoadArtefacts()
{
    Xml::TiXmlDocument document;
    if (!Xml::TiOpenDocument(document, "Artefacts.xml") || !document.RootElement())
        return;
    for (const Xml::TiXmlElement* element = document.RootElement()->FirstChildElement("Artefact"); element;
         element = element->NextSiblingElement("Artefact")) {
        const std::string key = RecordXml::RequiredString(element, "nameTextId");
        const std::string texture = RecordXml::RequiredString(element, "textureId");
        ArtefactDescription& artefact = artefacts[key];
        artefact.nameTextId = key;
        artefact.texture = Texture(texture);
        // The two variants are found by suffix: a textureId of "Vase" also asks for "VaseInGround"
        // and "VaseGlow".
        artefact.inGroundTexture = Texture(texture + "InGround");
        artefact.glowTexture = Texture(texture + "Glow");
        artefact.price = RecordXml::RequiredInt(element, "price");
    }
}

void GameInfo::LoadChipSets()
{
    chipSets.clear();
    // Cleared before each attempt, so one good load allows saving again. A file that does not
    // exist leaves it false, and SaveChipSets may then create it.
    chipSetsFileUnreadable = false;
    Xml::TiXmlDocument document;
    if (!Xml::TiOpenDocument(document, kChipSetsFile) || !document.RootElement()) {
        // A damaged file is kept for its owner to mend: the editor never writes over it.
        chipSetsFileUnreadable = Core::FileExists(kChipSetsFile);
        if (chipSetsFileUnreadable)
            Core::LogError(std::string(kChipSetsFile) + " cannot be read; no chip sets, and the file is not rewritten");
        return;
    }
    for (const Xml::TiXmlElement* set = document.RootElement()->FirstChildElement("chipSet"); set;
         set = set->NextSiblingElement("chipSet")) {
        // The entry is made even for a set without chips, and two elements with the same id add
        // their chips to one list.
        std::vector<int>& chips = chipSets[RecordXml::RequiredInt(set, "id")];
        for (const Xml::TiXmlElement* chip = set->FirstChildElement("chip"); chip;
             chip = chip->NextSiblingElement("chip"))
            chips.push_back(RecordXml::RequiredInt(chip, "number"));
    }
}

bool GameInfo::SaveChipSets() const
{
    if (chipSetsFileUnreadable) {
        Core::LogError(std::string(kChipSetsFile) + " could not be read when loaded; the chip sets are not written over it");
        return false;
    }
    Xml::TiXmlDocument document;
    // InsertEndChild stores a copy of the element, so children have to be added through the
    // pointer it returns.
    Xml::TiXmlElement* root = document.InsertEndChild(Xml::TiXmlElement("root"))->ToElement();
    for (const auto& [id, chips] : chipSets) {
        Xml::TiXmlElement* set = root->InsertEndChild(Xml::TiXmlElement("chipSet"))->ToElement();
        Xml::TiWriteInt(set, "id", id);
        for (int chip : chips)
            Xml::TiWriteInt(set->InsertEndChild(Xml::TiXmlElement("chip"))->ToElement(), "number", chip);
    }
    return RecordXml::SaveDocument(document, kChipSetsFile);
}

void GameInfo::AddChipSet(int chip)
{
    // The new id is one above the highest, and gaps are not filled: with sets 1 and 4 the next is
    // 5.
    int id = chipSets.empty() ? 1 : chipSets.rbegin()->first + 1;
    chipSets[id] = std::vector<int>(kChipsPerNewSet, chip);
}

void GameInfo::SetChip(int setId, int index, int chip)
{
    auto set = chipSets.find(setId);
    if (set == chipSets.end() || index < 0 || index >= int(set->second.size())) {
        Core::LogError("No chip " + std::to_string(index) + " in chip set " + std::to_string(setId));
        return;
    }
    set->second[std::size_t(index)] = chip;
}

void GameInfo::LoadLevelBonuses()
{
    levelBonuses.clear();
    std::shared_ptr<XmlFile> document =
        XmlFile::Open(gameMode == MODE_ISPY ? "ISpyLevelBonus.xml" : "LevelBonus.xml");
    rapidxml::xml_node<>* root = document ? document->GetRoot() : nullptr;
    for (auto* level = root ? root->first_node("Level") : nullptr; level; level = level->next_sibling("Level"))
        levelBonuses[Xml::ReadScannedIntOr(level, "index", 0)] = Xml::ReadScannedIntOr(level, "bonus", 0);
}

int GameInfo::GetLevelBonus(int level) const
{
    if (levelBonuses.empty())
        return 0;
    // A level without its own entry takes the bonus of the nearest lower one. With entries 5 and
    // 10, level 7 gets the bonus of 5 and level 12 that of 10; level 3 lies below them all and
    // gets the first entry's.
    auto after = levelBonuses.upper_bound(level);
    if (after == levelBonuses.begin())
        return after->second;
    return std::prev(after)->second;
}

void GameInfo::BuildMatch3LevelNumbers()
{
    match3LevelNumbers.clear();
    for (int n = 1; n <= kMatch3Levels; ++n)
        match3LevelNumbers[NumberedId("st", n)] = n;
}

int GameInfo::GetCurrentLevelId(std::string id) const
{
    if (getGlobalBool("IsBonusLevel", false))
        return getLocalInt("BonusLevel", 1);
    if (id.empty())
        id = getLocalString("Match3:LevelId", "");
    auto found = match3LevelNumbers.find(id);
    return found == match3LevelNumbers.end() ? -1 : found->second;
}

int GameInfo::GetViewLevelNumber(std::string id) const
{
    if (id.empty())
        id = getLocalString("Match3:LevelId", "");
    // Bonus levels leave here before the journey offset is added, because GetCurrentLevelId would
    // return their number too. Otherwise "st005" in journey 1 shows as 5 + 126 = 131.
    if (getGlobalBool("IsBonusLevel", false))
        return getLocalInt("BonusLevel", 1);
    return GetCurrentLevelId(id) + kLevelsPerJourney * getLocalInt("Match3:Journey", 0);
}

std::string GameInfo::GetBonusLevelFileName(int& n) const
{
    const int count = GetBonusLevelCount();
    // The number wraps at both ends and goes back to the caller through n: with 10 bonus levels,
    // 11 becomes 1 and 0 becomes 10.
    if (n > count)
        n = 1;
    else if (n <= 0)
        n = count;
    std::string id = NumberedId("bonus_st", n);
    if (!Core::FileExists("Match3Levels\\" + id + ".xml")) {
        id = "bonus_st001";
        n = 1;
    }
    return id;
}

void GameInfo::LoadDescriptionInfo()
{
    std::shared_ptr<XmlFile> opened = XmlFile::Open("TankMatch3Settings.xml");
    descriptionInfo = opened;
    descriptionInfoFresh = true;
}

void GameInfo::ClearDescriptionInfo(bool force)
{
    // In devMode the document survives an unforced clear and is only marked stale.
    if (descriptionInfo && (force || !getGlobalBool("devMode", false)))
        descriptionInfo.reset();
    descriptionInfoFresh = false;
}

rapidxml::xml_node<>* GameInfo::GetDescriptionInfo(const std::string& name)
{
    if (!descriptionInfo)
        return nullptr;
    // The flag is not set here, so a stale document is reread on each call until
    // LoadDescriptionInfo runs again.
    if (!descriptionInfoFresh) {
        try {
            descriptionInfo->Reload();
        } catch (const std::exception& error) {
            Core::LogError(std::string("XML file \"TankMatch3Settings.xml\": ") + error.what() +
                           "; the text read before is kept");
        }
    }
    rapidxml::xml_node<>* root = descriptionInfo->GetRoot();
    for (auto* info = root ? root->first_node("info") : nullptr; info; info = info->next_sibling("info")) {
        if (Xml::ReadString(info, "name") == name)
            return info;
    }
    return nullptr;
}
