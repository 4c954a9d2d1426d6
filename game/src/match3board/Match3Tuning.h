#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace rapidxml {
template <class Ch>
class xml_node;
}

// The scaled values of the field's tuning that the whole program shares
// (pixels a second, pixels a second squared): gravity, gravity of the
// effects and the starting speed of falling pieces.
extern float Match3Gravity;
extern float Match3GravityForEffects;
extern float Match3PieceSpeed;

// The "settings" of "Match3Description.xml", in the file's order.
struct Match3Settings {
    float PIECE_FLARE_TIME = 0, SOFT = 0, HIDE_TIME = 0, CHANGE_CELL_D = 0, MSG_TIME = 0, BOOM_TIME = 0,
          PAUSE_BEFORE_FLARE = 0, TIME_BEFORE_HELP = 0, HIDE_HELP = 0, EXCHANGE_TIME = 0, DELTA_SPEED = 0,
          ONE_EXPLOID_TIME = 0, LEVEL_SHOW_TIME = 0, MAX_TIME_FLARE = 0, MIN_TIME_FLARE = 0, HURRY_UP_TIME = 0,
          HINT_PAUSE = 0, READY_GO_EFFECT_DELAY = 0, LOSE_LIFE_DELAY = 0;
    std::int32_t TOO_LITTLE_PIECES = 0, BONUS = 0, TO_LIGHTNING_ENOUGH = 0, CYCLE_LEVEL = 0;
    // Unscaled, as the file gives them.
    float GRAVITY = 0, GRAVITY_FOR_EFFECTS = 0, PIECE_SPEED = 0;

    // Derived: the time and the end speed of a fall through a whole column.
    float columnFallTime = 0;
    float columnFallSpeed = 0;

    // Reads the settings from the root of the description; a missing element
    // or value is logged with its name and read as 0. Sets the program-wide
    // scaled values and the derived ones.
    void Read(rapidxml::xml_node<char>* root, const std::string& fileName);
    // The fall of a whole column from the scaled gravity and piece speed.
    void DeriveColumnFall();
};

// The scaling of the last three settings: a cell is 60 pixels where the
// values were tuned for 38.
float ScaleMatch3Setting(float value);

// "prices": the child elements' "value" by child name.
std::map<std::string, std::int32_t> ReadMatch3Prices(rapidxml::xml_node<char>* root, const std::string& fileName);
