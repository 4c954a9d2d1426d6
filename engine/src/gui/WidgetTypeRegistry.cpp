#include "gui/WidgetTypeRegistry.h"

#include "core/Log.h"
#include "gui/LayeredAnimation.h"
#include "gui/RoundButton.h"
#include "gui/SolidRect.h"
#include "gui/VideoWidget.h"
#include "gui/movie/MoviePlayerWidget.h"

#include <map>

namespace Core {

namespace {

std::map<std::string, WidgetCreator>& Registry()
{
    static std::map<std::string, WidgetCreator> registry;
    return registry;
}

// Creator of the engine types whose widget classes are not written yet.
GUI::Widget* NotBuiltYet(const Xml::TiXmlElement& element)
{
    const char* name = element.Attribute("name");
    LogError(std::string("Widget type \"") + element.Value() + "\" is not built yet; widget \"" +
             (name ? name : "") + "\" was not created");
    return nullptr;
}

struct EngineWidgetType {
    const char* name;
    WidgetCreator creator;
};

// In registration order; the comment names the class each element makes.
const EngineWidgetType kEngineWidgetTypes[] = {
    {"Button", NotBuiltYet},             // GUI::SmoothButton
    {"OldButton", NotBuiltYet},          // GUI::Button
    {"EditBox", NotBuiltYet},            // GUI::EditBox
    {"ListBox", NotBuiltYet},            // GUI::TextList
    {"CheckBox", NotBuiltYet},           // GUI::CheckButton
    {"Panel", NotBuiltYet},              // GUI::Panel
    {"Slider", NotBuiltYet},             // GUI::Slider
    {"Text", NotBuiltYet},               // GUI::StaticText
    {"LayeredAnimation", LayeredAnimation::Create},  // LayeredAnimation
    {"RoundButton", GUI::RoundButton::Create},  // GUI::RoundButton
    {"SolidRect", GUI::SolidRect::Create},      // GUI::SolidRect
    {"VideoWidget", GUI::VideoWidget::Create},  // GUI::VideoWidget
    {"MoviePlayerWidget", GUI::MoviePlayerWidget::Create},  // GUI::MoviePlayerWidget
    {"TimeFactorWidget", NotBuiltYet},   // GUI::TimeFactorWidget
    {"ProgressBar", NotBuiltYet},        // GUI::ProgressBar
    {"DelegateWidget", NotBuiltYet},     // GUI::DelegateWidget
    {"StretchBoxPanel", NotBuiltYet},    // GUI::StretchBoxPanel
};

}  // namespace

bool RegisterWidgetType(const std::string& name, WidgetCreator creator)
{
    if (!creator)
        return false;
    return Registry().emplace(name, creator).second;
}

GUI::Widget* CreateWidgetFromXml(const Xml::TiXmlElement& element)
{
    auto found = Registry().find(element.ValueStr());
    return found == Registry().end() ? nullptr : found->second(element);
}

void RegisterEngineWidgetTypes()
{
    for (const EngineWidgetType& type : kEngineWidgetTypes)
        RegisterWidgetType(type.name, type.creator);
}

}  // namespace Core
