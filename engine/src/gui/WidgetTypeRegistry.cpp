#include "gui/WidgetTypeRegistry.h"

#include "core/Log.h"
#include "gui/Button.h"
#include "gui/CheckButton.h"
#include "gui/DelegateWidget.h"
#include "gui/EditBox.h"
#include "gui/Panel.h"
#include "gui/ProgressBar.h"
#include "gui/Slider.h"
#include "gui/SmoothButton.h"
#include "gui/StaticText.h"
#include "gui/StretchBoxPanel.h"
#include "gui/TextList.h"
#include "gui/TimeFactorWidget.h"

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

// In registration order; the comment names the class of a type not built yet.
const EngineWidgetType kEngineWidgetTypes[] = {
    {"Button", &GUI::SmoothButton::Create},
    {"OldButton", &GUI::Button::Create},
    {"EditBox", &GUI::EditBox::Create},
    {"ListBox", &GUI::TextList::Create},
    {"CheckBox", &GUI::CheckButton::Create},
    {"Panel", &GUI::Panel::Create},
    {"Slider", &GUI::Slider::Create},
    {"Text", &GUI::StaticText::Create},
    {"LayeredAnimation", NotBuiltYet},   // LayeredAnimation
    {"RoundButton", NotBuiltYet},        // GUI::RoundButton
    {"SolidRect", NotBuiltYet},          // GUI::SolidRect
    {"VideoWidget", NotBuiltYet},        // GUI::VideoWidget
    {"MoviePlayerWidget", NotBuiltYet},  // GUI::MoviePlayerWidget
    {"TimeFactorWidget", &GUI::TimeFactorWidget::Create},
    {"ProgressBar", &GUI::ProgressBar::Create},
    {"DelegateWidget", &GUI::DelegateWidget::Create},
    {"StretchBoxPanel", &GUI::StretchBoxPanel::Create},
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
