/*
 * Shows a help text over the whole screen until the player dismisses it. A message switches the
 * widget on, and from then on the mouse and key handlers lead to Close, which posts the closing
 * message and switches it off. The active flag is the state they share, so further closing input
 * has no effect until the next "Init".
 */
#include "popups/HelpWidget.h"

#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "resources/ResourceManager.h"

namespace {

constexpr char kF1Down[] = "-112";  // "KeyPress" data: the negated key code of F1 going down
constexpr int kTextMargin = 20;     // pixels from the left and the top edge

}  // namespace

HelpWidget::HelpWidget(const std::string& name_, const Xml::TiXmlElement& element) : GUI::Widget(name_, element) {}

GUI::Widget* HelpWidget::Create(const Xml::TiXmlElement& element)
{
    return new HelpWidget(Xml::TiReadString(&element, "name"), element);
}

bool HelpWidget::MouseDown(const IPoint&)
{
    return false;
}

bool HelpWidget::MouseDoubleClick(const IPoint& point)
{
    MouseDown(point);
    MouseUp(point);
    return false;
}

void HelpWidget::MouseUp(const IPoint&)
{
    if (active)
        Close();
}

void HelpWidget::MouseMove(const IPoint&) {}

bool HelpWidget::MouseWheel(int)
{
    return false;
}

void HelpWidget::AcceptMessage(const Message& message)
{
    // F1 is ignored while inactive, and the return keeps the activating message out of the key
    // test below.
    if (!active) {
        if (message.is(kLayerName, "Init"))
            active = true;
        return;
    }
    if (message.is("KeyPress", kF1Down))
        Close();
}

void HelpWidget::Close()
{
    Core::messageManager.putMessage(Message("CloseHelp"));
    active = false;
}

void HelpWidget::Draw()
{
    Render::RenderDeviceInterface& device = *Render::device;
    device.SetTexturing(false);
    Render::DrawRectXYWH(0, 0, 1024, 768, 0.0f, 1.0f, 0.0f, 1.0f);
    device.SetTexturing(true);
    // With a back buffer 768 high the text goes to (20, 748); if the text is not found, only the
    // rectangle is drawn.
    if (std::shared_ptr<TText> text = Core::resourceManager.GetText("HELP"))
        text->Draw(static_cast<float>(kTextMargin), static_cast<float>(device.GetBackBufferHeight() - kTextMargin));
}
