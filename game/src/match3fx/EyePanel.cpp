/*
 * Wraps a single button in a panel and turns its click into a state change on another widget.
 * Mouse input is passed down to the button, the button's message comes back through AcceptMessage,
 * and the widget found by the loaded layer and widget names then receives "SetWidgetState" with
 * "Eye". The button exists only after a Load that found its element, so every use of it is
 * preceded by a null check.
 */
#include "match3fx/EyePanel.h"

#include "core/Log.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "gui/GUIManager.h"
#include "gui/InputSystemImpl.h"
#include "gui/Layer.h"
#include "gui/Widget.h"
#include "state/GameInfo.h"
#include "widgets/Tooltip.h"
#include "widgets/UsualButton.h"

EyePanel::EyePanel(int id) : Panel(id) {}

EyePanel::~EyePanel() = default;

void EyePanel::Load(const rapidxml::xml_node<char>* element)
{
    Panel::Load(element);
    parentWidget = Xml::ReadStringOr(element, "parent_widget", "");
    parentLayer = Xml::ReadStringOr(element, "parent_layer", "");
    // Loading goes on after this error: the button is still built and drawn, and a later click
    // ends in the second error in AcceptMessage.
    if (parentWidget.empty() || parentLayer.empty())
        Core::LogError("EyePanel: the panel element lacks \"parent_widget\" or \"parent_layer\"; "
                       "its clicks reach no screen");
    needTooltip = Xml::ReadBoolOr(element, "need_tooltip", true);
    // Dropped before the child is looked up, so that loading again from an element without a
    // button leaves none instead of the earlier one.
    button.reset();
    const auto* node = element->first_node("button");
    if (!node) {
        Core::LogError("EyePanel: the panel element has no \"button\"; the panel has no button");
        return;
    }
    button = std::make_shared<UsualButton>(Xml::ReadStringOr(node, "name", ""),
                                           IPoint(Xml::ReadIntOr(node, "x", 0), Xml::ReadIntOr(node, "y", 0)),
                                           3.0f, Xml::ReadStringOr(node, "textureIdBase", ""), false, -1);
}

void EyePanel::DrawContent(const IPoint&, float)
{
    if (button)
        button->Draw();
}

bool EyePanel::MouseDown(const IPoint& point)
{
    if (IsHiding() || !button)
        return false;
    return button->MouseDown(point);
}

void EyePanel::MouseMove(const IPoint& point)
{
    if (button)
        button->MouseMove(point);
}

void EyePanel::MouseUp(const IPoint& point)
{
    // The release is withheld once hiding has begun, even if the press before it reached the
    // button.
    if (!IsHiding() && button)
        button->MouseUp(point);
}

void EyePanel::Update(float dt)
{
    Panel::Update(dt);
    if (!button)
        return;
    if (needTooltip && button->HitTest(Core::inputSystem.GetMousePos()))
        if (Tooltip* tooltip = Tooltip::Global())
            tooltip->ShowById("Eye", "EyeTooltip", 0.2f);
    button->Update(dt);
    // Repeated on each update while the panel is gone, after the button's own step, so a press cut
    // short by the hiding is not carried into the next showing.
    if (IsDisappeared())
        button->Reset();
}

void EyePanel::OnIdle()
{
    // A step of zero seconds lets the button refresh itself without moving its time on.
    if (button)
        button->Update(0.0f);
}

bool EyePanel::HitTest(const IPoint& point)
{
    return !IsHiding() && button && button->HitTest(point);
}

void EyePanel::AcceptMessage(const Message& message)
{
    Panel::AcceptMessage(message);
    if (!button || !button->IsUpMessage(message))
        return;
    if (gameInfo.NeedStat())
        gameInfo.IncreaseStat("ButtonClick_" + button->GetName(), 1);
    // The target is looked up by name at each click and no pointer to it is kept, so the layer may
    // be unloaded and loaded again between clicks.
    Layer* layer = Core::guiManager.isLayerLoaded(parentLayer) ? Core::guiManager.getLayer(parentLayer) : nullptr;
    GUI::Widget* widget = layer ? layer->getWidget(parentWidget) : nullptr;
    if (!widget) {
        Core::LogError("EyePanel: no widget \"" + parentWidget + "\" on the layer \"" + parentLayer +
                       "\" takes the eye button's click");
        return;
    }
    widget->AcceptMessage(Message("SetWidgetState", "Eye"));
}

int EyePanel::GetCursorState(const IPoint& point)
{
    if (!button)
        return 0;
    return button->GetCursorState(point);
}
