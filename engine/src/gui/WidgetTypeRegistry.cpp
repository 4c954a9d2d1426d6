/*
 * Keeps one table from element names to creator functions and makes a widget by looking up its
 * element's name. The engine's types go through the same RegisterWidgetType as any other, and the
 * first registration of a name stays. A lookup made before its type is registered gives null.
 */
#include "gui/WidgetTypeRegistry.h"

#include "core/Log.h"
#include "gui/Button.h"
#include "gui/CheckButton.h"
#include "gui/DelegateWidget.h"
#include "gui/EditBox.h"
#include "gui/LayeredAnimation.h"
#include "gui/Panel.h"
#include "gui/ProgressBar.h"
#include "gui/RoundButton.h"
#include "gui/Slider.h"
#include "gui/SmoothButton.h"
#include "gui/SolidRect.h"
#include "gui/StaticText.h"
#include "gui/StretchBoxPanel.h"
#include "gui/TextList.h"
#include "gui/TimeFactorWidget.h"
#include "gui/VideoWidget.h"
#include "gui/movie/MoviePlayerWidget.h"

#include <map>

namespace Core {

namespace {

std::map<std::string, WidgetCreator>& Registry()
{
    // Built on first use, so registering from another file's static initialiser works in whatever
    // order the files are initialised.
    static std::map<std::string, WidgetCreator> registry;
    return registry;
}

// The names do not always match the classes: "Button" makes a SmoothButton, and the Button class
// answers to "OldButton".
struct EngineWidgetType {
    const char* name;
    WidgetCreator creator;
};

// In registration order.
const EngineWidgetType kEngineWidgetTypes[] = {
    {"Button", &GUI::SmoothButton::Create},
    {"OldButton", &GUI::Button::Create},
    {"EditBox", &GUI::EditBox::Create},
    {"ListBox", &GUI::TextList::Create},
    {"CheckBox", &GUI::CheckButton::Create},
    {"Panel", &GUI::Panel::Create},
    {"Slider", &GUI::Slider::Create},
    {"Text", &GUI::StaticText::Create},
    {"LayeredAnimation", &LayeredAnimation::Create},
    {"RoundButton", &GUI::RoundButton::Create},
    {"SolidRect", &GUI::SolidRect::Create},
    {"VideoWidget", &GUI::VideoWidget::Create},
    {"MoviePlayerWidget", &GUI::MoviePlayerWidget::Create},
    {"TimeFactorWidget", &GUI::TimeFactorWidget::Create},
    {"ProgressBar", &GUI::ProgressBar::Create},
    {"DelegateWidget", &GUI::DelegateWidget::Create},
    {"StretchBoxPanel", &GUI::StretchBoxPanel::Create},
};

}  // namespace

bool RegisterWidgetType(const std::string& name, WidgetCreator creator)
{
    // A null creator never enters the table, so CreateWidgetFromXml can call what it finds
    // unchecked.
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
    // The results are ignored: a name already taken keeps its creator, and a second call adds
    // nothing.
    for (const EngineWidgetType& type : kEngineWidgetTypes)
        RegisterWidgetType(type.name, type.creator);
}

}  // namespace Core
