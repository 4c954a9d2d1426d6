/*
 * Gives the GUI tests a widget that logs the events reaching it, and the set-up around it. Layer
 * files name the widget as "Probe", the registry builds it through Create, and its overrides
 * append to one static record shared by the probes, so the order between widgets shows; Take hands
 * the record over. GuiLuaTest enters the temporary folder before a test and leaves it afterwards.
 */
#include "GuiTestSupport.h"

#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "core/messages/MessageManagerImpl.h"
#include "gui/GUIManager.h"
#include "gui/WidgetTypeRegistry.h"
#include "render/RenderDeviceInterface.h"
#include "support/TempDir.h"

#include <cstdio>

std::vector<std::string> ProbeWidget::events;

GUI::Widget* ProbeWidget::Create(const Xml::TiXmlElement& element)
{
    return new ProbeWidget(Xml::TiReadString(&element, "name"), element);
}

void ProbeWidget::Begin()
{
    Core::RegisterWidgetType("Probe", &ProbeWidget::Create);
    events.clear();
}

std::vector<std::string> ProbeWidget::Take()
{
    // Moving out leaves the static record empty, so the next Take holds only later events.
    return std::move(events);
}

bool ProbeWidget::MouseDown(const IPoint& p)
{
    bool taken = GUI::Widget::MouseDown(p);
    if (taken)
        events.push_back("down " + name);
    return taken;
}

void ProbeWidget::MouseUp(const IPoint& p)
{
    // Read before the base call, so this is the state from before the release is handled.
    if (pressed)
        events.push_back("release " + name);
    GUI::Widget::MouseUp(p);
}

void ProbeWidget::Update(float)
{
    events.push_back("update " + name);
}

void ProbeWidget::Draw()
{
    // Ten characters such as 0xFFFFFFFF and the terminator need 11 bytes.
    char colour[12];
    std::snprintf(colour, sizeof colour, "0x%08X", Render::device->GetCurrentColorArgb());
    events.push_back("draw " + name + " at " + colour);
}

void ProbeWidget::AcceptMessage(const Message& message)
{
    if (message.getPublisher() == "KeyPress")
        events.push_back("key " + name + " " + message.getData());
    else
        events.push_back("message " + name + " " + message.getPublisher() + " " + message.getData());
}

void LoadLayerText(const std::string& fileName, const std::string& text)
{
    TestSupport::WriteWholeFile(fileName, text);
    Core::guiManager.LoadLayers(fileName);
}

std::vector<std::string> ScreenDevice::CallsOf(const std::vector<std::string>& names) const
{
    std::vector<std::string> found;
    for (const std::string& call : calls) {
        for (const std::string& name : names) {
            // The added bracket stops Translate from also matching a longer name that begins with
            // it.
            if (call.compare(0, name.size() + 1, name + "(") == 0)
                found.push_back(call);
        }
    }
    return found;
}

void GuiLuaTest::SetUp()
{
    EngineLuaTest::SetUp();
    folder = std::make_unique<TestSupport::ScopedCurrentFolder>(dir.Path());
    ProbeWidget::Begin();
    Core::messageManager.ClearAll();
}

void GuiLuaTest::TearDown()
{
    Core::guiManager.ClearLayers();
    Core::messageManager.ClearAll();
    folder.reset();
    EngineLuaTest::TearDown();
}
