#pragma once

#include "core/curves/SplinePath.h"
#include "core/math/FPoint.h"
#include "core/math/IPoint.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <vector>

class Button;
class HandEditBox;
class Message;
namespace Render {
class Texture;
}

// A localised text of a popup, placed relative to the popup.
struct PopupText {
    std::string textId;
    FPoint position;
};

// An extra picture of a popup, placed relative to the popup.
struct PopupPicture {
    Render::Texture* texture = nullptr;  // owned by the resource manager
    FPoint position;
};

// A check button bound to a global bool game variable, which holds its
// state. Its faces are "CheckBoxUp", "CheckBoxOver" and the sign
// "CheckBoxCheck"; it is hot on a 21 x 21 square of its faces. A release on
// it posts (name, "press") and (name, "up"); the popup toggles the variable
// on the "up".
class PopupCheckButton {
public:
    // "name", "gameInfoVarName" and the centre from the child "Pos" (or, in
    // match-3 mode, "PosM3Mode" when present), relative to the popup.
    PopupCheckButton(const std::string& name, const std::string& variable, const IPoint& centre);

    void Draw(float x, float y);
    void MouseMove(const IPoint& point);
    bool MouseDown(const IPoint& point);
    void MouseUp(const IPoint& point);

    const std::string& GetName() const { return name; }
    const std::string& GetVariable() const { return variable; }
    const IPoint& GetPosition() const { return position; }
    bool IsHovered() const { return hovered; }

private:
    bool IsHot(const IPoint& point) const;

    IPoint position;  // lower-left corner of the faces, relative to the popup
    FPoint offset;    // the popup position of the last draw
    std::string name;
    Render::Texture* checkTexture = nullptr;
    Render::Texture* hoverTexture = nullptr;
    Render::Texture* normalTexture = nullptr;
    std::string variable;
    bool hovered = false;
};

// One dialog box described by the element of its name in the popups file
// (the global game variable "PopupsFilename"): a background, texts,
// pictures, buttons named popup name + button name, check buttons and text
// boxes. It loads on its (name, "Init") message, whose variables feed its
// dynamic texts, pictures and text boxes. The popup group draws it, feeds
// it and removes it; an animated popup grows and fades in by itself, and
// after its owner starts its close posts "ClosePopup" once it has shrunk.
class Popup {
public:
    Popup(const std::string& name, bool animated);
    virtual ~Popup();
    Popup(const Popup&) = delete;
    Popup& operator=(const Popup&) = delete;

    virtual void Draw(bool dimBackground);
    virtual void Update(float dt);
    virtual void AcceptMessage(const Message& message);
    // Only at full size: true when a button or check button took the press.
    virtual bool MouseDown(const IPoint& point);
    virtual void MouseMove(const IPoint& point);
    virtual void MouseUp(const IPoint& point);
    // The highest state of the buttons (1 over, 2 down) and hovered check buttons (1).
    virtual int GetCursorState(const IPoint& point);
    // The text of the box of that name; empty when there is none.
    virtual std::string GetEditText(const std::string& boxName);

    // Fills the popup from the popups file; false (logged) when the file or
    // the popup's element is missing, leaving it empty.
    bool Load(const Message& initMessage);
    std::string GetName() const { return name; }
    // Each text box's text as a string variable named after the box.
    void CollectEditTexts(Message& message) const;
    // An animated popup shrinks, then posts "ClosePopup".
    void StartClosing() { opening = false; }

    bool IsLoaded() const { return loaded; }
    // The last load found the popup's element and its place.
    bool IsFilled() const { return filled; }
    const FPoint& GetPosition() const { return position; }
    float GetScale() const { return scale; }
    float GetAlpha() const { return alpha; }
    const std::vector<PopupText>& GetTexts() const { return texts; }
    const std::vector<PopupPicture>& GetPictures() const { return pictures; }
    const std::vector<std::shared_ptr<Button>>& GetButtons() const { return buttons; }
    const std::vector<PopupCheckButton>& GetCheckButtons() const { return checkButtons; }
    const std::vector<std::shared_ptr<HandEditBox>>& GetEditBoxes() const { return editBoxes; }

private:
    bool ReadElement(const rapidxml::xml_node<char>* element, const Message& initMessage, const std::string& file);
    bool ReadPlace(const rapidxml::xml_node<char>* element, const std::string& where);
    void ReadTexts(const rapidxml::xml_node<char>* element, const Message& initMessage, const std::string& where);
    void ReadPictures(const rapidxml::xml_node<char>* element, const Message& initMessage, const std::string& where);
    void ReadButtons(const rapidxml::xml_node<char>* element, const std::string& where);
    void ReadCheckButtons(const rapidxml::xml_node<char>* element, const std::string& where);
    void ReadEditBoxes(const rapidxml::xml_node<char>* element, const Message& initMessage);
    void Clear();

    std::string name;
    bool loaded = false;
    bool filled = false;
    std::vector<std::shared_ptr<HandEditBox>> editBoxes;
    FPoint position;  // lower-left corner before the popup's scale
    Render::Texture* background = nullptr;
    FPoint backgroundOffset;
    std::vector<PopupText> texts;
    std::vector<PopupPicture> pictures;
    std::vector<std::shared_ptr<Button>> buttons;
    std::vector<PopupCheckButton> checkButtons;
    float scale = 1.0f;  // about the screen centre
    float alpha = 1.0f;
    bool animated = false;
    float progress = 0.0f;
    SplinePath<float> scaleSpline;
    bool opening = true;
};

// "enter" 13, "escape" 27, anything else 0.
int KeyCodeFromName(const std::string& text);
