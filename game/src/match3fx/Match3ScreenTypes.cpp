/*
 * Builds the match-3 screen's own panels by name and hooks that builder in front of the panel
 * factory already set, so unknown names pass down the chain.
 */
#include "match3fx/Match3ScreenTypes.h"

#include "gui/WidgetTypeRegistry.h"
#include "match3fx/EyePanel.h"
#include "match3fx/LoseLifePopupWidget.h"
#include "match3fx/Match3MenuPanel.h"
#include "match3fx/Match3TimerPanel.h"

std::shared_ptr<Panel> MakeMatch3ScreenPanel(const std::string& name, rapidxml::xml_node<char>* element,
                                             const Match3PanelFactory& fallback)
{
    std::shared_ptr<Panel> panel;
    if (name == "Match3TimerPanel")
        panel = std::make_shared<Match3TimerPanel>();
    else if (name == "Match3MenuPanel")
        panel = std::make_shared<Match3MenuPanel>();
    else if (name == "Match3EyePanel")
        panel = std::make_shared<EyePanel>(0);
    else
        return fallback ? fallback(name, element) : nullptr;
    // Only panels made here are loaded here; one from the fallback has already returned, so
    // loading it is the fallback's job.
    panel->Load(element);
    return panel;
}

void RegisterMatch3ScreenTypes()
{
    Core::RegisterWidgetType("LoseLifePopupWidget", &LoseLifePopupWidget::Create);
    // Once per program: every application start registers the types again.
    static bool chained = false;
    // A second chaining would wrap this factory in itself and lengthen the chain with each call.
    if (chained)
        return;
    chained = true;
    Match3PanelFactory previous = GetMatch3PanelFactory();
    // The earlier factory is captured by value; looking it up at call time would find this lambda
    // and recurse without end.
    SetMatch3PanelFactory([previous](const std::string& name, rapidxml::xml_node<char>* element) {
        return MakeMatch3ScreenPanel(name, element, previous);
    });
}
