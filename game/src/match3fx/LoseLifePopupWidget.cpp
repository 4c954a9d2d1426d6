/*
 * Ties a popup to the field's layer: it opens on its own layer's "Init" and turns its buttons'
 * messages into commands for the field. The base class handles each event first, and AcceptMessage
 * then adds the reactions special to this popup, sending them through HandOver.
 */
#include "match3fx/LoseLifePopupWidget.h"

#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"

LoseLifePopupWidget::LoseLifePopupWidget(const std::string& name_, const Xml::TiXmlElement& element)
    : PopupGroupWidget(name_, element)
{
}

LoseLifePopupWidget::~LoseLifePopupWidget() = default;

GUI::Widget* LoseLifePopupWidget::Create(const Xml::TiXmlElement& element)
{
    return new LoseLifePopupWidget(Xml::TiReadString(&element, "name"), element);
}

bool LoseLifePopupWidget::MouseDown(const IPoint& point)
{
    PopupGroupWidget::MouseDown(point);
    // The press is reported as not taken, whatever the base class answered.
    return false;
}

void LoseLifePopupWidget::Update(float dt)
{
    PopupGroupWidget::Update(dt);
}

void LoseLifePopupWidget::OpenPopup(const Message& message)
{
    PopupGroupWidget::OpenPopup(message);
}

// The answer tells only whether the layer was loaded, not whether it did anything with the
// message.
bool LoseLifePopupWidget::HandOver(const std::string& layerName, const Message& message)
{
    Layer* layer = Core::guiManager.isLayerLoaded(layerName) ? Core::guiManager.getLayer(layerName) : nullptr;
    if (!layer)
        return false;
    layer->HandleMessage(message);
    return true;
}

void LoseLifePopupWidget::AcceptMessage(const Message& message)
{
    PopupGroupWidget::AcceptMessage(message);
    if (message.is(kLayerName, "Init")) {
        // A repeated "Init" does not open a popup that is already active.
        if (!isActive)
            OpenPopup(message);
    }
    const std::string& popup = popupName;
    // Button names are built from the popup's name, so a popup "A" listens for "AExitToTank" and
    // "ARestart".
    if (message.is(popup + "ExitToTank", "up")) {
        Message exit("FromGameToTank");
        exit.getVariables().setString("ExitToTankType", "loseLife");
        if (Core::screen.IsLayerOnScreen(kFieldLayerName))
            HandOver(kFieldLayerName, exit);
    }
    // The field is told to restart before this layer is told to close; with the field off screen
    // neither message is sent.
    if (message.is(popup + "Restart", "up") && Core::screen.IsLayerOnScreen(kFieldLayerName)) {
        HandOver(kFieldLayerName, Message("Restart"));
        HandOver(kLayerName, Message("Close"));
    }
}
