#pragma once

#include <functional>
#include <memory>
#include <string>

class Message;
namespace rapidxml {
template <class Ch>
class xml_node;
}

// What the field needs of each of its panels (the menu, timer, money and
// eye panels of "Match3Panels.xml"): messages, a frame step and drawing.
class Match3Panel {
public:
    virtual ~Match3Panel() = default;
    virtual void AcceptMessage(const Message& message) = 0;
    virtual void Update(float dt) = 0;
    virtual void Draw() = 0;
};

// Builds the panel named by a "panel" element and loads it from the
// element; null when no panel of that name can be built.
using Match3PanelFactory =
    std::function<std::shared_ptr<Match3Panel>(const std::string& name, rapidxml::xml_node<char>* element)>;

// The factory the field builds its panels with. Until the game's panels
// exist none is set and the field has no panels.
void SetMatch3PanelFactory(Match3PanelFactory factory);
const Match3PanelFactory& GetMatch3PanelFactory();
