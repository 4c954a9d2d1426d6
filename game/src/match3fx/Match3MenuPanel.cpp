/*
 * Shows one button and turns its click into a request for the game menu. Load builds the button,
 * and the input, drawing and update calls are passed on to it while it exists; presses, releases,
 * hit tests and cursor queries are refused once the panel is on its way out. The click comes back
 * as a message to AcceptMessage, which tells the menu popup which layer and widget called it.
 */
#include "match3fx/Match3MenuPanel.h"

#include "core/Log.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"
#include "widgets/UsualButton.h"

Match3MenuPanel::Match3MenuPanel() : Match3MenuPanel("Match3MenuPanel", "RifGameFieldLayer", "RifGameFieldWidget") {}

Match3MenuPanel::Match3MenuPanel(const std::string& panelName_, const std::string& callingLayerName_,
                                 const std::string& callingWidgetName_)
    : Panel(0), panelName(panelName_), callingLayerName(callingLayerName_), callingWidgetName(callingWidgetName_)
{
    name = panelName;
}

Match3MenuPanel::~Match3MenuPanel() = default;

void Match3MenuPanel::Load(const rapidxml::xml_node<char>* element)
{
    Panel::Load(element);
    // Set again after the base class has loaded, so the panel keeps the name given to its
    // constructor.
    name = panelName;
    // Dropped first, so that loading again from an element without a button does not leave the old
    // one working.
    button.reset();
    const auto* node = element->first_node("button");
    if (!node) {
        Core::LogError(panelName + ": the panel element has no \"button\"; the panel has no button");
        return;
    }
    const IPoint at(Xml::ReadIntOr(node, "x", 0), Xml::ReadIntOr(node, "y", 0));
    // The panel's position is added here, so Panel::Load must have run before: x = 10 in a panel
    // at 200 puts the button at 210.
    button = std::make_shared<UsualButton>(Xml::ReadStringOr(node, "name", ""), at + position, 3.0f,
                                           "ButtonMainMenu", false, -1);
}

void Match3MenuPanel::DrawContent(const IPoint&, float)
{
    if (button)
        button->Draw();
}

bool Match3MenuPanel::MouseDown(const IPoint& point)
{
    if (IsHiding() || !button)
        return false;
    return button->MouseDown(point);
}

void Match3MenuPanel::MouseMove(const IPoint& point)
{
    if (button)
        button->MouseMove(point);
}

void Match3MenuPanel::MouseUp(const IPoint& point)
{
    if (!IsHiding() && button)
        button->MouseUp(point);
}

void Match3MenuPanel::Update(float dt)
{
    Panel::Update(dt);
    if (button)
        button->Update(dt);
}

bool Match3MenuPanel::HitTest(const IPoint& point)
{
    return !IsHiding() && button && button->HitTest(point);
}

void Match3MenuPanel::AcceptMessage(const Message& message)
{
    Panel::AcceptMessage(message);
    // Escape does not depend on the button, so the menu opens even from a panel loaded without
    // one.
    if ((button && button->IsUpMessage(message)) || message.is("Escape")) {
        Message open("GameMenuPopupLayer", "Init");
        open.getVariables().setString("name", "GameMenuPopup");
        open.getVariables().setString("callingLayerName", callingLayerName);
        open.getVariables().setString("callingWidgetName", callingWidgetName);
        Core::messageManager.putMessage(open);
    } else if (message.is("Set_STATE_APPEARANCE") && button) {
        button->Reset();
    }
}

int Match3MenuPanel::GetCursorState(const IPoint& point)
{
    if (IsHiding() || !button)
        return 0;
    return button->GetCursorState(point);
}
