#pragma once

#include "gui/Widget.h"

namespace GUI {

// A value between 0 and 1 shown as a bar (layer type "ProgressBar"); with a
// speed the bar moves smoothly to a new value. "SetProgress" (data: percent)
// sets the value.
class ProgressBar : public Widget {
public:
    ProgressBar(const std::string& name, const Xml::TiXmlElement& element);

    static Widget* Create(const Xml::TiXmlElement& element);

    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    int from = 0, to = 0;  // columns of the front picture where the fill starts and where it is full
    float shown = 0.0f;
    float target = 0.0f;
    float speed = 0.0f;  // per second; 0 jumps
    Render::Texture* back = nullptr;
    Render::Texture* front = nullptr;
};

}  // namespace GUI
