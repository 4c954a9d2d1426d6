// The "Player" element of a profile: writing and reading.
#include "state/PlayerInfo.h"

#include "core/Log.h"
#include "core/xml/XmlReaders.h"
#include "core/xml/XmlValues.h"
#include "state/Achievement.h"
#include "state/GameInfo.h"
#include "state/RecordXml.h"

using namespace RecordXml;

namespace {

// InsertEndChild stores a copy and returns the stored node, so the result belongs to the parent
// and can be filled in after insertion.
Xml::TiXmlElement* AddChild(Xml::TiXmlElement* parent, const char* name)
{
    return parent->InsertEndChild(Xml::TiXmlElement(name))->ToElement();
}

bool IsISpyMode()
{
    return gameInfo.GetGameMode() == GameInfo::MODE_ISPY;
}

bool IsMatch3Mode()
{
    return gameInfo.GetGameMode() == GameInfo::MODE_MATCH3;
}

// Visits the child elements of that name (every child element for a null
// name); nothing for a missing parent.
template <class Visit>
void ForEachChild(const Xml::TiXmlElement* parent, const char* name, Visit visit)
{
    // Lets callers pass the result of FirstChildElement directly: an absent list is read as an
    // empty one.
    if (!parent)
        return;
    const Xml::TiXmlElement* child = name ? parent->FirstChildElement(name) : parent->FirstChildElement();
    for (; child; child = name ? child->NextSiblingElement(name) : child->NextSiblingElement())
        visit(child);
}

}  // namespace

// Element and attribute names here must match those in Read and its helpers. Hidden-object and
// match-3 records are written only in their own mode, so the game mode has to be set before a
// profile is written or read.
void PlayerInfo::Write(Xml::TiXmlElement* player)
{
    // Must precede WriteXml: the time travels among the store's variables, and Read fetches it
    // back from the store with getFloat.
    setFloat("totalPlayerTime", totalPlayerTime);
    WriteXml(player);

    Xml::TiXmlElement* fishes = AddChild(player, "FishIsBuyOnce");
    for (int i = 0; i < kFishKinds; ++i) {
        Xml::TiXmlElement* fish = AddChild(fishes, "Fish");
        Xml::TiWriteInt(fish, "id", i);
        Xml::TiWriteBool(fish, "isBuyOnce", fishBoughtOnce[std::size_t(i)]);
    }
    // These elements sit directly under the player element, without a list element around them,
    // and Read looks for them there.
    for (const std::string& name : tankTutorial)
        Xml::TiWriteString(AddChild(player, "TankTutorial"), "name", name);

    if (IsISpyMode()) {
        Xml::TiXmlElement* tutorial = AddChild(player, "ISpyTutorial");
        for (const auto& [id, disable] : iSpyHelpers) {
            Xml::TiXmlElement* helper = AddChild(tutorial, "Helper");
            Xml::TiWriteInt(helper, "id", id);
            Xml::TiWriteBool(helper, "disable", disable);
        }
    }

    Xml::TiXmlElement* achievementList = AddChild(player, "Achievements");
    for (const auto& entry : achievements)
        entry.second->Write(achievementList);

    Xml::TiXmlElement* backgroundList = AddChild(player, "backgrounds");
    for (const auto& [background, upgrades] : backgrounds) {
        // Background and upgrade names become element names, which Read recovers through Value(),
        // so they have to be valid XML names. Flags that were merely asked for are in the map too
        // and are written as false.
        Xml::TiXmlElement* element = AddChild(backgroundList, background.c_str());
        for (const auto& [upgrade, bought] : upgrades)
            Xml::TiWriteBool(AddChild(element, upgrade.c_str()), "bought", bought);
    }

    Xml::TiXmlElement* tankList = AddChild(player, "TankInfos");
    // List order matters: Read numbers the tanks by position, and currentTankIndex refers to that
    // position.
    for (const TankInfo& tank : tanks)
        tank.Write(tankList);

    Xml::TiXmlElement* inventory = AddChild(player, "itemInfosBuffer");
    // Copies the elements back as they were read, so items skipped by speeded loading survive a
    // save. They go ahead of the items held in memory.
    for (const auto& unread : unreadInventory)
        inventory->InsertEndChild(*unread);
    for (const auto& item : itemInfosBuffer)
        item->Write(AddChild(inventory, "itemInfo"));

    Xml::TiWriteInt(player, "currentTankIndex", currentTankIndex);
    WriteModeRecords(player);

    Xml::TiXmlElement* bought = AddChild(player, "buying_info");
    for (const auto& [name, info] : buyingInfo) {
        if (info.count <= 0)
            continue;
        Xml::TiXmlElement* item = AddChild(bought, "item");
        Xml::TiWriteString(item, "id", name);
        Xml::TiWriteString(item, "theme", info.theme);
        Xml::TiWriteInt(item, "count", info.count);
    }
}

void PlayerInfo::WriteModeRecords(Xml::TiXmlElement* player) const
{
    if (IsISpyMode()) {
        Xml::TiXmlElement* map = AddChild(player, "LevelMap");
        // The sequence of "Level" elements is the playing order itself; no position is written
        // with them.
        for (const std::string& id : iSpyInfo->levelOrder)
            Xml::TiWriteString(AddChild(map, "Level"), "id", id);
        Xml::TiWriteInt(map, "iter", iSpyInfo->iter);
        Xml::TiWriteInt(map, "level", iSpyInfo->level);
        return;
    }
    if (!IsMatch3Mode())
        return;
    if (savedLevel.IsSaved())
        savedLevel.Write(AddChild(player, "match3GamefieldInfo"));
    Xml::TiXmlElement* bonus = AddChild(player, "BonusLevels");
    for (std::size_t number = 0; number < bonusLevels.size(); ++number) {
        // Levels not yet won are left out. The "num" attribute keeps the others in place: if just
        // levels 2 and 5 have stars, two elements are written and Read puts them back at indices 2
        // and 5.
        if (bonusLevels[number].stars < 1)
            continue;
        Xml::TiXmlElement* level = AddChild(bonus, "Level");
        Xml::TiWriteInt(level, "num", int(number));
        Xml::TiWriteInt(level, "star", bonusLevels[number].stars);
    }
    if (!match3Hints.empty()) {
        Xml::TiXmlElement* hints = AddChild(player, "Match3Hints");
        for (const std::string& name : match3Hints)
            Xml::TiWriteString(AddChild(hints, "hint"), "name", name);
    }
}

// Meant for a freshly made PlayerInfo: tanks, tank tutorials and inventory are appended to what is
// there, while achievements and the mode records are cleared first. The player element must not be
// null.
void PlayerInfo::Read(const Xml::TiXmlElement* player, bool isNewPlayer)
{
    ReadXml(player);

    ForEachChild(player->FirstChildElement("backgrounds"), nullptr, [this](const Xml::TiXmlElement* background) {
        ForEachChild(background, nullptr, [&](const Xml::TiXmlElement* upgrade) {
            backgrounds[background->Value()][upgrade->Value()] = RequiredBool(upgrade, "bought");
        });
    });
    ForEachChild(player->FirstChildElement("TankInfos"), "TankInfo", [this](const Xml::TiXmlElement* element) {
        tanks.emplace_back(int(tanks.size()), defaultBackground);
        tanks.back().Read(element);
    });
    // Comes before "buying_info" is read: AddBuyingInfo adds to the counts, while the later step
    // assigns them. In the other order a template decoration listed in both places would be
    // counted twice.
    ReadInventory(player, isNewPlayer);

    currentTankIndex = IntOr(player, "currentTankIndex", 0);
    // Needs the tanks already read. With 3 tanks, index 3 is logged and becomes 0; index 0 without
    // tanks passes silently, since GetCurrentTankInfo adds a first tank when asked.
    if (currentTankIndex < 0 || (currentTankIndex >= int(tanks.size()) && !(tanks.empty() && currentTankIndex == 0))) {
        Core::LogError("Player record: current tank index " + std::to_string(currentTankIndex) + " outside its " +
                       std::to_string(tanks.size()) + " tanks (" + Xml::PlaceOf(player) + "); the first tank is used");
        currentTankIndex = 0;
    }

    ForEachChild(player, "TankTutorial", [this](const Xml::TiXmlElement* element) {
        tankTutorial.push_back(RequiredString(element, "name"));
    });
    if (IsISpyMode()) {
        iSpyHelpers.clear();
        ForEachChild(player->FirstChildElement("ISpyTutorial"), "Helper", [this](const Xml::TiXmlElement* helper) {
            iSpyHelpers.emplace_back(RequiredInt(helper, "id"), RequiredBool(helper, "disable"));
        });
    }
    ReadAchievements(player);
    ForEachChild(player->FirstChildElement("FishIsBuyOnce"), "Fish", [this](const Xml::TiXmlElement* fish) {
        int id = RequiredInt(fish, "id", -1);
        bool flag = RequiredBool(fish, "isBuyOnce");
        // Ids outside 0 to 17 are dropped, as they would index past the array.
        if (id >= 0 && id < kFishKinds)
            fishBoughtOnce[std::size_t(id)] = flag;
    });
    ReadModeRecords(player);
    ForEachChild(player->FirstChildElement("buying_info"), "item", [this](const Xml::TiXmlElement* item) {
        // A repeated id overwrites the earlier theme and count instead of adding to them.
        BuyingInfo& info = buyingInfo[RequiredString(item, "id")];
        info.theme = RequiredString(item, "theme");
        info.count = IntOr(item, "count", 0);
    });

    runPlayerTime = 0.0f;
    // Relies on ReadXml at the top having filled the store; a record without the variable starts
    // at 0.
    totalPlayerTime = getFloat("totalPlayerTime", 0.0f);
}

void PlayerInfo::ReadInventory(const Xml::TiXmlElement* player, bool isNewPlayer)
{
    ForEachChild(player->FirstChildElement("itemInfosBuffer"), "itemInfo",
                 [&](const Xml::TiXmlElement* element) {
                     if (gameInfo.SpeedUpLoading()) {
                         // A copy of its own, so that it stays valid until Write even if the
                         // parsed document is gone. The return also skips the purchase count
                         // below.
                         unreadInventory.push_back(std::make_shared<Xml::TiXmlElement>(*element));
                         return;
                     }
                     auto item = std::make_shared<TankInfo::ItemInfo>();
                     item->Read(element);
                     itemInfosBuffer.push_back(item);
                     // One call per item, so three equal decorations give a count of 3. The
                     // decoration table must be loaded by now, since AddBuyingInfo ignores names
                     // it cannot find there.
                     if (isNewPlayer)
                         AddBuyingInfo(item->name, "");
                 });
}

void PlayerInfo::ReadAchievements(const Xml::TiXmlElement* player)
{
    achievements.clear();
    ForEachChild(player->FirstChildElement("Achievements"), "Achievement", [this](const Xml::TiXmlElement* element) {
        int number = RequiredInt(element, "id");
        // If an id occurs twice, the later element replaces the earlier one.
        achievements[number] = std::make_shared<Achievement>(number, element);
    });
}

void PlayerInfo::ReadModeRecords(const Xml::TiXmlElement* player)
{
    if (IsISpyMode()) {
        // Cleared even when "LevelMap" is absent; GetNextLevel then finds an empty order, logs it
        // and returns no level.
        iSpyInfo->levelOrder.clear();
        iSpyInfo->iter = 0;
        iSpyInfo->level = 0;
        if (const Xml::TiXmlElement* map = player->FirstChildElement("LevelMap")) {
            for (const Xml::TiXmlElement* level = map->FirstChildElement("Level"); level;
                 level = level->NextSiblingElement())
                iSpyInfo->levelOrder.push_back(RequiredString(level, "id"));
            iSpyInfo->iter = IntOr(map, "iter", 0);
            // Restored for the record: GetNextLevel overwrites it with "LevelNumber" from the
            // store before using it as an index.
            iSpyInfo->level = IntOr(map, "level", 0);
        }
        return;
    }
    if (!IsMatch3Mode())
        return;
    if (const Xml::TiXmlElement* saved = player->FirstChildElement("match3GamefieldInfo"))
        savedLevel.Read(saved);
    else
        savedLevel.levelNum = -1;
    ReadBonusLevels(player);
    match3Hints.clear();
    ForEachChild(player->FirstChildElement("Match3Hints"), "hint", [this](const Xml::TiXmlElement* hint) {
        match3Hints.insert(RequiredString(hint, "name"));
    });
}

void PlayerInfo::ReadBonusLevels(const Xml::TiXmlElement* player)
{
    // One entry more than the count, so that the highest number is itself an index: 10 bonus
    // levels give indices 0 to 10. Assigning also wipes stars from an earlier read.
    bonusLevels.assign(std::size_t(gameInfo.GetBonusLevelCount()) + 1, BonusLevelEntry());
    ForEachChild(player->FirstChildElement("BonusLevels"), "Level", [this](const Xml::TiXmlElement* level) {
        int number = RequiredInt(level, "num", -1);
        int stars = RequiredInt(level, "star");
        // A number beyond the present bonus-level count is ignored, so a record listing more
        // levels than the game data still loads.
        if (number >= 0 && number < int(bonusLevels.size()))
            bonusLevels[std::size_t(number)].stars = stars;
    });
}
