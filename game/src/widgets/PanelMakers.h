#pragma once

#include <functional>
#include <memory>
#include <string>

class Panel;

// The panel classes of a screen's panels file, by the file's "name" of a
// "panel" element. Higher folders register their panels here; the screen
// that reads the file asks for them without knowing the classes. A maker
// answers null when its panel is not wanted now (for example a menu entry
// that the settings switch off).
using PanelMaker = std::function<std::shared_ptr<Panel>(int id)>;

void RegisterPanelMaker(const std::string& name, PanelMaker maker);
bool HasPanelMaker(const std::string& name);
// The registered panel for that name; null when no maker is registered or
// the maker declines.
std::shared_ptr<Panel> MakeRegisteredPanel(const std::string& name, int id);
