#pragma once

#include <functional>
#include <memory>
#include <string>

class Panel;
namespace rapidxml {
template <class Ch>
class xml_node;
}

// Builds the panel named by a "panel" element and loads it from the
// element; null when no panel of that name can be built.
using Match3PanelFactory =
    std::function<std::shared_ptr<Panel>(const std::string& name, rapidxml::xml_node<char>* element)>;

// The factory the field builds its panels with. Until the game's panels
// exist none is set and the field has no panels.
void SetMatch3PanelFactory(Match3PanelFactory factory);
const Match3PanelFactory& GetMatch3PanelFactory();
