#pragma once

#include "core/math/Vector3.h"
#include "core/Xml.h"

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

// One tank of a player: its background, its items, pollution and the
// pulchritude thresholds of its four levels, with the steps that age the
// tank while the player plays a puzzle or is away.
class TankInfo {
public:
    // One fish, plant or decoration of a tank or of the design inventory.
    struct ItemInfo {
        math::Vector3 position;  // the zero vector for fish
        std::string name;        // the item's kind name
        std::string type;        // "fish" for fish; "beauty" and others for the rest
        int runtimeId = -1;      // the live tank object's handle; never stored, -1 in every copy
        float sizeMultiplier = 1.0f;
        bool mirrored = false;
        int id = 0;  // fish: the kind's index in the fish table
        std::string fishName;
        std::string sex;  // "male" or "female"
        float satiety = 0.0f;
        float age = 0.0f;
        int stage = 0;  // index into the fish kind's growth stages
        int pulchritude = 1;

        ItemInfo() = default;
        ItemInfo(const ItemInfo& other);
        ItemInfo& operator=(const ItemInfo& other);

        bool IsFish() const { return type == "fish"; }
        void Write(Xml::TiXmlElement* element) const;
        void Read(const Xml::TiXmlElement* element);
    };

    // Tuning read once when the game state loads ("ageIncreasingMultiplierInGame",
    // "oneSatietyDecreaseTimeInGame"); 0.8 each until then.
    static float ageIncreasingMultiplierInGame;
    static float oneSatietyDecreaseTimeInGame;

    TankInfo(int index, const std::string& background);

    // The pulchritude tank tankIndex needs for level i (0..3, higher i capped).
    static int GetTankLevelThreshold(int i, int tankIndex);

    int RecomputePulchritude();
    int GetLevelThreshold(int i) const;        // i clamped to 0..3
    int GetCapacityForLevel() const;           // 3, 6, 9 or 12 fish
    int GetCapacityForValue(int value) const;  // the capacity a pulchritude would give
    void SetDefaultNameIfEmpty();

    // Time spent in the tank game (withPollution false from the tank screen)
    // and away from the game; negative times change nothing.
    void AdvanceInGame(float seconds, bool withPollution);
    void AdvanceOutOfGame(float seconds);

    void AddItemInfo(const ItemInfo& item);
    std::set<std::string> GetFishNames() const;

    void Write(Xml::TiXmlElement* parent) const;
    // Reads a "TankInfo" element; with speeded loading the items are not
    // read but kept as they are in the file, and written back with the tank.
    void Read(const Xml::TiXmlElement* element);

    int id;
    std::array<int, 4> thresholds{};
    int totalPulchritude = 0;
    int level = 0;  // 0..3
    int pulchCupComplete = 0;
    float pollution = 0.0f;
    int fishCount = 0;
    std::int32_t lastUpdateTime = 0;  // seconds since 1970, not stored
    std::string background;
    bool bought = false;
    std::vector<std::shared_ptr<ItemInfo>> items;
    bool firstTimeInTank = true;  // not stored
    std::string name;
    // The "itemInfo" elements speeded loading did not read; written again
    // before the items so that the next save loses none of them.
    std::vector<std::shared_ptr<const Xml::TiXmlElement>> unreadItems;

private:
    // Age growth and hunger of every fish, with their growth stages.
    void AgeFish(float seconds, float ageRate, float satietyTime);
};
