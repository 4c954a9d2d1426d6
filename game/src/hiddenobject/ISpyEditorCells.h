#pragma once

#include "core/math/IRect.h"

#include <rapidxml/rapidxml.hpp>

#include <functional>
#include <memory>
#include <string>

class Message;
namespace Render {
class Texture;
}

// A button of the hidden-object level editor, read from a "cell" element of
// "ISpySettings.xml" ("x", "y", "width", "height", "texID", "command",
// "bool", "state", "text", "key"). Its key, or a "SendCommand", presses it:
// a toggle flips its state, and the answer is the "Command" of its command
// with "press". This form draws its picture and takes no mouse press; the
// level editor installs its own cells through make.
class EditCell {
public:
    // The state starts as the global game value named by the command, by
    // default the attribute "state"; the key is 800 (no key) when absent.
    explicit EditCell(const rapidxml::xml_node<char>& element);
    virtual ~EditCell() = default;

    // "KeyPress" with the cell's key, or "SendCommand": the state flips and
    // the answer is "Command" (data the command, bool "press" the new state).
    // Anything else: a message without name.
    virtual Message HandleMessage(const Message& message);
    virtual bool MouseDown(const IPoint& point);
    virtual void Draw();

    // Makes a cell from its element; this form unless replaced.
    static std::function<std::shared_ptr<EditCell>(const rapidxml::xml_node<char>&)> make;

    int key = 800;
    std::string text;
    bool isToggle = false;
    bool state = false;
    IRect rect;
    std::string textureId;
    std::string command;

private:
    Render::Texture* texture = nullptr;  // looked up at the first draw
    bool textureLookedUp = false;
};

// One editable property of a scene object's type, read from an "item" of a
// "Type" of "ISpySettings.xml": the attribute it edits, its kind, its value
// and, for "selectable", the choice set offered.
struct EditPropertyDesc {
    explicit EditPropertyDesc(const rapidxml::xml_node<char>& element);

    std::string name;
    std::string type;
    std::string value;
    std::string selectable;
    int state = 2;  // 0 invalid, 1 doubtful, 2 valid
};
