/*
 * Builds a popup from its element in the popups file and then runs it. The "Init" message triggers
 * Load, which takes the place first because buttons and edit boxes are set relative to it, and
 * that message's variables supply the dynamic texts, pictures and starting edit texts. Update
 * drives the opening and closing progress, from which alpha and scale follow, and MouseDown waits
 * for full scale. Check buttons do not change their variable themselves: they post messages, and
 * the popup flips the variable when the "up" message comes back through AcceptMessage.
 */
#include "widgets/Popup.h"

#include "MM/Manager.h"
#include "common/XmlFile.h"
#include "core/Log.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "widgets/HandEditBox.h"
#include "widgets/MessageVariables.h"
#include "widgets/UsualButton.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr float kAnimationSpeed = 2.6f;  // progress per second
constexpr float kButtonSpeed = 3.0f;
constexpr int kHotMin = 7, kHotMax = 27;  // the check buttons' hot square, in face pixels

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int RoundHalfAway(float v)
{
    return static_cast<int>(std::lround(v));
}

float ReadFloatAttribute(const rapidxml::xml_node<char>* element, const char* attribute)
{
    return Xml::ReadFloatOr(element, attribute, 0.0f);
}

// Logs a missing required attribute; true when present.
bool Require(const rapidxml::xml_node<char>* element, const char* attribute, const std::string& where)
{
    if (Xml::HasAttribute(element, attribute))
        return true;
    Core::LogError(where + ": \"" + element->name() + "\" without \"" + attribute + "\" is skipped");
    return false;
}

// The running edition's name for the buttons' "edition" filter.
std::string RunningEdition()
{
    return gameInfo.IsCollectorsEdition() ? "collectors" : "common";
}

}  // namespace

// An unknown or empty name gives 0, which ReadButtons takes as no key.
int KeyCodeFromName(const std::string& text)
{
    if (text == "enter")
        return 13;
    if (text == "escape")
        return 27;
    return 0;
}

// --- PopupCheckButton ---

PopupCheckButton::PopupCheckButton(const std::string& name_, const std::string& variable_, const IPoint& centre)
    : name(name_), variable(variable_)
{
    checkTexture = Core::resourceManager.GetTexture("CheckBoxCheck");
    hoverTexture = Core::resourceManager.GetTexture("CheckBoxOver");
    normalTexture = Core::resourceManager.GetTexture("CheckBoxUp");
    // The hover image sets the size for centring, whichever face is drawn. A missing texture falls
    // back to a default rectangle instead of being dereferenced.
    const IRect hover = hoverTexture ? hoverTexture->GetImageRect() : IRect();
    position = IPoint(centre.x - hover.width / 2, centre.y - hover.height / 2);
}

void PopupCheckButton::Draw(float x, float y)
{
    // Kept for IsHot, so the mouse is tested against the place where the button was last drawn.
    offset = FPoint(x, y);
    const bool moved = x != 0.0f || y != 0.0f;
    Render::RenderDeviceInterface& device = *Render::device;
    if (moved) {
        device.PushMatrix();
        device.Translate(math::Vector3(x, y, 0.0f));
    }
    if (Render::Texture* face = hovered ? hoverTexture : normalTexture)
        face->Draw(position);
    // The tick is read from the global variable at each draw, so it follows changes made elsewhere
    // too. An unset variable counts as unticked.
    if (checkTexture && gameInfo.getGlobalBool(variable, false))
        checkTexture->Draw(position);
    if (moved)
        device.PopMatrix();
}

bool PopupCheckButton::IsHot(const IPoint& point) const
{
    // Undoes the position and the rounded draw offset to get face pixels. With position.x 100 and
    // offset.x 300.4, the hot columns on the screen run from 407 to 427, both ends included.
    const int localX = point.x - position.x - RoundHalfAway(offset.x);
    const int localY = point.y - position.y - RoundHalfAway(offset.y);
    return kHotMin <= localX && localX <= kHotMax && kHotMin <= localY && localY <= kHotMax;
}

void PopupCheckButton::MouseMove(const IPoint& point)
{
    hovered = IsHot(point);
    if (hovered)
        MM::manager.PlaySample("ButtonMove", false);
}

bool PopupCheckButton::MouseDown(const IPoint& point)
{
    if (!IsHot(point))
        return false;
    // Announces the click without touching the variable; the returned true lets Popup::MouseDown
    // leave the edit boxes' focus alone.
    Core::messageManager.putMessage(Message(name, "down"));
    MM::manager.PlaySample("ButtonDown", false);
    return true;
}

void PopupCheckButton::MouseUp(const IPoint& point)
{
    if (IsHot(point)) {
        // "up" is the message that Popup::AcceptMessage answers by flipping the variable. "press"
        // goes out before it, so a listener to "press" is told ahead of the change.
        Core::messageManager.putMessage(Message(name, "press"));
        Core::messageManager.putMessage(Message(name, "up"));
    }
    // The highlight goes out even when the mouse is still over the button, until the next
    // MouseMove tests it again.
    hovered = false;
}

// --- Popup ---

Popup::Popup(const std::string& name_, bool animated_) : name(name_)
{
    // Without animation, alpha and scale keep their initial values and Update leaves them alone.
    if (!animated_)
        return;
    alpha = 0.0f;
    scale = 0.5f;
    animated = true;
    // The popup grows from 0.7, overshoots slightly to 1.01 and settles at 1.0. The last key must
    // stay exactly 1, since MouseDown refuses clicks at another scale.
    for (float key : {0.7f, 0.9f, 1.01f, 1.0f})
        scaleSpline.addKey(key);
    scaleSpline.CalculateGradient(false);
}

Popup::~Popup() = default;

void Popup::Clear()
{
    texts.clear();
    pictures.clear();
    buttons.clear();
    checkButtons.clear();
    editBoxes.clear();
    background = nullptr;
    backgroundOffset = FPoint(0.0f, 0.0f);
}

bool Popup::Load(const Message& initMessage)
{
    Clear();
    loaded = true;  // a broken popup is not read again at every message
    // Set before the early returns, so a failed load leaves the popup marked as not filled.
    filled = false;
    const std::string file = gameInfo.getGlobalString("PopupsFilename", "");
    // The document must stay alive until ReadElement returns, because root and element point into
    // it.
    std::shared_ptr<XmlFile> document = XmlFile::Open(file);
    const rapidxml::xml_node<char>* root = document ? document->GetRoot() : nullptr;
    if (!root) {
        Core::LogError("Popup \"" + name + "\": the popups file \"" + file + "\" cannot be read");
        return false;
    }
    const rapidxml::xml_node<char>* element = root->first_node(name.c_str());
    if (!element) {
        Core::LogError("Popup \"" + name + "\" is not in the popups file " + file);
        return false;
    }
    filled = ReadElement(element, initMessage, file);
    return filled;
}

bool Popup::ReadElement(const rapidxml::xml_node<char>* element, const Message& initMessage, const std::string& file)
{
    const std::string where = "Popups file " + file + ", popup \"" + name + "\"";
    // The place comes before the parts, because ReadButtons and ReadEditBoxes use position as they
    // create theirs. Without a place nothing else is read.
    if (!ReadPlace(element, where))
        return false;
    ReadTexts(element, initMessage, where);
    ReadPictures(element, initMessage, where);
    ReadButtons(element, where);
    ReadCheckButtons(element, where);
    ReadEditBoxes(element, initMessage);
    // The first edit box in the file takes the focus, so typing works without a click.
    if (!editBoxes.empty())
        editBoxes.front()->SetFocus(true);
    return true;
}

bool Popup::ReadPlace(const rapidxml::xml_node<char>* element, const std::string& where)
{
    const rapidxml::xml_node<char>* back = element->first_node("background");
    // A background without "textureId" is logged and treated like none, so the element then needs
    // its own "x" and "y".
    if (back && Require(back, "textureId", where)) {
        background = Core::resourceManager.GetTexture(Xml::ReadString(back, "textureId"));
        backgroundOffset = FPoint(ReadFloatAttribute(back, "x"), ReadFloatAttribute(back, "y"));
        const IRect image = background ? background->GetImageRect() : IRect();
        // Centring is the default for each axis on its own: an image 600 wide on a 1024 wide
        // screen starts at 212 unless "x" is given. The background's own offset moves just the
        // image, not the popup's parts.
        const float centredX = static_cast<float>(Render::device->GetWidth() - image.width) * 0.5f;
        const float centredY = static_cast<float>(Render::device->GetHeight() - image.height) * 0.5f;
        position = FPoint(Xml::ReadFloatOr(element, "x", centredX), Xml::ReadFloatOr(element, "y", centredY));
        return true;
    }
    if (!Xml::HasAttribute(element, "x") || !Xml::HasAttribute(element, "y")) {
        Core::LogError(where + " has neither a background nor \"x\" and \"y\"; it stays empty");
        return false;
    }
    position = FPoint(ReadFloatAttribute(element, "x"), ReadFloatAttribute(element, "y"));
    return true;
}

void Popup::ReadTexts(const rapidxml::xml_node<char>* element, const Message& initMessage, const std::string& where)
{
    for (const auto* node = element->first_node("text"); node; node = node->next_sibling("text")) {
        if (!Require(node, "textId", where))
            continue;
        std::string id = Xml::ReadString(node, "textId");
        // For a dynamic text, "textId" names a variable of the init message, and that variable's
        // string is the real text id. The name is copied first because id is also the output.
        if (Xml::ReadStringOr(node, "type", "static") == "dynamic") {
            const std::string variable = id;
            if (!TryGetString(initMessage.getVariables(), variable, id)) {
                Core::LogError(where + ": the dynamic text's variable \"" + variable +
                               "\" is missing or not a string; the text is skipped");
                continue;
            }
        }
        if (!Core::resourceManager.HasText(id))
            Core::LogWrite("Text with id '" + id + "' doesn't exist!");
        // A text whose id is unknown is still kept; Draw tests again and shows it should the id
        // exist by then.
        texts.push_back(PopupText{id, FPoint(ReadFloatAttribute(node, "x"), ReadFloatAttribute(node, "y"))});
    }
}

void Popup::ReadPictures(const rapidxml::xml_node<char>* element, const Message& initMessage,
                         const std::string& where)
{
    const VariableSet& variables = initMessage.getVariables();
    for (const auto* node = element->first_node("picture"); node; node = node->next_sibling("picture")) {
        std::string id = Xml::ReadStringOr(node, "textureId", "StarXP");
        FPoint at(ReadFloatAttribute(node, "x"), ReadFloatAttribute(node, "y"));
        if (Xml::ReadStringOr(node, "type", "static") == "dynamic") {
            const std::string variable = id;
            // A dynamic picture may also bring its place: "Prize" looks for "PrizePos" beside
            // "Prize". The name is tested first so that a missing place passes quietly and one of
            // the wrong kind is logged; in both cases the values from the file stay in use.
            if (variables.findName(variable + "Pos") && !TryGetFPoint(variables, variable + "Pos", at))
                Core::LogError(where + ": the variable \"" + variable + "Pos\" is not a point; \"x\", \"y\" are used");
            if (!TryGetString(variables, variable, id)) {
                Core::LogError(where + ": the dynamic picture's variable \"" + variable +
                               "\" is missing or not a string; the picture is skipped");
                continue;
            }
        }
        pictures.push_back(PopupPicture{Core::resourceManager.GetTexture(id), at});
    }
}

void Popup::ReadButtons(const rapidxml::xml_node<char>* element, const std::string& where)
{
    const std::string edition = RunningEdition();
    for (const auto* node = element->first_node("button"); node; node = node->next_sibling("button")) {
        // A button without "edition" appears in both editions.
        if (Xml::HasAttribute(node, "edition") && Xml::ReadString(node, "edition") != edition)
            continue;
        if (!Require(node, "name", where) || !Require(node, "textureBase", where))
            continue;
        // Keyless buttons get -1, so that a key message of code 0 clicks nothing.
        const int key = KeyCodeFromName(Xml::ReadStringOr(node, "key", ""));
        // The popup's name is put before the button's, so "Yes" in the popup "Quit" is created as
        // "QuitYes". Check buttons keep their bare name.
        auto button = std::make_shared<UsualButton>(
            name + Xml::ReadString(node, "name"), IPoint(Xml::ReadIntOr(node, "x", 0), Xml::ReadIntOr(node, "y", 0)),
            kButtonSpeed, Xml::ReadString(node, "textureBase"), Xml::ReadBoolOr(node, "use_incv", false),
            key == 0 ? -1 : key);
        button->SetOffset(position);
        buttons.push_back(button);
    }
}

void Popup::ReadCheckButtons(const rapidxml::xml_node<char>* element, const std::string& where)
{
    const int mode = static_cast<int>(gameInfo.GetGameMode());
    for (const auto* node = element->first_node("checkButton"); node; node = node->next_sibling("checkButton")) {
        // A missing "draw_for" reads -1 and shows the check button in every game mode.
        const int drawFor = Xml::ReadIntOr(node, "draw_for", -1);
        if (drawFor != -1 && drawFor != mode)
            continue;
        if (!Require(node, "name", where) || !Require(node, "gameInfoVarName", where))
            continue;
        const rapidxml::xml_node<char>* pos = node->first_node("Pos");
        if (!pos) {
            Core::LogError(where + ": the check button \"" + Xml::ReadString(node, "name") +
                           "\" has no \"Pos\" and is skipped");
            continue;
        }
        const rapidxml::xml_node<char>* m3 = node->first_node("PosM3Mode");
        // The match-3 place replaces the general one in that mode, but "Pos" is required even
        // then, as its absence has already skipped the button.
        if (m3 && mode == GameInfo::MODE_MATCH3)
            pos = m3;
        checkButtons.emplace_back(Xml::ReadString(node, "name"), Xml::ReadString(node, "gameInfoVarName"),
                                  IPoint(Xml::ReadIntOr(pos, "x", 0), Xml::ReadIntOr(pos, "y", 0)));
    }
}

void Popup::ReadEditBoxes(const rapidxml::xml_node<char>* element, const Message& initMessage)
{
    for (const auto* node = element->first_node("EditBox"); node; node = node->next_sibling("EditBox")) {
        auto box = std::make_shared<HandEditBox>(node);
        std::string value;
        // A string variable named like the box becomes its starting text. CollectEditTexts writes
        // under the same names, so its message can fill the boxes again.
        if (TryGetString(initMessage.getVariables(), box->GetName(), value)) {
            Message setText(box->GetName(), "SetText");
            setText.getVariables().setString("text", value);
            box->AcceptMessage(setText);
        }
        Message setPos(box->GetName(), "SetPos");
        const FPoint own = box->GetPosition();
        // Turns the box's place within the popup into a screen place: a popup at (212, 134) and a
        // box at (50, 60) give (262, 194). This happens once at load, whereas Draw hands the
        // buttons the current position again.
        setPos.getVariables().setFPoint("pos", FPoint(position.x + own.x, position.y + own.y));
        box->AcceptMessage(setPos);
        editBoxes.push_back(box);
    }
}

void Popup::Draw(bool dimBackground)
{
    Render::RenderDeviceInterface& device = *Render::device;
    // Pushed before the dimming, so the dark rectangle fades together with the popup.
    Render::PushAlpha(alpha);
    if (dimBackground) {
        // The rectangle is a plain colour, so texturing is off for it and must be back on before
        // the images. It is drawn ahead of the matrix and so covers the full screen at any popup
        // scale.
        device.SetTexturing(false);
        Render::PushColor(Color::FromRGBA(0, 0, 0, 128));
        Render::DrawRect(IRect(0, 0, device.GetWidth(), device.GetHeight()));
        Render::PopColor();
        device.SetTexturing(true);
    }
    device.PushMatrix();
    // Scales about (512, 384), which stays in place: at scale 0.5, x = 612 lands on 562. The parts
    // follow from back to front, with the edit boxes on top.
    device.Translate(math::Vector3(512.0f, 384.0f, 0.0f));
    device.ScaleUniform(scale);
    device.Translate(math::Vector3(-512.0f, -384.0f, 0.0f));
    if (background)
        background->DrawF(FPoint(position.x + backgroundOffset.x, position.y + backgroundOffset.y));
    for (const PopupPicture& picture : pictures)
        if (picture.texture)
            picture.texture->DrawF(FPoint(position.x + picture.position.x, position.y + picture.position.y));
    for (const PopupText& text : texts) {
        // A missing text was logged at load; drawing it would log every frame.
        if (!Core::resourceManager.HasText(text.textId))
            continue;
        // Text is placed on whole pixels, unlike the images, which keep their fractions.
        Core::resourceManager.GetText(text.textId)
            ->Draw(static_cast<float>(RoundHalfAway(position.x + text.position.x)),
                   static_cast<float>(RoundHalfAway(position.y + text.position.y)));
    }
    for (const auto& button : buttons) {
        button->SetOffset(position);
        button->Draw();
    }
    for (PopupCheckButton& check : checkButtons)
        check.Draw(position.x, position.y);
    for (const auto& box : editBoxes)
        box->Draw();
    device.PopMatrix();
    Render::PopAlpha();
}

void Popup::Update(float dt)
{
    if (animated) {
        // At 2.6 per second a full opening or closing takes about 0.38 s.
        progress += (opening ? dt : -dt) * kAnimationSpeed;
        // Asks for the popup to be closed once the way back is done. The return skips the rest, so
        // alpha and scale keep their last values and the parts are not advanced.
        if (!opening && progress <= 0.0f) {
            Core::messageManager.putMessage(Message("ClosePopup"));
            return;
        }
        // Without the upper limit progress would keep growing while the popup is open, and closing
        // would first have to work that excess off.
        progress = std::fmin(std::fmax(progress, 0.0f), 1.0f);
        alpha = progress;
        scale = scaleSpline.getGlobalFrame(progress);
    }
    for (const auto& button : buttons)
        button->Update(dt);
    for (const auto& box : editBoxes)
        box->Update(dt);
}

void Popup::AcceptMessage(const Message& message)
{
    if (message.is(name, "Init")) {
        // A repeated "Init" is ignored until "SetInactive" clears the flag; the next "Init" then
        // reads the file again with its own variables. "SetInactive" itself leaves the parts in
        // place.
        if (!loaded)
            Load(message);
    } else if (message.is(name, "SetInactive")) {
        loaded = false;
    } else if (message.is("SetActivateButton")) {
        // A missing or wrongly typed "activate" stays false and so disables the button.
        bool activate = false;
        if (message.getVariables().findName("activate")) {
            VariableSet variables = message.getVariables();
            try {
                activate = variables.getBool("activate");
            } catch (const VariableSet::KindMismatch&) {
                Core::LogError("Popup \"" + name + "\": \"SetActivateButton\" whose \"activate\" is not a bool");
            }
        }
        for (const auto& button : buttons) {
            if (button->GetName() != message.getData())
                continue;
            if (activate)
                button->Enable(IPoint(-1, -1));
            else
                button->Disable();
        }
    }
    // Edit boxes receive the message whatever was done above, including the "Init" that has just
    // created them. A "KeyPress" therefore reaches both the boxes and the buttons.
    for (const auto& box : editBoxes)
        box->AcceptMessage(message);
    if (message.is("KeyPress")) {
        // The key code arrives as decimal text in the message data; unreadable text leaves 0.
        int key = 0;
        std::sscanf(message.getData().c_str(), "%d", &key);
        for (const auto& button : buttons)
            button->KeyPress(key);
    }
    for (const PopupCheckButton& check : checkButtons) {
        if (!message.is(check.GetName(), "up"))
            continue;
        const std::string& variable = check.GetVariable();
        // An unset variable counts as false, so the first click sets it to true. The
        // "SwitchCheckbox" message goes out after the change, with the variable's name as data.
        gameInfo.setGlobalBool(variable, !gameInfo.getGlobalBool(variable, false));
        Core::messageManager.putMessage(Message("SwitchCheckbox", variable));
    }
}

bool Popup::MouseDown(const IPoint& point)
{
    // While the popup grows or shrinks, its parts are not drawn at their own coordinates, so
    // clicks are refused until the scale is exactly 1.
    if (scale != 1.0f)
        return false;
    bool taken = false;
    // The call stands left of the || so that the remaining buttons still get the click after one
    // has taken it.
    for (const auto& button : buttons)
        taken = button->MouseDown(point) || taken;
    for (PopupCheckButton& check : checkButtons)
        taken = check.MouseDown(point) || taken;
    if (taken)
        return true;
    std::shared_ptr<HandEditBox> hit;
    // Where boxes overlap, the last one wins, which is also the one drawn on top.
    for (const auto& box : editBoxes)
        if (box->HitTest(point))
            hit = box;
    // Focus moves just when a box was hit, so a click beside the boxes leaves it where it was. The
    // answer is false even for a hit.
    if (hit)
        for (const auto& box : editBoxes)
            box->SetFocus(box == hit);
    return false;
}

void Popup::MouseMove(const IPoint& point)
{
    for (const auto& button : buttons)
        button->MouseMove(point);
    for (PopupCheckButton& check : checkButtons)
        check.MouseMove(point);
}

void Popup::MouseUp(const IPoint& point)
{
    for (const auto& button : buttons)
        button->MouseUp(point);
    for (PopupCheckButton& check : checkButtons)
        check.MouseUp(point);
}

int Popup::GetCursorState(const IPoint& point)
{
    int state = 0;
    // The highest state among the parts wins.
    for (const auto& button : buttons)
        state = std::max(state, button->GetCursorState(point));
    // Uses the hover flag from the last MouseMove, not the given point; a hovered check button
    // raises the state to at least 1.
    for (const PopupCheckButton& check : checkButtons)
        if (check.IsHovered())
            state = std::max(state, 1);
    return state;
}

std::string Popup::GetEditText(const std::string& boxName)
{
    for (const auto& box : editBoxes)
        if (box->GetName() == boxName)
            return box->GetText();
    // An unknown box name gives the same empty string as a box without text.
    return std::string();
}

void Popup::CollectEditTexts(Message& message) const
{
    for (const auto& box : editBoxes)
        message.getVariables().setString(box->GetName(), box->GetText());
}
