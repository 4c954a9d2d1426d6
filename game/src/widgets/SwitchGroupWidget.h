#pragma once

#include "core/math/IPoint.h"
#include "gui/Widget.h"

#include <memory>
#include <string>
#include <vector>

namespace GUI {
class ButtonFace;
}
namespace Render {
class Texture;
}

// The layer widget of type "SwitchGroupWidget": a group of picture switches
// of which exactly one is selected, like tabs. Each "button" child is a
// switch ("name", "x", "y" of its pictures' lower-left corner relative to the
// widget, pictures "normal", "active" (pointer over it) and "pressed"
// (selected)). The first switch starts selected. Clicking an unselected
// switch selects it and posts a message named after it to the global queue.
// A press is judged at the last mouse move, not at the press point.
class SwitchGroupWidget : public GUI::Widget {
public:
    class Switch {
    public:
        Switch(SwitchGroupWidget* group, const Xml::TiXmlElement& element);

        // local: the pointer relative to the widget.
        void MouseMove(const IPoint& local);
        // The normal picture is opaque at the point (relative to the widget).
        bool IsOpaqueAt(const IPoint& local) const;

        SwitchGroupWidget* group;  // the owner
        std::string name;
        IPoint position;
        IPoint lastMousePoint{-1, -1};
        bool selected = false;
        bool over = false;
        Render::Texture* normal = nullptr;  // owned by the resource manager; null when not named
        Render::Texture* active = nullptr;
        Render::Texture* pressed = nullptr;
        std::shared_ptr<GUI::ButtonFace> face;
    };

    SwitchGroupWidget(const std::string& name, const Xml::TiXmlElement& element);
    ~SwitchGroupWidget() override;
    // The widget type's creator: named by the element's "name".
    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    bool MouseDown(const IPoint& point) override;
    bool MouseDoubleClick(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;
    bool MouseWheel(int notches) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    // Selects the switch, shows the pressed picture on it and the normal
    // one on the others, and posts its name once.
    void Select(Switch& chosen);

    const std::vector<Switch>& GetSwitches() const { return switches; }
    // The selected switch's index, or -1 for an empty group.
    int GetSelectedIndex() const;

private:
    std::vector<Switch> switches;
};
