/*
 * Checks how widget type names are bound to creator functions and how XML elements are turned into
 * widgets through them. Two small creators put their own word before the widget's name, so the
 * name of the result tells which one ran. The registry lasts as long as the process, so the tests
 * sharing one use different type names, and those that need the engine's types registered do so in
 * a process of their own.
 */
#include "gui/WidgetTypeRegistry.h"

#include "core/Log.h"
#include "gui/Widget.h"
#include "support/FreshProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Both engine cases loop over these names, which must match the registered ones in case too.
const char* const kEngineTypes[] = {
    "Button", "OldButton", "EditBox", "ListBox", "CheckBox", "Panel",
    "Slider", "Text", "LayeredAnimation", "RoundButton", "SolidRect", "VideoWidget",
    "MoviePlayerWidget", "TimeFactorWidget", "ProgressBar", "DelegateWidget", "StretchBoxPanel",
};

std::string NameOf(const Xml::TiXmlElement& element)
{
    // Attribute gives null when the name is absent, and a std::string must not be made from null.
    const char* name = element.Attribute("name");
    return name ? name : "";
}

GUI::Widget* CreateFirst(const Xml::TiXmlElement& element) { return new GUI::Widget("first " + NameOf(element)); }
GUI::Widget* CreateSecond(const Xml::TiXmlElement& element) { return new GUI::Widget("second " + NameOf(element)); }

std::unique_ptr<GUI::Widget> Create(const char* type, const char* name = nullptr)
{
    // The element lives only for this call. Without a name the attribute is left out entirely, not
    // set to an empty text.
    Xml::TiXmlElement element(type);
    if (name)
        element.SetAttribute("name", name);
    return std::unique_ptr<GUI::Widget>(Core::CreateWidgetFromXml(element));
}

}  // namespace

TEST(WidgetTypeRegistry, SecondRegistrationOfANameIsRefusedAndKeepsTheFirst)
{
    EXPECT_TRUE(Core::RegisterWidgetType("TestWidget", CreateFirst));
    EXPECT_FALSE(Core::RegisterWidgetType("TestWidget", CreateSecond));
    auto widget = Create("TestWidget", "w1");
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->GetName(), "first w1");
}

TEST(WidgetTypeRegistry, NamesAreCaseSensitiveAndUnknownNamesGiveNull)
{
    ASSERT_TRUE(Core::RegisterWidgetType("CaseWidget", CreateFirst));
    EXPECT_EQ(Create("casewidget"), nullptr);
    EXPECT_EQ(Create("Unknown"), nullptr);
    // A null creator is refused, and the name stays unknown.
    EXPECT_FALSE(Core::RegisterWidgetType("Other", nullptr));
    EXPECT_EQ(Create("Other"), nullptr);
}

// The registry is process-wide and filled once: the two cases below need it
// as a program starts, so each runs in a fresh process.
TEST(WidgetTypeRegistry, EngineTypesAreTakenSoTheGameRegistersItsOwnFirst)
{
    TestSupport::TempDir dir;
    TestSupport::InFreshProcess(dir.Path(), [] {
        // The order matters: the first registration wins, so the game's slider must come before
        // the engine's types.
        ASSERT_TRUE(Core::RegisterWidgetType("Slider", CreateFirst));  // the game's own slider
        Core::RegisterEngineWidgetTypes();
        for (const char* type : kEngineTypes)
            EXPECT_FALSE(Core::RegisterWidgetType(type, CreateSecond)) << type;
        // The engine's registration in between has not replaced the game's creator.
        auto slider = Create("Slider", "volume");
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->GetName(), "first volume");
        EXPECT_EQ(Create("button"), nullptr);
    });
}

TEST(WidgetTypeRegistry, EngineTypesNotBuiltYetLogTheirTypeAndMakeNothing)
{
    TestSupport::TempDir dir;
    TestSupport::InFreshProcess(dir.Path(), [&dir] {
        // The log is opened inside the fresh process, before the creations whose lines are read
        // back.
        Core::htmlLog.Open(dir.File("log.htm"), true);
        Core::RegisterEngineWidgetTypes();
        for (const char* type : kEngineTypes)
            EXPECT_EQ(Create(type, "w"), nullptr) << type;
        // A widget without a name is logged with an empty one.
        EXPECT_EQ(Create("Panel"), nullptr);
        std::string log = TestSupport::ReadWholeFile(dir.File("log.htm"));
        for (const char* type : kEngineTypes) {
            std::string line = std::string("Widget type \"") + type + "\" is not built yet; widget \"w\" was not created";
            EXPECT_NE(log.find(line), std::string::npos) << type;
        }
        EXPECT_NE(log.find("Widget type \"Panel\" is not built yet; widget \"\" was not created"),
                  std::string::npos);
    });
}
