#pragma once

// Bonus chips on the field, shared by the parts of the field that make them.
// Bonus kinds: 1 firecracker, 2 black bomb, 3 dynamite, 4 nuke, 5 lightning;
// a bonus chip's colour is kFirstBonusColor + kind.
inline constexpr int kFirstBonusColor = 31;
inline constexpr float kBonusProtection = 0.9f;

// The hint shown when a bonus of each kind first appears.
inline constexpr const char* kBonusHints[] = {"bomb_hint fire_cracker", "bomb_hint black_bomb", "bomb_hint dynamit",
                                              "bomb_hint nuke", "bomb_hint lighting"};
