#pragma once

#include "gui/Widget.h"

namespace GUI {

// Ctrl and the mouse wheel change the game-speed factor (layer type
// "TimeFactorWidget"); the new factor is shown for a moment, then fades.
// Built without the base widget's layer-file items: its "position" is the
// text's place.
class TimeFactorWidget : public Widget {
public:
    enum State { Hidden = 0, Shown = 1, Fading = 2 };

    TimeFactorWidget(const std::string& name, const Xml::TiXmlElement& element);

    static Widget* Create(const Xml::TiXmlElement& element);

    bool MouseWheel(int notches) override;
    void Draw() override;
    // Counts real time: the frame time divided by the speed factor.
    void Update(float dt) override;

    float showTime = 1.5f;
    float fadeTime = 0.1f;
    float timer = 0.0f;
    std::string textFormat;
    IPoint textPosition;
    int state = Hidden;
};

}  // namespace GUI
