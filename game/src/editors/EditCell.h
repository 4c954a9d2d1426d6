#pragma once

#include "core/math/IRect.h"
#include "core/messages/Message.h"
#include "hiddenobject/ISpyEditorCells.h"

#include <rapidxml/rapidxml.hpp>

#include <string>
#include <vector>

namespace Render {
class Texture;
}

// A small textured button of the hidden-object editor that sends its command
// as a "Command" message when it is clicked or its hotkey is pressed; a
// toggle also carries its new state (bool "press"). A plain value: cells
// are copied freely.
class EditCell : public FieldEditCell {
public:
    // A "cell" element ("x", "y", "width", "height", "texID", "command",
    // "bool", "state", "text", "key"). The state is the global game value
    // named by the command, "state" = "true" its default; the cell never
    // writes it back. Without "key" the hotkey is 800, which no key sends.
    explicit EditCell(const rapidxml::xml_node<char>& element);
    // A choice of a drop-down: caption as text and command, a toggle that is
    // on when the caption is the chosen value.
    EditCell(const std::string& caption, const IRect& area, const std::string& textureId,
             const std::string& chosen);

    // The picture, a dark veil over an off toggle or a pressed plain cell
    // (lighter while hovered), the caption.
    void Draw() override;
    // The press is the cell's when it lies in its rectangle (edges included).
    bool MouseDown(const IPoint& point) override;
    // A release in the rectangle after a press there sends the command;
    // anything else ends the press and answers "No".
    Message MouseUp(const IPoint& point) override;
    // "KeyPress" with the hotkey, or "SendCommand": the state flips and the
    // answer is "Command" (data the command, bool "press" the new state).
    // Anything else: a message without name.
    Message HandleMessage(const Message& message) override;
    // The state says whether the command is the chosen value.
    void SetChosen(const std::string& chosenValue);

    bool hover = false;  // set by a drop-down's MouseMove only
    int key = 800;
    std::string text;
    bool isToggle = false;
    bool state = false;
    IRect rect;
    std::string textureId;
    std::string command;
    bool pressed = false;

private:
    Render::Texture* texture = nullptr;  // looked up at the first draw
    bool textureLookedUp = false;
};

// A cell for each "cell" child of the element, in order; none for null.
std::vector<EditCell> ReadEditCells(const rapidxml::xml_node<char>* parent);
