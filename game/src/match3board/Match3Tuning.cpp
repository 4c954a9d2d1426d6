/*
 * Loads the field's numeric tuning and its prices from parsed XML. Tables pair each setting's name
 * with a member pointer, so Read can fill the structure in three loops. It then converts three raw
 * values to the current cell size, stores them in the globals and derives the column fall from
 * those. Prices are read separately into a map and touch none of this state.
 */
#include "match3board/Match3Tuning.h"

#include "core/Log.h"
#include "core/xml/XmlReaders.h"
#include "match3board/Match3Types.h"

#include <rapidxml/rapidxml.hpp>

#include <cmath>

float Match3Gravity = 0.0f;
float Match3GravityForEffects = 0.0f;
float Match3PieceSpeed = 0.0f;

namespace {

// A new float setting needs a member in Match3Settings and a row in kFloats; Read picks it up from
// there.
struct FloatSetting {
    const char* name;
    float Match3Settings::*member;
};

struct IntSetting {
    const char* name;
    std::int32_t Match3Settings::*member;
};

const FloatSetting kFloats[] = {
    {"PIECE_FLARE_TIME", &Match3Settings::PIECE_FLARE_TIME},
    {"SOFT", &Match3Settings::SOFT},
    {"HIDE_TIME", &Match3Settings::HIDE_TIME},
    {"CHANGE_CELL_D", &Match3Settings::CHANGE_CELL_D},
    {"MSG_TIME", &Match3Settings::MSG_TIME},
    {"BOOM_TIME", &Match3Settings::BOOM_TIME},
    {"PAUSE_BEFORE_FLARE", &Match3Settings::PAUSE_BEFORE_FLARE},
    {"TIME_BEFORE_HELP", &Match3Settings::TIME_BEFORE_HELP},
    {"HIDE_HELP", &Match3Settings::HIDE_HELP},
    {"EXCHANGE_TIME", &Match3Settings::EXCHANGE_TIME},
    {"DELTA_SPEED", &Match3Settings::DELTA_SPEED},
    {"ONE_EXPLOID_TIME", &Match3Settings::ONE_EXPLOID_TIME},
    {"LEVEL_SHOW_TIME", &Match3Settings::LEVEL_SHOW_TIME},
    {"MAX_TIME_FLARE", &Match3Settings::MAX_TIME_FLARE},
    {"MIN_TIME_FLARE", &Match3Settings::MIN_TIME_FLARE},
    {"HURRY_UP_TIME", &Match3Settings::HURRY_UP_TIME},
    {"HINT_PAUSE", &Match3Settings::HINT_PAUSE},
    {"READY_GO_EFFECT_DELAY", &Match3Settings::READY_GO_EFFECT_DELAY},
    {"LOSE_LIFE_DELAY", &Match3Settings::LOSE_LIFE_DELAY},
};

const IntSetting kInts[] = {
    {"TOO_LITTLE_PIECES", &Match3Settings::TOO_LITTLE_PIECES},
    {"BONUS", &Match3Settings::BONUS},
    {"TO_LIGHTNING_ENOUGH", &Match3Settings::TO_LIGHTNING_ENOUGH},
    {"CYCLE_LEVEL", &Match3Settings::CYCLE_LEVEL},
};

// Kept apart because these members hold the raw file values, while the scaled results go to the
// globals.
const FloatSetting kScaled[] = {
    {"GRAVITY", &Match3Settings::GRAVITY},
    {"GRAVITY_FOR_EFFECTS", &Match3Settings::GRAVITY_FOR_EFFECTS},
    {"PIECE_SPEED", &Match3Settings::PIECE_SPEED},
};

// The setting's "value" element; null (logged) when it or its value is missing.
rapidxml::xml_node<char>* SettingNode(rapidxml::xml_node<char>* settings, const char* name,
                                      const std::string& fileName)
{
    // A null settings element is accepted, so after the general message each setting also logs its
    // own name.
    rapidxml::xml_node<char>* node = settings ? settings->first_node(name) : nullptr;
    if (!node || !Xml::HasAttribute(node, "value")) {
        Core::LogError(fileName + ": the setting " + name + " is missing; 0 is used");
        return nullptr;
    }
    return node;
}

}  // namespace

float ScaleMatch3Setting(float value)
{
    // With 60-pixel cells a file value of 380 becomes 600, so motion covers the same number of
    // cells a second as it did at 38 pixels.
    return value * float(CELL_SIZE) / 38.0f;
}

void Match3Settings::Read(rapidxml::xml_node<char>* root, const std::string& fileName)
{
    rapidxml::xml_node<char>* settings = root ? root->first_node("settings") : nullptr;
    if (!settings)
        Core::LogError(fileName + ": no \"settings\" element; every setting is 0");
    for (const FloatSetting& setting : kFloats) {
        rapidxml::xml_node<char>* node = SettingNode(settings, setting.name, fileName);
        this->*setting.member = node ? Xml::ReadFloatOr(node, "value", 0.0f) : 0.0f;
    }
    for (const IntSetting& setting : kInts) {
        rapidxml::xml_node<char>* node = SettingNode(settings, setting.name, fileName);
        // Read as a float and cut toward zero, so "7.9" gives 7.
        this->*setting.member = node ? int(Xml::ReadFloatOr(node, "value", 0.0f)) : 0;
    }
    for (const FloatSetting& setting : kScaled) {
        rapidxml::xml_node<char>* node = SettingNode(settings, setting.name, fileName);
        this->*setting.member = node ? Xml::ReadFloatOr(node, "value", 0.0f) : 0.0f;
    }
    // These assignments must follow the loops that fill the raw members and precede
    // DeriveColumnFall, which reads the gravity and speed globals, not the members.
    Match3Gravity = ScaleMatch3Setting(GRAVITY);
    Match3GravityForEffects = ScaleMatch3Setting(GRAVITY_FOR_EFFECTS);
    Match3PieceSpeed = ScaleMatch3Setting(PIECE_SPEED);
    DeriveColumnFall();
}

// Call it again after changing Match3Gravity or Match3PieceSpeed, otherwise the stored fall values
// stay at the old ones.
void Match3Settings::DeriveColumnFall()
{
    const float g = Match3Gravity;
    const float v = Match3PieceSpeed;
    const float column = float(kMaxFieldHeight * CELL_SIZE);
    // Guards the division by g. With zero gravity, a 600-pixel column at speed 300 takes 2
    // seconds; with zero speed as well, the time is 0 instead of a division by zero.
    if (g > 0.0f)
        columnFallTime = (std::sqrt(g * column + v * v) - v) / g;
    else  // without gravity the pieces fall at their starting speed
        columnFallTime = v > 0.0f ? column / v : 0.0f;
    // The usual v + g * t; without gravity it is just the starting speed.
    columnFallSpeed = columnFallTime * g + v;
}

std::map<std::string, std::int32_t> ReadMatch3Prices(rapidxml::xml_node<char>* root, const std::string& fileName)
{
    std::map<std::string, std::int32_t> prices;
    rapidxml::xml_node<char>* element = root ? root->first_node("prices") : nullptr;
    if (!element) {
        Core::LogError(fileName + ": no \"prices\" element; every price is 0");
        return prices;
    }
    for (auto* child = element->first_node(); child; child = child->next_sibling()) {
        // Comments and text between the elements are nodes too and must not become prices.
        if (child->type() != rapidxml::node_element)
            continue;
        // The explicit length is needed because rapidxml does not terminate names when it parses
        // non-destructively.
        const std::string name(child->name(), child->name_size());
        if (!Xml::HasAttribute(child, "value"))
            Core::LogError(fileName + ": the price " + name + " has no value; 0 is used");
        // A price without a value still gets an entry of 0. If a name occurs twice, the last one
        // wins.
        prices[name] = Xml::ReadIntOr(child, "value", 0);
    }
    return prices;
}
