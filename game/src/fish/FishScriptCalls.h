#pragma once

#include "core/math/IPoint.h"

#include <string>

class Fish;
class TText;

// How a fish calls its behaviour and action scripts.

// Sets the script global "fish" (and "tutorialFish" for the tutorial fish)
// to the fish, so the scripts it calls find it there. Nothing while the
// script class "Fish" is not registered (logged once).
void PublishToScripts(Fish& fish);
// Sets the script global "fish_for_sell" to the fish the landing net picked.
void PublishForSale(Fish& fish);
// Sets the globals "fish", "tutorialFish" and "fish_for_sell" that name the
// fish to nil and detaches the scripts' handles on it.
void ForgetInScripts(Fish& fish);
// Calls the global script function (with the argument when given) under the
// script lock and takes its result as a bool; an error is logged as
// "LUA: Error in call <name>: <text>" and answers false.
bool CallLuaPredicate(const std::string& name);
bool CallLuaPredicate(const std::string& name, const std::string& argument);
bool CallLuaPredicate(const std::string& name, const IPoint& argument);
// Seconds a laid-out talk text stays (the game's reading time).
float TalkTextDuration(TText& text);
