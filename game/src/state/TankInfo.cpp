/*
 * Keeps one tank's contents and moves them through time, and turns them into XML and back.
 * Pulchritude drives the level: the constructor fixes the thresholds from the tank's index,
 * RecomputePulchritude sums the items and picks the level, and the capacity follows from that. The
 * two Advance methods add pollution at their own rates and then share AgeFish, which looks up each
 * fish's kind in gameInfo. Read and Write pass the items on to ItemInfo, whose stored fields
 * differ between fish and everything else.
 */
#include "state/TankInfo.h"

#include "common/TextConversions.h"
#include "core/Log.h"
#include "core/xml/XmlReaders.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "state/RecordXml.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <ctime>

using namespace RecordXml;

float TankInfo::ageIncreasingMultiplierInGame = 0.8f;
float TankInfo::oneSatietyDecreaseTimeInGame = 0.8f;

namespace {

const char* const kDefaultTankName = "DefaultTankName";

// What a saved item's numbers may be: far beyond anything the game makes
// (tanks span hundreds of units, fish hold a few dozen units of food and
// grow up within thousands of seconds), near enough that the tank's
// arithmetic on them stays finite and exact.
constexpr float kMinSizeMultiplier = 0.01f;
constexpr float kMaxSizeMultiplier = 100.0f;
constexpr float kMaxCoordinate = 1e5f;
constexpr float kMaxSatiety = 1000.0f;
constexpr float kMaxAge = 1e7f;

// Seconds of the given satiety time use up seconds / time units of satiety;
// a time of 0 or less empties it at once.
float SatietyAfter(float satiety, float seconds, float satietyTime)
{
    // Tested before the time, so that a step of no length leaves the satiety alone even when the
    // time is 0.
    if (seconds <= 0.0f)
        return satiety;
    if (satietyTime <= 0.0f)
        return 0.0f;
    // With a satiety time of 0.8, two seconds cost 2.5 units, so a fish holding 2 units stops at 0
    // instead of going negative.
    return std::max(satiety - seconds / satietyTime, 0.0f);
}

std::string DefaultTankName(int id)
{
    // Ids count from 0 and players see them from 1: the tank with id 0 gets the number 1.
    return Core::resourceManager.GetText(kDefaultTankName)->GetPlainText() + " " + IntToString(id + 1);
}

}  // namespace

TankInfo::ItemInfo::ItemInfo(const ItemInfo& other)
{
    *this = other;
}

// Copies field by field so that the handle can be left out; a field added to ItemInfo must be
// added here too, or copies silently keep its old value. The copy constructor relies on this
// operator as well.
TankInfo::ItemInfo& TankInfo::ItemInfo::operator=(const ItemInfo& other)
{
    position = other.position;
    name = other.name;
    type = other.type;
    // The handle belongs to one live object, and two records holding it would both claim that
    // object.
    runtimeId = -1;
    sizeMultiplier = other.sizeMultiplier;
    mirrored = other.mirrored;
    id = other.id;
    fishName = other.fishName;
    sex = other.sex;
    satiety = other.satiety;
    age = other.age;
    stage = other.stage;
    pulchritude = other.pulchritude;
    return *this;
}

void TankInfo::ItemInfo::Write(Xml::TiXmlElement* element) const
{
    Xml::TiWriteString(element, "name", name);
    Xml::TiWriteString(element, "type", type);
    // The two branches store different fields, and Read has to mirror them. A fish's position is
    // not written, nor is the runtime handle of either sort.
    if (!IsFish()) {
        Xml::TiWriteFloat(element, "sizeMultiplier", sizeMultiplier);
        Xml::TiWriteFloat(element, "x", position.x);
        Xml::TiWriteFloat(element, "y", position.y);
        Xml::TiWriteFloat(element, "z", position.z);
        Xml::TiWriteBool(element, "mirrored", mirrored);
    } else {
        Xml::TiWriteInt(element, "id", id);
        Xml::TiWriteString(element, "fishName", fishName);
        Xml::TiWriteString(element, "sex", sex);
        Xml::TiWriteFloat(element, "satiety", satiety);
        Xml::TiWriteFloat(element, "age", age);
        Xml::TiWriteInt(element, "stage", stage);
    }
    Xml::TiWriteInt(element, "pulchritude", pulchritude);
}

void TankInfo::ItemInfo::Read(const Xml::TiXmlElement* element)
{
    runtimeId = -1;
    name = RequiredString(element, "name");
    // The type has to be read before the branch below, because IsFish looks at nothing else.
    type = RequiredString(element, "type");
    if (!IsFish()) {
        sizeMultiplier = RequiredFloat(element, "sizeMultiplier", 1.0f, kMinSizeMultiplier, kMaxSizeMultiplier);
        position.x = RequiredFloat(element, "x", 0.0f, -kMaxCoordinate, kMaxCoordinate);
        position.y = RequiredFloat(element, "y", 0.0f, -kMaxCoordinate, kMaxCoordinate);
        position.z = RequiredFloat(element, "z", 0.0f, -kMaxCoordinate, kMaxCoordinate);
        mirrored = BoolOr(element, "mirrored", false);
    } else {
        position = math::Vector3();
        id = RequiredInt(element, "id");
        fishName = StringOr(element, "fishName", "");
        sex = StringOr(element, "sex", "");
        satiety = FloatOr(element, "satiety", 0.0f, 0.0f, kMaxSatiety);
        age = FloatOr(element, "age", 0.0f, 0.0f, kMaxAge);
        stage = IntOr(element, "stage", 0, 0);
    }
    pulchritude = IntOr(element, "pulchritude", 1);
}

TankInfo::TankInfo(int index, const std::string& backgroundName) : id(index), background(backgroundName)
{
    // The thresholds depend on the index alone and are not stored, so a loaded tank gets them here
    // as well.
    for (int i = 0; i < 4; ++i)
        thresholds[i] = GetTankLevelThreshold(i, index);
    // When the text is not there yet the name stays empty, and SetDefaultNameIfEmpty can fill it
    // in later.
    if (Core::resourceManager.HasText(kDefaultTankName))
        name = DefaultTankName(id);
}

int TankInfo::GetTankLevelThreshold(int i, int tankIndex)
{
    i = std::clamp(i, 0, 3);
    static const int kFirstTank[4] = {0, 500, 2000, 6000};
    if (tankIndex == 0)
        return kFirstTank[i];
    // Tanks beyond the ninth grow more slowly.
    int n = tankIndex > 8 ? int((tankIndex - 8) * 0.4 + 8) : tankIndex;
    static const int kBase[4] = {0, 2000, 5000, 10000};
    // Index 1 needs 1.6 x 2000 = 3200 for level 1. Index 13 is first reduced to 5 x 0.4 + 8 = 10
    // and needs 7 x 2000 = 14000. The reduction drops fractions, so indexes 8, 9 and 10 all count
    // as 8 and share their thresholds.
    return int(std::lround((n * 0.6 + 1.0) * kBase[i]));
}

int TankInfo::RecomputePulchritude()
{
    // Summed in a wider type and clamped afterwards, since adding many large stored values in an
    // int could overflow.
    long long total = 0;
    for (const auto& item : items)
        total += item->pulchritude;
    totalPulchritude = int(std::clamp<long long>(total, INT32_MIN, INT32_MAX));
    level = 0;
    // Searched from the top so that the highest threshold reached wins: 2500 in the first tank
    // passes 2000 but not 6000 and gives level 2. Below the first threshold, negative totals
    // included, the level stays 0.
    for (int n = 3; n >= 1; --n) {
        if (totalPulchritude >= thresholds[n]) {
            level = n;
            break;
        }
    }
    return totalPulchritude;
}

int TankInfo::GetLevelThreshold(int i) const
{
    return thresholds[std::clamp(i, 0, 3)];
}

int TankInfo::GetCapacityForLevel() const
{
    // Uses the level left by the last RecomputePulchritude, so call that first after changing the
    // items.
    return 3 + 3 * level;
}

int TankInfo::GetCapacityForValue(int value) const
{
    // Gives what GetCapacityForLevel would return at this pulchritude, without touching the tank;
    // the two must be changed together.
    if (value >= thresholds[3])
        return 12;
    if (value >= thresholds[2])
        return 9;
    if (value >= thresholds[1])
        return 6;
    return 3;
}

void TankInfo::SetDefaultNameIfEmpty()
{
    if (name.empty())
        name = DefaultTankName(id);
}

void TankInfo::AgeFish(float seconds, float ageRate, float satietyTime)
{
    for (const auto& item : items) {
        // A fish of a kind the fish table lacks does not live in the tank:
        // its record stays as it was read.
        const FishDescription* kind = item->IsFish() ? gameInfo.FindFishDescription(item->id) : nullptr;
        if (!kind)
            continue;
        item->age += seconds * ageRate;
        // A kind without stages gives 0 here, which keeps the loop below from reading an empty
        // list.
        int last = std::max(int(kind->stages.size()) - 1, 0);
        int stage = 0;
        // Each stage's age is its upper limit, and the stage is found anew from 0 every time, so a
        // long absence can skip several stages at once. With limits 100 and 300 before the last
        // stage, age 100 is still stage 0 and age 101 is stage 1. The last stage's limit is not
        // compared.
        while (stage < last && item->age > kind->stages[stage].age)
            ++stage;
        item->stage = stage;
        item->satiety = SatietyAfter(item->satiety, seconds, satietyTime);
    }
}

void TankInfo::AdvanceInGame(float seconds, bool withPollution)
{
    // Written as a negation so that a NaN is turned away along with negative times.
    if (!(seconds >= 0.0f))
        return;
    if (withPollution) {
        float rate = gameInfo.getGlobalFloat("pollutionIncreasingMultiplierInGame", 0.0f);
        pollution = std::min(pollution + rate * seconds, gameInfo.getGlobalFloat("maxPollution", 0.0f));
    }
    AgeFish(seconds, ageIncreasingMultiplierInGame, oneSatietyDecreaseTimeInGame);
}

void TankInfo::AdvanceOutOfGame(float seconds)
{
    if (!(seconds >= 0.0f))
        return;
    lastUpdateTime = std::int32_t(std::time(nullptr));
    float hour = gameInfo.getGlobalFloat("pollutionIncreasingMultiplierOutGameHour", 0.0041666669f);
    float day = gameInfo.getGlobalFloat("pollutionIncreasingMultiplierOutGameDay", 0.0023148f);
    float rate = hour;
    // The rate slides from the hourly to the daily one between 3600 and 86400 seconds, then stays
    // daily. It applies to the whole absence: 45000 seconds lie exactly half way, and with the
    // rates 0.0041666669 and 0.0023148 that gives about 0.00324 a second, or some 146 units.
    if (seconds >= 3600.0f)
        rate = hour + (std::min(seconds, 86400.0f) - 3600.0f) / 82800.0f * (day - hour);
    pollution = std::min(pollution + seconds * rate, gameInfo.getGlobalFloat("maxPollution", 0.0f));
    AgeFish(seconds, gameInfo.getGlobalFloat("ageIncreasingMultiplierOutGame", 0.0f),
            gameInfo.getGlobalFloat("oneSatietyDecreaseTimeOutGame", 0.0f));
}

void TankInfo::AddItemInfo(const ItemInfo& item)
{
    // The tank holds its own copy, with no live handle, so later changes to the caller's item do
    // not reach it.
    items.push_back(std::make_shared<ItemInfo>(item));
}

std::set<std::string> TankInfo::GetFishNames() const
{
    std::set<std::string> names;
    for (const auto& item : items) {
        if (item->IsFish())
            names.insert(item->fishName);
    }
    return names;
}

void TankInfo::Write(Xml::TiXmlElement* parent) const
{
    Xml::TiXmlElement tank("TankInfo");
    // Stored from 1, while Read takes no index from it.
    Xml::TiWriteInt(&tank, "id", id + 1);
    Xml::TiWriteString(&tank, "background", background);
    Xml::TiWriteString(&tank, "name", name);
    Xml::TiWriteBool(&tank, "bought", bought);
    Xml::TiWriteFloat(&tank, "pollution", pollution);
    Xml::TiWriteInt(&tank, "pulch_cup_complete", pulchCupComplete);
    for (const auto& unread : unreadItems)
        tank.InsertEndChild(*unread);
    for (const auto& item : items) {
        // InsertEndChild adds a clone, so an element must be filled before it is inserted; for the
        // same reason the tank goes into parent last.
        Xml::TiXmlElement element("itemInfo");
        item->Write(&element);
        tank.InsertEndChild(element);
    }
    parent->InsertEndChild(tank);
}

// Meant for a freshly constructed tank: items are appended to the list, and the background and
// name already set serve as fallbacks.
void TankInfo::Read(const Xml::TiXmlElement* element)
{
    RequiredInt(element, "id");  // the index comes from the order of the elements
    background = RequiredString(element, "background", background);
    bought = RequiredBool(element, "bought");
    pollution = RequiredFloat(element, "pollution", 0.0f, 0.0f, gameInfo.getGlobalFloat("maxPollution", FLT_MAX));
    name = StringOr(element, "name", name);
    pulchCupComplete = IntOr(element, "pulch_cup_complete", 0);
    fishCount = 0;
    for (const Xml::TiXmlElement* child = element->FirstChildElement("itemInfo"); child;
         child = child->NextSiblingElement("itemInfo")) {
        // Skipped items are not counted, so fishCount stays 0 and the item list gains nothing
        // under speeded loading.
        if (gameInfo.SpeedUpLoading()) {
            unreadItems.push_back(std::make_shared<Xml::TiXmlElement>(*child));
            continue;
        }
        auto item = std::make_shared<ItemInfo>();
        item->Read(child);
        if (item->type == "fish")
            ++fishCount;
        items.push_back(item);
    }
}
