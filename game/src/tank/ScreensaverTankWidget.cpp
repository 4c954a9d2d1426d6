#include "tank/ScreensaverTankWidget.h"

#include "app/Application.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"
#include "state/GameInfo.h"

ScreensaverTankWidget::ScreensaverTankWidget(const std::string& name, const Xml::TiXmlElement& element)
    : GUI::Widget(name, element)
{
}

GUI::Widget* ScreensaverTankWidget::Create(const Xml::TiXmlElement& element)
{
    return new ScreensaverTankWidget(Xml::TiReadString(&element, "name"), element);
}

bool ScreensaverTankWidget::MouseDown(const IPoint&)
{
    Close();
    return false;
}

void ScreensaverTankWidget::MouseUp(const IPoint&)
{
    Close();
}

bool ScreensaverTankWidget::MouseWheel(int)
{
    Close();
    return false;
}

// The first move only records where the mouse is.
void ScreensaverTankWidget::MouseMove(const IPoint& p)
{
    if (hasLastMousePos && sinceMouseMove > 0.00001f) {
        const IPoint d = lastMousePos - p;
        const float squared = float(d.x) * float(d.x) + float(d.y) * float(d.y);
        if (squared / sinceMouseMove > kJerkSpeed)
            Close();
    }
    hasLastMousePos = true;
    sinceMouseMove = 0.0f;
    lastMousePos = p;
}

void ScreensaverTankWidget::Update(float dt)
{
    sinceMouseMove += dt;
}

void ScreensaverTankWidget::AcceptMessage(const Message& message)
{
    if (message.is("StartGame"))
        canClose = true;
    else if (message.is("KeyPress"))
        Close();
}

void ScreensaverTankWidget::Close()
{
    if (!canClose)
        return;
    canClose = false;
    if (gameInfo.IsScreensaver()) {
        if (Core::application)
            Core::application->CloseMainWindow();
    } else {
        Core::messageManager.putMessage(Message("ScreensaverLayer", "Close"));
    }
}
