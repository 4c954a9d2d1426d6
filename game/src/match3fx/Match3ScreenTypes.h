#pragma once

#include "match3/Match3Panels.h"

// Registers the widget type "LoseLifePopupWidget" and adds the timer, menu
// and eye panels ("Match3TimerPanel", "Match3MenuPanel", "Match3EyePanel")
// to the match-3 field's panel factory; names it does not build go to the
// factory that was set before.
void RegisterMatch3ScreenTypes();

// The panels of the match-3 screen this folder builds, by panel name, loaded
// from the element; otherwise what fallback builds (null without one).
std::shared_ptr<Panel> MakeMatch3ScreenPanel(const std::string& name, rapidxml::xml_node<char>* element,
                                             const Match3PanelFactory& fallback);
