#pragma once

#include "core/math/IPoint.h"
#include "core/math/IRect.h"
#include "core/messages/Message.h"

#include <rapidxml/rapidxml.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A button of the hidden-object level editor as the field uses it, made from
// a "cell" element of "ISpySettings.xml". Its key or a click sends its
// command as a "Command" message. The level editor installs the maker; with
// none installed the field has no cells.
class FieldEditCell {
public:
    virtual ~FieldEditCell() = default;
    // A "Command" when the message presses the cell, else a message without name.
    virtual Message HandleMessage(const Message& message) = 0;
    virtual bool MouseDown(const IPoint& point) = 0;
    // A "Command" when the release completes a click, else "No".
    virtual Message MouseUp(const IPoint& point) = 0;
    virtual void Draw() = 0;

    static std::function<std::shared_ptr<FieldEditCell>(const rapidxml::xml_node<char>&)> make;
};

// The editor's titled drop-down of choices as the field uses it (the level
// chooser). This form only keeps the choices; the level editor installs its
// own through make.
class FieldChoiceList {
public:
    virtual ~FieldChoiceList() = default;
    virtual void SetChoices(const std::string& selectedChoice, const std::vector<std::string>& choiceList)
    {
        selected = selectedChoice;
        choices = choiceList;
    }
    virtual void Draw() {}
    virtual void MouseMove(const IPoint&) {}
    // True when the list takes the press.
    virtual bool MouseDown(const IPoint&) { return false; }
    // A "Command" (data the chosen value) when a choice is released on.
    virtual Message MouseUp(const IPoint&) { return Message(); }

    std::string selected;
    std::vector<std::string> choices;

    // (title, title box, column width).
    static std::function<std::shared_ptr<FieldChoiceList>(const std::string&, const IRect&, int)> make;
};
