/*
 * Passes drawing and mouse events on to another widget as named messages. Each handler asks
 * ForwardTarget, which checks the handler's flag and the screen lock, and then Target, which finds
 * the receiver once and remembers it. The mouse position is not passed on; only the wheel message
 * carries a value.
 */
#include "gui/DelegateWidget.h"

#include "core/xml/XmlReaders.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"

namespace GUI {

DelegateWidget::DelegateWidget(const std::string& name, const Xml::TiXmlElement& element) : Widget(name, element)
{
    targetLayerName = Xml::TiReadStringOr(&element, "layer", "");
    widgetName = Xml::TiReadStringOr(&element, "widget", "");
    messagePrefix = Xml::TiReadStringOr(&element, "messagePrefix", "");
    Core::ReadBoolFromElement(&element, "MouseDown", forwardMouseDown);
    Core::ReadBoolFromElement(&element, "MouseUp", forwardMouseUp);
    Core::ReadBoolFromElement(&element, "MouseMove", forwardMouseMove);
    Core::ReadBoolFromElement(&element, "MouseDoubleClick", forwardMouseDoubleClick);
    Core::ReadBoolFromElement(&element, "MouseWheel", forwardMouseWheel);
    // "Draw" is accepted too; drawing is forwarded whether or not it is set.
}

Widget* DelegateWidget::Create(const Xml::TiXmlElement& element)
{
    return new DelegateWidget(Xml::TiReadString(&element, "name"), element);
}

// The target is kept for the widget's life, but only while it exists: a
// destroyed target is looked up again rather than called.
Widget* DelegateWidget::Target()
{
    // Clearing lookedUp makes the block below search again within this same call.
    if (target && targetLife.expired()) {
        target = nullptr;
        lookedUp = false;
    }
    if (!lookedUp) {
        // Set before the result is known, so a failed search is remembered as well and not
        // repeated. The layer and widget therefore have to exist by the first forwarded event.
        lookedUp = true;
        Layer* layer = Core::guiManager.getLayer(targetLayerName);
        target = layer ? layer->getWidget(widgetName) : nullptr;
        // A weak pointer only watches the target and does not keep it alive.
        targetLife = target ? Widget::Lifeline(target) : std::weak_ptr<const void>();
    }
    return target;
}

Widget* DelegateWidget::ForwardTarget(bool flag)
{
    // Returns before Target, so events during a lock do not use up the one search.
    if (!flag || Core::screen.IsLocked())
        return nullptr;
    return Target();
}

bool DelegateWidget::MouseDown(const IPoint&)
{
    Widget* receiver = ForwardTarget(forwardMouseDown);
    // A query rather than a plain message, because the caller needs an answer. With no receiver
    // the press is not taken.
    return receiver && receiver->QueryState(Message(messagePrefix + "MouseDown")).getPublisher() == "true";
}

bool DelegateWidget::MouseDoubleClick(const IPoint&)
{
    if (Widget* receiver = ForwardTarget(forwardMouseDoubleClick))
        receiver->AcceptMessage(Message(messagePrefix + "MouseDoubleClick"));
    // Reports the event as not taken even when it was forwarded; the wheel does the same.
    return false;
}

void DelegateWidget::MouseUp(const IPoint&)
{
    if (Widget* receiver = ForwardTarget(forwardMouseUp))
        receiver->AcceptMessage(Message(messagePrefix + "MouseUp"));
}

void DelegateWidget::MouseMove(const IPoint&)
{
    if (Widget* receiver = ForwardTarget(forwardMouseMove))
        receiver->AcceptMessage(Message(messagePrefix + "MouseMove"));
}

bool DelegateWidget::MouseWheel(int notches)
{
    if (Widget* receiver = ForwardTarget(forwardMouseWheel))
        receiver->AcceptMessage(Message(messagePrefix + "MouseWheel", notches));
    return false;
}

void DelegateWidget::Draw()
{
    // Passes true because drawing has no flag of its own, though a locked screen still stops it.
    // With the prefix "Map" the target receives "MapDraw".
    if (Widget* receiver = ForwardTarget(true))
        receiver->AcceptMessage(Message(messagePrefix + "Draw"));
}

}  // namespace GUI
