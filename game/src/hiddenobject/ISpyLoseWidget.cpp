/*
 * Opens the popup on the layer's "Init" and turns the "up" message of either button into messages
 * for the lose layer and the hidden-object screen.
 */
#include "hiddenobject/ISpyLoseWidget.h"

#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "gui/ScreenImpl.h"
#include "hiddenobject/ISpyDefinitions.h"
#include "match3fx/LoseLifePopupWidget.h"

ISpyLoseWidget::ISpyLoseWidget(const std::string& name_, const Xml::TiXmlElement& element)
    : PopupGroupWidget(name_, element)
{
}

ISpyLoseWidget::~ISpyLoseWidget() = default;

GUI::Widget* ISpyLoseWidget::Create(const Xml::TiXmlElement& element)
{
    return new ISpyLoseWidget(Xml::TiReadString(&element, "name"), element);
}

void ISpyLoseWidget::AcceptMessage(const Message& message)
{
    // The base class handles the message first, so isActive and popupName are read below as that
    // handling leaves them.
    PopupGroupWidget::AcceptMessage(message);
    if (message.is(kLayerName, "Init") && !isActive)
        OpenPopup(message);
    const bool screenShown = Core::screen.IsLayerOnScreen(kISpyLayerName);
    // The expected sender is built from popupName, so the same button name under another popup
    // does not match.
    if (message.is(popupName + "ExitToTank", "up") && screenShown) {
        LoseLifePopupWidget::HandOver(kLayerName, Message("Close"));
        Message exit("FromGameToTank");
        exit.getVariables().setString("ExitToTankType", "lose");
        LoseLifePopupWidget::HandOver(kISpyLayerName, exit);
    }
    if (message.is(popupName + "Restart", "up") && screenShown) {
        SendToISpyWidget(Message("Reload"));
        LoseLifePopupWidget::HandOver(kLayerName, Message("Close"));
    }
}
