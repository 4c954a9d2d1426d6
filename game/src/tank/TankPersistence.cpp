/*
 * Turns a stored tank record into live items and writes the live items back into the active
 * player's record. Each load clears the tank, then sets the background, then makes the fish groups
 * and last the items, since each step uses what the one before it set up. The flags readOnly and
 * detached, set at the start of a load, decide whether the player's record may be changed. Entries
 * that cannot become items are put aside and written back on the next save, so that unknown data
 * is not lost.
 */
#include "tank/Tank.h"

#include "aquarium/ThreeD.h"
#include "core/Log.h"
#include "core/messages/LuaCalls.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "decor/BeautyMover.h"
#include "fish/Fish.h"
#include "fish/GregariousGroup.h"
#include "state/GameInfo.h"
#include "state/GameTables.h"
#include "state/PlayerInfo.h"
#include "tank/DecorationRecordItem.h"
#include "tank/TankBackground.h"
#include "state/TankScreenLink.h"

#include <ctime>

namespace {

bool IsDecorationType(const std::string& type)
{
    return type == "beauty" || type == "plant";
}

// Kinds index the fish table from zero: with 30 descriptions, 29 is known, while 30 and -1 are
// not. Check this before asking for a description.
bool IsKnownFishKind(int kind)
{
    return kind >= 0 && kind < gameInfo.GetFishDescriptionsCount();
}

}  // namespace

// The parameter is separate from the readOnly member, which is not looked at here. That lets
// LoadFromTankInfoXml save a tank it has just loaded as read-only. A detached tank is not saved in
// any case.
void Tank::SaveTankInfo(bool readOnlyTank)
{
    if (readOnlyTank || detached)
        return;
    const std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
    if (!player) {
        Core::LogError("Tank: there is no active player to save the tank for");
        return;
    }
    TankInfo& record = player->GetCurrentTankInfo();
    record.lastUpdateTime = std::int32_t(std::time(nullptr));
    // The list is built anew; without this, each save would append the kept records once more.
    record.items.clear();
    for (const auto& item : items) {
        const std::string& type = item->GetType();
        // Items of other types, such as food, last only as long as the live tank and are left out.
        if (type == "fish" || IsDecorationType(type))
            item->SaveToTankInfo();
    }
    for (const TankInfo::ItemInfo& kept : keptRecords)
        record.AddItemInfo(kept);
}

void Tank::LoadTank(bool skipPollutionMessage)
{
    const std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
    if (!player) {
        Core::LogError("Tank: there is no active player whose tank to load");
        return;
    }
    rippleEffects.KillAll();
    // Both flags may still be set from an earlier InitFromTankInfo. They must be down before
    // SetBackground, which would otherwise skip the player's record.
    readOnly = false;
    detached = false;
    MakeTutorialTurtle();
    Clear();
    RefreshScriptView();
    CallLuaFunction("InitializeTank");
    // This ages the player's record in place, so it has to come before the copy below, from which
    // the items are made. The screensaver shows the tank without ageing it.
    if (!gameInfo.IsScreensaver())
        CatchUpTimeAway(player->GetCurrentTankInfo());
    // A copy: the record's background changes while the items are made.
    const TankInfo record = player->GetCurrentTankInfo();
    // Items take their background from backgroundName, which is set here, and fish look up their
    // group while being made, so both calls must precede ItemsFromRecord.
    SetBackground(record.background);
    MakeGregariousGroups();
    ItemsFromRecord(record, !gameInfo.IsScreensaver());
    // The glass shows the loaded record's dirt, not the blots of the tank
    // or the player shown before.
    if (!skipPollutionMessage) {
        SendToTankScreen("BlockDirtUpdate");
        SendToTankScreen("ShowPollution");
    }
    TakeRippleShader();
    UploadDecorationResources();
}

void Tank::InitFromTankInfo(TankInfo record, bool detachedTank, bool skipInitializeTank)
{
    detached = detachedTank;
    // A tank loaded here is either detached or read-only, and in both cases SetBackground leaves
    // the player's record alone. The difference is that a read-only tank still takes the loaded
    // background group.
    readOnly = !detachedTank;
    Clear();
    if (!skipInitializeTank) {
        RefreshScriptView();
        CallLuaFunction("InitializeTank");
    }
    SetBackground(record.background);
    MakeGregariousGroups();
    ItemsFromRecord(record, false);
    UploadDecorationResources();
}

void Tank::LoadFromTankInfoXml(const std::string& path, bool applyToPlayer)
{
    Xml::TiXmlDocument document;
    if (!Xml::TiOpenDocument(document, path) || !document.RootElement()) {
        Core::LogError("Tank: the tank file " + path + " cannot be read; the tank stays as it was");
        return;
    }
    // The tank element may be the root itself or a direct child of it; it is not searched for any
    // deeper.
    const Xml::TiXmlElement* element = document.RootElement();
    if (element->ValueStr() != "TankInfo")
        element = element->FirstChildElement("TankInfo");
    if (!element) {
        Core::LogError("Tank: no \"TankInfo\" element in " + path + "; the tank stays as it was");
        return;
    }
    // Ids in the file count from one and those in the record from zero: 3 becomes 2, and a missing
    // id is read as 1 and becomes 0.
    TankInfo record(Xml::TiReadIntOr(element, "id", 1) - 1, Xml::TiReadString(element, "background"));
    record.Read(element);
    InitFromTankInfo(record, false, true);
    // Needs the background and its name, which InitFromTankInfo has just set. The upgrades are
    // looked up under the document's root, which need not be the tank element.
    LoadLevelUpgrades(document.RootElement(), applyToPlayer);
    if (!applyToPlayer)
        return;
    if (auto player = gameInfo.GetActivePlayerInfo()) {
        // The load above ran as read-only, so SetBackground did not store the name for the player;
        // it is stored here before the items are saved.
        player->GetCurrentTankInfo().background = backgroundName;
        SaveTankInfo(false);
    }
}

void Tank::SetBackground(const std::string& name)
{
    if (!detached)
        loadedBackgroundGroup.Take(name);
    if (!readOnly && !detached) {
        if (auto player = gameInfo.GetActivePlayerInfo())
            player->GetCurrentTankInfo().background = name;
    }
    const BackgroundDescription& description = gameInfo.GetBackgroundDescription(name);
    if (ThreeD* view = gameInfo.GetThreeD())
        view->SetFloorHeight(description.floorHeight);
    // A bought tank's arriving background becomes the tank's; the same
    // background again keeps its sprites and bought upgrades.
    if (newTank.background) {
        // The move leaves newTank.background empty, so the arriving background is used once and
        // later calls go by the name.
        background = std::move(newTank.background);
    } else if (!background || name != backgroundName) {
        background = std::make_shared<TankBackground>(name);
    }
    // Must follow the comparison above, which needs the old name to tell whether the background
    // changes.
    backgroundName = name;
    if (name.empty())
        return;
    for (const auto& item : items)
        item->SetFogFromBackground(name);
}

void Tank::CatchUpTimeAway(TankInfo& record)
{
    // The save time is not kept in the player's file: a record never saved
    // in this run has none, and ageing it from 1970 would kill every fish.
    if (record.lastUpdateTime <= 0)
        return;
    // The difference is in seconds: a record saved at 1000 and loaded at 4600 is advanced by 3600.
    record.AdvanceInGame(float(std::time(nullptr) - std::time_t(record.lastUpdateTime)), false);
}

void Tank::LoadLevelUpgrades(const Xml::TiXmlElement* root, bool applyToPlayer)
{
    if (!background)
        return;
    // The upgrades sit in an element named after the background. When there is none, the method
    // returns before clearing, so the present upgrades stay.
    const Xml::TiXmlElement* own = root->FirstChildElement(backgroundName.c_str());
    if (!own)
        return;
    background->ClearUpgrades();
    // Without a player the upgrades are added to the shown background only, and nothing is marked
    // as bought.
    std::shared_ptr<PlayerInfo> player = applyToPlayer ? gameInfo.GetActivePlayerInfo() : nullptr;
    for (const Xml::TiXmlElement* upgrade = own->FirstChildElement(); upgrade; upgrade = upgrade->NextSiblingElement()) {
        if (!Xml::TiReadBoolOr(upgrade, "bought", false))
            continue;
        background->AddUpgrade(upgrade->ValueStr());
        if (player)
            player->SetBackgroundUpgradeBought(backgroundName, upgrade->ValueStr());
    }
}

void Tank::MakeTutorialTurtle()
{
    const int kind = gameInfo.SpeedUpLoading() ? 0 : kTutorialTurtleKind;
    if (!IsKnownFishKind(kind)) {
        Core::LogError("Tank: the fish table has no kind " + std::to_string(kind) + " for the guide fish");
        // The tutorial is given the empty pointer as well, so that it does not go on using a
        // turtle from an earlier load.
        tutorialTurtle.reset();
        tutorial.SetTurtle(nullptr);
        return;
    }
    FishCreateInfo info;
    info.kindIndex = kind;
    info.position = math::Vector3(-400.0f, 400.0f, 0.0f);
    info.gender = "Male";
    info.name = "tutorialTurtle";
    info.animationId = gameInfo.GetFishDescription(kind).animationId;
    info.satiety = 1.0f;
    info.age = 1000000.0f;
    info.stage = 1;
    info.itemName = "tutorialTurtle";
    info.backgroundName = backgroundName;
    tutorialTurtle = Fish::Create(info);
    if (tutorialTurtle)
        tutorialTurtle->SetTutorialFish(true);
    tutorial.SetTurtle(tutorialTurtle);
}

// Makes a fresh group for each gregarious kind, replacing the one from the load before, so that
// new fish do not join a group of the previous tank.
void Tank::MakeGregariousGroups()
{
    for (int kind = 0; kind < gameInfo.GetFishDescriptionsCount(); ++kind)
        if (gameInfo.GetFishDescription(kind).gregarious)
            gregariousGroups[kind] = std::make_shared<GregariousGroup>(kind);
}

void Tank::ItemsFromRecord(const TankInfo& record, bool withPanels)
{
    for (const auto& entry : record.items) {
        if (IsDecorationType(entry->type)) {
            items.push_back(DecorationFromRecord(*entry, withPanels));
            continue;
        }
        if (!entry->IsFish())
            Core::LogError("Tank: the item \"" + entry->name + "\" has the unknown type \"" + entry->type +
                           "\"; its record is kept as it is");
        // An unknown type and a fish that could not be made both end as null here, and both
        // records go to keptRecords. Decorations never get this far, as DecorationFromRecord
        // returns an item even for an unknown name.
        std::shared_ptr<Fish> fish = entry->IsFish() ? FishFromRecord(*entry) : nullptr;
        if (fish)
            items.push_back(fish);
        else
            keptRecords.push_back(*entry);
    }
}

// A decoration the decorations file does not describe keeps its record, so
// that saving the tank never drops it.
std::shared_ptr<BaseTankItem> Tank::DecorationFromRecord(const TankInfo::ItemInfo& record, bool withPanel)
{
    const rapidxml::xml_node<char>* root = gameInfo.GetDecorationsRoot();
    // The decoration's name is the element's tag. A missing file root is treated like a missing
    // decoration.
    const rapidxml::xml_node<char>* element = root ? root->first_node(record.name.c_str()) : nullptr;
    if (!element) {
        Core::LogError("Tank: the decorations file has no decoration \"" + record.name +
                       "\"; its record is kept as it is");
        return std::make_shared<DecorationRecordItem>(record, backgroundName);
    }
    return std::make_shared<BeautyMover>(element, record.type, record.name, record.position, record.sizeMultiplier,
                                         record.mirrored, backgroundName, false, withPanel);
}

// Returns null for an unknown kind, which tells ItemsFromRecord to keep the record. The position
// does not come from the record: the fish starts at a random place in the view.
std::shared_ptr<Fish> Tank::FishFromRecord(const TankInfo::ItemInfo& record)
{
    if (!IsKnownFishKind(record.id)) {
        Core::LogError("Tank: the fish \"" + record.fishName + "\" has the unknown kind " + std::to_string(record.id) +
                       "; its record is kept as it is");
        return nullptr;
    }
    FishCreateInfo info;
    info.kindIndex = record.id;
    ThreeD* view = gameInfo.GetThreeD();
    info.position = view ? view->GetRandomFishPos() : math::Vector3();
    info.gender = record.sex;
    info.name = record.fishName;
    info.animationId = gameInfo.GetFishDescription(record.id).animationId;
    info.satiety = record.satiety;
    info.age = record.age;
    info.stage = record.stage;
    // Uses find because the index operator would add an empty group for each kind that is not
    // gregarious.
    auto group = gregariousGroups.find(record.id);
    if (group != gregariousGroups.end())
        info.group = group->second;
    info.itemName = record.name;
    // The tank's own background: a detached tank shows another than the one
    // whose resources are loaded.
    info.backgroundName = backgroundName;
    info.backdropFish = readOnly;
    return Fish::Create(info);
}
