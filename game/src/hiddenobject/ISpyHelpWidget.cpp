/*
 * Shows a help text over the whole screen until the player dismisses it. AcceptMessage switches it
 * on, and a mouse release or F1 leads to Close, which posts the closing message and clears the
 * shown flag.
 */
#include "hiddenobject/ISpyHelpWidget.h"

#include "common/TextConversions.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"
#include "hiddenobject/ISpyDefinitions.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"

namespace {

constexpr const char* kHelpLayerName = "ISpyHelpLayer";
constexpr int kHelpKeyF1 = -112;
constexpr int kHelpTextMargin = 20;

}  // namespace

ISpyHelpWidget::ISpyHelpWidget(const std::string& name_) : GUI::Widget(name_) {}

GUI::Widget* ISpyHelpWidget::Create(const Xml::TiXmlElement& element)
{
    return new ISpyHelpWidget(Xml::TiReadString(&element, "name"));
}

void ISpyHelpWidget::MouseUp(const IPoint&)
{
    // The flag keeps a second release from posting the message again.
    if (shown)
        Close();
}

void ISpyHelpWidget::Close()
{
    Core::messageManager.putMessage(Message("CloseHelp"));
    shown = false;
}

void ISpyHelpWidget::AcceptMessage(const Message& message)
{
    if (!shown) {
        if (message.is(kHelpLayerName, "Init"))
            shown = true;
        // Key presses are dropped while the sheet is hidden.
        return;
    }
    if (message.is("KeyPress") && StringToInt(message.getData()) == kHelpKeyF1)
        Close();
}

void ISpyHelpWidget::Draw()
{
    // The rectangle is a plain colour; texturing is on again before the text is drawn.
    Render::device->SetTexturing(false);
    Render::DrawRectXYWH(0, 0, kISpyScreenWidth, kISpyScreenHeight, 0.0f, 1.0f, 0.0f, 1.0f);
    Render::device->SetTexturing(true);
    if (std::shared_ptr<TText> text = Core::resourceManager.GetText("ISPY_HELP"))
        text->Draw(float(kHelpTextMargin), float(Render::device->GetBackBufferHeight() - kHelpTextMargin));
}
