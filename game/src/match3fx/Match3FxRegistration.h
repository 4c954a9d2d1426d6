#pragma once

#include <functional>
#include <memory>
#include <string>

class Panel;

// Makes an empty panel of one kind, given the panel id.
using Match3PanelMaker = std::function<std::shared_ptr<Panel>(int id)>;

// Adds (or replaces) the maker of the panels of that name in
// "Match3Panels.xml".
void AddMatch3PanelMaker(const std::string& name, Match3PanelMaker maker);

// Registers the widget type "LoseLifePopupWidget" and the panels of the
// match-3 screen by name (money, timer, menu and eye panel), and installs the
// field's panel factory, which makes the panel of an element's name and loads
// it from the element. A name without a maker is noted in the log and gives
// no panel. Pieces crack their ground with a GroundCrackingEffect. Called
// from the game's type registration.
void RegisterMatch3FxTypes();
