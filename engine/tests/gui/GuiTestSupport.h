#pragma once

// Shared by the GUI tests: a widget type that writes down what reaches it,
// and a layer file loaded from text.
#include "core/Xml.h"
#include "core/math/IPoint.h"
#include "core/math/IRect.h"
#include "fixtures/LuaFixture.h"
#include "fixtures/TextTestSupport.h"
#include "gui/Widget.h"
#include "render/RecordingRenderDevice.h"
#include "support/ScopedEnvironment.h"

#include <memory>

#include <ostream>
#include <string>
#include <vector>

inline void PrintTo(const IRect& r, std::ostream* out)
{
    *out << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

// Registered as "Probe". Takes presses as the base widget does; records
// "down N" for a press it took, "release N" for a release after its press,
// "key N <data>", "message N <publisher> <data>", "update N", "draw N at
// <device's current colour>".
class ProbeWidget : public GUI::Widget {
public:
    using GUI::Widget::Widget;

    static GUI::Widget* Create(const Xml::TiXmlElement& element);
    // Registers the type (once per process) and empties the record.
    static void Begin();
    static std::vector<std::string> Take();

    bool MouseDown(const IPoint& p) override;
    void MouseUp(const IPoint& p) override;
    void Update(float dt) override;
    void Draw() override;
    void AcceptMessage(const Message& message) override;

    static std::vector<std::string> events;
};

// Writes the text as a file of the current folder and loads its layers.
void LoadLayerText(const std::string& fileName, const std::string& text);

// A 1024 x 768 screen that records the drawing calls, installed for its lifetime.
class ScreenDevice : public Render::RecordingRenderDevice {
public:
    ScreenDevice() : previous(Render::device) { Render::device = this; }
    ~ScreenDevice() override { Render::device = previous; }
    int GetWidth() override { return 1024; }
    int GetHeight() override { return 768; }

    // The recorded calls whose names are among the given ones, in order.
    std::vector<std::string> CallsOf(const std::vector<std::string>& names) const;

private:
    Render::RenderDeviceInterface* previous;
};

// The script runtime with the engine's binding, the recording screen, the
// temporary folder as the current folder, probes registered; the loaded
// layers and queued messages are dropped afterwards.
class GuiLuaTest : public EngineLuaTest {
protected:
    void SetUp() override;
    void TearDown() override;

    ScreenDevice device;
    std::unique_ptr<TestSupport::ScopedCurrentFolder> folder;
};
