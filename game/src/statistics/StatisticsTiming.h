#pragma once

#include <functional>
#include <string>

// Helpers shared by the animated parts of the statistics screens.
namespace StatisticsTiming {

// The length of a statistic row, in the units its pieces are placed in.
constexpr float kRowLength = 313.0f;

// Where progress stands in the window [start, end], clamped to 0..1. A window
// of no width is a step at its start: 0 before it, 1 from it on.
float WindowShare(float progress, float start, float end);

// Plays a sample of the statistics screens. Tests install a recorder; an
// empty player restores the sound manager.
void PlaySample(const std::string& id);
void SetSamplePlayer(std::function<void(const std::string&)> player);

}  // namespace StatisticsTiming
