// The tank data tables: backgrounds, fish kinds, decorations, ranks, tank
// prices, common descriptions and the more-games links.
#include "state/GameInfo.h"

#include "core/Log.h"
#include "core/math/Random.h"
#include "core/xml/XmlReaders.h"
#include "core/xml/XmlValues.h"
#include "state/MtgLinksFile.h"
#include "state/PlayerInfo.h"
#include "state/RecordXml.h"

#include <algorithm>
#include <cmath>

namespace {

// The decorations kept when loading is speeded up.
const char* const kQuickDecorations[] = {"Misc_Rabbit", "plant0"};
// "No decoration theme given" (the log's title for a decoration without one).
const char* const kNoThemeTitle = "Не задана тема декорации";

using Node = rapidxml::xml_node<>;

// A required attribute of a table entry: logged with the file and entry
// when missing, then read as the type's zero.
bool Require(const Node* node, const char* name, const std::string& file, const std::string& entry)
{
    if (Xml::HasAttribute(node, name))
        return true;
    Core::LogError(file + ": \"" + entry + "\" lacks \"" + name + "\"; 0 or empty is used");
    return false;
}

int RequiredInt(const Node* node, const char* name, const std::string& file, const std::string& entry)
{
    // The answer can be ignored because the read below falls back to 0 by itself; the call is made
    // for its log entry.
    Require(node, name, file, entry);
    return Xml::ReadScannedIntOr(node, name, 0);
}

int TiRequiredInt(const Xml::TiXmlElement* element, const char* name)
{
    return RecordXml::RequiredInt(element, name);
}

// A missing child gives a default vector, and a missing axis counts as 0. The required flag only
// decides whether the missing child is logged; the result is the same either way.
math::Vector3 VectorOf(const Xml::TiXmlElement* element, const char* childName, bool required)
{
    const Xml::TiXmlElement* child = element->FirstChildElement(childName);
    if (!child) {
        if (required)
            Core::LogError("Fish kind without \"" + std::string(childName) + "\" (" + Xml::PlaceOf(element) + ")");
        return math::Vector3();
    }
    return math::Vector3(RecordXml::FloatOr(child, "x", 0.0f), RecordXml::FloatOr(child, "y", 0.0f),
                         RecordXml::FloatOr(child, "z", 0.0f));
}

std::uint8_t ColourByte(const Node* node, const char* name, const std::string& file, const std::string& entry)
{
    // Clamping comes before the narrowing, which would otherwise wrap: 300 becomes 255 instead of
    // 44, and -1 becomes 0 instead of 255.
    return std::uint8_t(std::clamp(RequiredInt(node, name, file, entry), 0, 255));
}

const Xml::TiXmlElement* FishContents(const Xml::TiXmlDocument& store)
{
    const Xml::TiXmlElement* root = store.RootElement();
    for (const Xml::TiXmlElement* bookmark = root ? root->FirstChildElement("bookmark") : nullptr; bookmark;
         bookmark = bookmark->NextSiblingElement("bookmark")) {
        // The first bookmark with this name ends the search, even if it has no "contents" and the
        // result is null.
        if (RecordXml::StringOr(bookmark, "name", "") == "Fish")
            return bookmark->FirstChildElement("contents");
    }
    return nullptr;
}

// Accepts null contents and then finds nothing, so LoadFishes can call it for each kind without
// checking whether the store was read.
const Xml::TiXmlElement* ContentButton(const Xml::TiXmlElement* contents, int id)
{
    for (const Xml::TiXmlElement* button = contents ? contents->FirstChildElement("contentButton") : nullptr; button;
         button = button->NextSiblingElement("contentButton")) {
        if (RecordXml::IntOr(button, "id", -1) == id)
            return button;
    }
    return nullptr;
}

}  // namespace

void GameInfo::LoadBackgrounds()
{
    buyableBackgrounds.clear();
    const std::string file = getGlobalString("TankBackgrounds", "");
    std::shared_ptr<XmlFile> document = XmlFile::Open(file);
    Node* root = document ? document->GetRoot() : nullptr;
    Node* list = root ? root->first_node("BackgroundsList") : nullptr;
    // Only a document that has a root but lacks the list is reported here; without a root the
    // method returns with no message of its own.
    if (!list) {
        if (root)
            Core::LogError(file + " has no \"BackgroundsList\"");
        return;
    }
    for (Node* entry = list->first_node(); entry; entry = entry->next_sibling()) {
        // Nodes that are not elements, such as comments, also appear among the children and carry
        // no background.
        if (entry->type() != rapidxml::node_element)
            continue;
        const std::string name = Xml::ReadString(entry, "name");
        if (name.empty()) {
            Core::LogError(file + ": a background without \"name\" is skipped");
            continue;
        }
        // This list holds just the names offered for sale. A background with can_bought false
        // still gets its full description below, so it can be looked up by name.
        if (Xml::ReadBoolOr(entry, "can_bought", true))
            buyableBackgrounds.push_back(name);
        BackgroundDescription& background = backgrounds[name];
        background.price = RequiredInt(entry, "price", file, name);
        background.minRank = RequiredInt(entry, "minRank", file, name);
        Node* fog = entry->first_node("fog");
        if (!fog)
            Core::LogError(file + ": \"" + name + "\" lacks \"fog\"");
        background.fogColor = Color::FromRGB(ColourByte(fog, "R", file, name), ColourByte(fog, "G", file, name),
                                             ColourByte(fog, "B", file, name));
        Require(entry, "previewTextureId", file, name);
        background.previewTextureId = Xml::ReadString(entry, "previewTextureId");
        Require(entry, "iconTextureIdBase", file, name);
        background.iconTextureIdBase = Xml::ReadString(entry, "iconTextureIdBase");
        // Text ids are built from the name, not read: "Reef" gives "DescriptionBackground_Reef"
        // and "NameBackground_Reef". Renaming a background therefore needs matching text entries.
        background.descriptionTextId = "DescriptionBackground_" + name;
        background.nameTextId = "NameBackground_" + name;
        background.allowedPlacementHeight = RequiredInt(entry, "allowedPlacementHeight", file, name);
        // The floor falls back to the placement height read just above, so these two lines must
        // keep their order.
        background.floorHeight = Xml::ReadScannedIntOr(entry, "floorHeight", background.allowedPlacementHeight);
        background.buyingExperience = RequiredInt(entry, "buyingExperience", file, name);
        // The root is passed on, not the list entry, because upgrades sit in a separate element
        // beside "BackgroundsList".
        ReadBackgroundUpgrades(root, name, file, background);
    }
}

void GameInfo::ReadBackgroundUpgrades(rapidxml::xml_node<>* root, const std::string& name, const std::string& file,
                                      BackgroundDescription& background)
{
    // The background's name is used here as a tag name directly under the root, so the name in the
    // list and the tag must match exactly.
    Node* own = root->first_node(name.c_str());
    if (!own) {
        Core::LogError(file + ": background \"" + name + "\" has no element of its own");
        return;
    }
    // "UpgradesList" serves only as a switch: without it no upgrades are read, and with it the
    // data still comes from "Upgrades".
    if (!own->first_node("UpgradesList"))
        return;
    Node* upgrades = own->first_node("Upgrades");
    for (Node* element = upgrades ? upgrades->first_node() : nullptr; element; element = element->next_sibling()) {
        if (element->type() != rapidxml::node_element)
            continue;
        BackgroundUpgrade upgrade;
        // The tag itself is the upgrade's name, the one GetBackgroundUpgrade compares with. Joined
        // to the background's name it also marks the entry in the log, as in "Reef/Lamp".
        upgrade.name = element->name();
        upgrade.price = RequiredInt(element, "price", file, name + "/" + upgrade.name);
        Require(element, "iconTextureId", file, name + "/" + upgrade.name);
        upgrade.iconTextureId = Xml::ReadString(element, "iconTextureId");
        // Each coordinate has its own default, so an element that gives only buyPopupPosX keeps
        // 384 for the other.
        upgrade.buyPopupPos = FPoint(Xml::ReadFloatOr(element, "buyPopupPosX", 512.0f),
                                     Xml::ReadFloatOr(element, "buyPopupPosY", 384.0f));
        // File order is kept, and it matters: the first upgrade is what GetBackgroundUpgrade
        // returns for a name it does not find.
        background.upgrades.push_back(upgrade);
    }
}

// Joins two documents by fish id: the kinds come from the fish file, their prices and ranks from
// the store file. Without the fish file the list stays empty; without the store the kinds are
// still loaded.
void GameInfo::LoadFishes()
{
    fishDescriptions.clear();
    const std::string fishFile = getGlobalString("Fishes", "");
    const std::string storeFile = getGlobalString("StoreFilename", "");
    Xml::TiXmlDocument fishes;
    // Has to live as long as the loop below, since contents and each button point into this
    // document.
    Xml::TiXmlDocument store;
    if (!Xml::TiOpenDocument(fishes, fishFile) || !fishes.RootElement())
        return;
    const Xml::TiXmlElement* contents = Xml::TiOpenDocument(store, storeFile) ? FishContents(store) : nullptr;
    if (!contents)
        Core::LogError(storeFile + " has no \"Fish\" bookmark with \"contents\": fish kinds cost nothing");
    for (const Xml::TiXmlElement* element = fishes.RootElement()->FirstChildElement("fish"); element;
         element = element->NextSiblingElement("fish")) {
        FishDescription kind;
        // Read before the rest because the store lookup needs the id, and ReadFishKind names it in
        // its log entries.
        kind.id = TiRequiredInt(element, "id");
        const Xml::TiXmlElement* button = ContentButton(contents, kind.id);
        if (button) {
            kind.price = TiRequiredInt(button, "price");
            kind.minRank = TiRequiredInt(button, "minRank");
            kind.shellPrice = RecordXml::IntOr(button, "shellPrice", 0);
        } else if (contents) {
            // Reported per kind only when the store was read; if it was not, the single message
            // before the loop covers them all.
            Core::LogError(storeFile + ": no store entry for fish kind " + std::to_string(kind.id));
        }
        ReadFishKind(element, kind);
        fishDescriptions.push_back(kind);
        // Speeded-up loading stops after the first kind in the file, so code that looks up a later
        // id must cope with finding none.
        if (speedUpLoading)
            break;
    }
}

void GameInfo::ReadFishKind(const Xml::TiXmlElement* element, FishDescription& kind) const
{
    kind.maxSatiety = RecordXml::FloatOr(element, "maxSatiety", 10.0f);
    kind.animationId = RecordXml::RequiredString(element, "animationId");
    // The animation id stands in for a missing name, so it has to be read first.
    kind.name = RecordXml::StringOr(element, "name", kind.animationId);
    kind.gregarious = RecordXml::BoolOr(element, "gregarious", false);
    kind.size = RecordXml::FloatOr(element, "size", 0.0f);
    kind.centerShift = VectorOf(element, "centerShift", true);
    kind.eyesShift = VectorOf(element, "eyesShift", true);
    kind.throatShift = VectorOf(element, "throatShift", true);
    kind.mouthShift = VectorOf(element, "mouthShift", true);
    kind.balloonShift = VectorOf(element, "balloonShift", true);
    // The only vector here that may be absent without a log entry.
    kind.modelOffset = VectorOf(element, "modelOffset", false);
    kind.storeSize = RecordXml::FloatOr(element, "storeSize", 0.0f);
    kind.storeShiftY = RecordXml::FloatOr(element, "storeShiftY", 0.0f);
    const Xml::TiXmlElement* stages = element->FirstChildElement("stages");
    if (!stages)
        Core::LogError("Fish kind " + std::to_string(kind.id) + " has no \"stages\" (" + Xml::PlaceOf(element) + ")");
    // Stages are taken in file order, whatever their tags, because the tag is stored as the
    // stage's name. A kind without "stages" is logged and keeps an empty list.
    for (const Xml::TiXmlElement* stage = stages ? stages->FirstChildElement() : nullptr; stage;
         stage = stage->NextSiblingElement())
        kind.stages.push_back(FishStage{stage->Value(), RecordXml::IntOr(stage, "money", 0),
                                        RecordXml::IntOr(stage, "experience", 0),
                                        RecordXml::FloatOr(stage, "age", 0.0f)});
    const Xml::TiXmlElement* animations = element->FirstChildElement("specificAnimations");
    if (!animations)
        Core::LogError("Fish kind " + std::to_string(kind.id) + " has no \"specificAnimations\" (" +
                       Xml::PlaceOf(element) + ")");
    for (const Xml::TiXmlElement* animation = animations ? animations->FirstChildElement("animation") : nullptr;
         animation; animation = animation->NextSiblingElement("animation"))
        kind.specificAnimations.emplace(RecordXml::StringOr(animation, "event", ""),
                                        RecordXml::StringOr(animation, "name", ""));
}

void GameInfo::LoadDecorations()
{
    decorationDescriptions.clear();
    const std::string file = getGlobalString("Decorations", "");
    // The document is held in a member because decorationsRoot points into its tree and is only
    // usable while the document lives.
    decorationsDocument = XmlFile::Open(file);
    decorationsRoot = decorationsDocument ? decorationsDocument->GetRoot() : nullptr;
    if (!decorationsRoot)
        return;
    const bool needMtg = getGlobalBool("need_mtg", true);
    for (Node* entry = decorationsRoot->first_node(); entry; entry = entry->next_sibling()) {
        if (entry->type() != rapidxml::node_element)
            continue;
        const std::string name = entry->name();
        // With speeded-up loading just the two names in kQuickDecorations pass, and the rest are
        // skipped before their attributes are checked or logged.
        if (speedUpLoading && std::find(std::begin(kQuickDecorations), std::end(kQuickDecorations), name) ==
                                  std::end(kQuickDecorations))
            continue;
        const bool collectors = Xml::ReadBoolOr(entry, "isCollectorsItem", false);
        // Collector's items are left out of the list altogether outside the collector's edition,
        // so looking one up by name there counts as not found.
        if (collectors && !collectorsEdition)
            continue;
        DecorationDescription decoration;
        decoration.name = name;
        AssertWithLoggingAt(Xml::HasAttribute(entry, "t"),
                            "Decorations.xml error: decoration " + name + " has no attribute 'type'", "GameInfo",
                            __LINE__);
        decoration.type = Xml::ReadString(entry, "t");
        decoration.theme = Xml::ReadString(entry, "theme");
        if (decoration.theme.empty())
            Core::htmlLog.WriteTitled(kNoThemeTitle, name);
        AssertWithLoggingAt(Xml::HasAttribute(entry, "price"),
                            "Decorations.xml error: decoration " + name + " has no attribute 'price'", "GameInfo",
                            __LINE__);
        decoration.price = Xml::ReadScannedIntOr(entry, "price", 0);
        decoration.shellPrice = Xml::ReadScannedIntOr(entry, "shellPrice", 0);
        // Without its own buyExp the experience follows from the price, which must already be
        // read. The fraction is cut off: a PriceToExp of 0.5 and a price of 25 give 12.
        decoration.buyExp =
            Xml::ReadScannedIntOr(entry, "buyExp", int(getGlobalFloat("PriceToExp", 0.0f) * float(decoration.price)));
        AssertWithLoggingAt(Xml::HasAttribute(entry, "minRank"),
                            "Decorations.xml error: decoration " + name + " has no attribute 'minRank'", "GameInfo",
                            __LINE__);
        decoration.minRank = Xml::ReadScannedIntOr(entry, "minRank", 0);
        decoration.isCollectorsItem = collectors;
        // The banner is blanked when need_mtg is off, whatever the file says.
        decoration.freeBanner = needMtg ? Xml::ReadString(entry, "free_banner") : "";
        decorationDescriptions.push_back(decoration);
    }
}

void GameInfo::LoadRankTable()
{
    rankTable.clear();
    Xml::TiXmlDocument document;
    const std::string file = getGlobalString("ExperienceFilename", "");
    if (!Xml::TiOpenDocument(document, file) || !document.RootElement())
        return;
    // Ranks have no number of their own in the table; an entry's place follows from its order in
    // the file. The values fill RankEntry by position, so they must stay in the order of its
    // fields.
    for (const Xml::TiXmlElement* rank = document.RootElement()->FirstChildElement("rank"); rank;
         rank = rank->NextSiblingElement("rank"))
        rankTable.push_back(RankEntry{TiRequiredInt(rank, "experience"), TiRequiredInt(rank, "money")});
}

void GameInfo::LoadTankPrices()
{
    tankPrices.clear();
    Xml::TiXmlDocument document;
    if (!Xml::TiOpenDocument(document, "TankUpgrades.xml") || !document.RootElement())
        return;
    // Tanks too are known by their order in the file, and the braces fill TankPrice by position:
    // price, maxFishes, minRank.
    for (const Xml::TiXmlElement* tank = document.RootElement()->FirstChildElement("tank"); tank;
         tank = tank->NextSiblingElement("tank"))
        tankPrices.push_back(
            TankPrice{TiRequiredInt(tank, "price"), TiRequiredInt(tank, "maxFishes"), TiRequiredInt(tank, "minRank")});
}

void GameInfo::LoadCommonDescriptions()
{
    // The document itself is kept and not turned into a table; calling this again replaces it.
    commonDescriptions = XmlFile::Open("CommonDescriptions.xml");
}

void GameInfo::LoadMtgLinks()
{
    mtgLinks.clear();
    std::shared_ptr<XmlFile> document = XmlFile::Open(kMtgLinksFile);
    Node* root = document ? document->GetRoot() : nullptr;
    for (Node* link = root ? root->first_node("outer_link") : nullptr; link; link = link->next_sibling("outer_link")) {
        // The id is read before it is checked because it also names the entry in the log; a link
        // without one shows up there with an empty name.
        const std::string id = Xml::ReadString(link, "id");
        Require(link, "id", "mtg_links.xml", id);
        Require(link, "path", "mtg_links.xml", id);
        // A later link with the same id replaces the earlier one. Only id and path are reported
        // when missing; textureId and type may be absent and are then empty.
        mtgLinks[id] = MtgLink{Xml::ReadStringOr(link, "textureId", ""), Xml::ReadString(link, "path"),
                               Xml::ReadStringOr(link, "type", ""), id};
    }
}

BackgroundDescription& GameInfo::GetBackgroundDescription(const std::string& name)
{
    // An unknown name is added with a default description instead of being reported, which is why
    // the method is not const. The caller gets the stored entry itself, so changes made through
    // the reference stay.
    return backgrounds[name];
}

// There are two different fallbacks. An unknown background, or one without upgrades, is logged and
// gives an empty upgrade; a known background with an unknown upgrade gives its first one, without
// a log entry. A caller that needs an exact match has to compare the name of the result.
const BackgroundUpgrade& GameInfo::GetBackgroundUpgrade(const std::string& background, const std::string& upgrade)
{
    // Static, so the returned reference stays valid after the call.
    static const BackgroundUpgrade kNone;
    auto found = backgrounds.find(background);
    if (found == backgrounds.end() || found->second.upgrades.empty()) {
        Core::LogError("Background \"" + background + "\" has no upgrade \"" + upgrade + "\"");
        return kNone;
    }
    for (const BackgroundUpgrade& each : found->second.upgrades) {
        if (each.name == upgrade)
            return each;
    }
    return found->second.upgrades.front();
}

std::string GameInfo::GetFishSpecificAnimation(int i, const std::string& event) const
{
    const FishDescription* kind = FindFishDescription(i);
    if (!kind)
        return "";
    // The key is the event and the result the animation's name. An unknown kind and an event
    // without an animation both give an empty string.
    auto found = kind->specificAnimations.find(event);
    return found == kind->specificAnimations.end() ? "" : found->second;
}

bool GameInfo::HasFishSpecificAnimation(int i, const std::string& name) const
{
    const FishDescription* kind = FindFishDescription(i);
    if (!kind)
        return false;
    // Searches the animation names, not the events that GetFishSpecificAnimation looks up, so it
    // has to walk through the entries.
    return std::any_of(kind->specificAnimations.begin(), kind->specificAnimations.end(),
                       [&](const auto& entry) { return entry.second == name; });
}

const DecorationDescription& GameInfo::GetDecorationDescription(const std::string& name) const
{
    if (const DecorationDescription* found = FindDecorationDescription(name))
        return *found;
    Core::htmlLog.WriteTitled("Decoration not found! [GetDecorationDescription]", name);
    static const DecorationDescription kNone;
    // A missing name is answered with the last decoration loaded, and with an empty one only when
    // the list itself is empty. References into the list end when LoadDecorations fills it again.
    return decorationDescriptions.empty() ? kNone : decorationDescriptions.back();
}

std::string GameInfo::GetRandomNameNewDecoration(bool affordable)
{
    const int rank = getLocalInt("Rank", 0);
    const int money = getLocalInt("Money", 0);
    std::vector<const DecorationDescription*> candidates;
    for (const DecorationDescription& decoration : decorationDescriptions) {
        if (decoration.isCollectorsItem && !collectorsEdition)
            continue;
        // Affordable means the rank is reached, the money suffices and the current tank does not
        // hold it yet. Otherwise the pick is something to aim for: too dear now, or unlocked at
        // the next rank. At rank 3 with 100 money, that is a price of 150 or a minRank of 4. Shell
        // prices play no part.
        bool fits = affordable ? decoration.minRank <= rank && decoration.price <= money && !InCurrentTank(decoration.name)
                               : decoration.price > money || decoration.minRank == rank + 1;
        if (fits)
            candidates.push_back(&decoration);
    }
    // Leaves before the draw, which needs at least one candidate to index.
    if (candidates.empty())
        return "";
    // The random number is scaled to the count and cut to an index: a draw of 0.6 among 4
    // candidates gives 2.4, so index 2.
    return candidates[std::size_t(Core::RandUnit() * float(candidates.size()))]->name;
}

bool GameInfo::InCurrentTank(const std::string& name)
{
    // Without an active player nothing counts as placed, so GetRandomNameNewDecoration rules out
    // no decoration on this ground.
    if (!activePlayer)
        return false;
    const TankInfo& tank = activePlayer->GetCurrentTankInfo();
    return std::any_of(tank.items.begin(), tank.items.end(), [&](const auto& item) { return item->name == name; });
}

const MtgLink* GameInfo::FindMtgLink(const std::string& id) const
{
    auto found = mtgLinks.find(id);
    // Points into the table, so the result must not be kept across LoadMtgLinks, which clears it.
    // A missing id gives null without a log entry.
    return found != mtgLinks.end() ? &found->second : nullptr;
}

std::string GameInfo::GetMtgLink(const std::string& id) const
{
    // Wraps FindMtgLink for callers that want just the path: a missing link is logged here and
    // becomes an empty string.
    if (const MtgLink* link = FindMtgLink(id))
        return link->path;
    Core::LogWrite("No exist link in file \"mtg_links.xml\": " + id);
    return "";
}
