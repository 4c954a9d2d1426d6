#pragma once

#include "gui/Widget.h"

#include <memory>

namespace GUI {

// Draws and reacts through another widget (layer type "DelegateWidget"): its
// drawing and the mouse events it is told to forward become named messages
// (prefix + "Draw", "MouseDown", ...) to a target found by layer and widget
// name, so that a script-driven widget can act in its place. A press is
// taken only when the target's answer to the query prefix + "MouseDown" is
// named "true". Nothing is forwarded while the screen is locked.
class DelegateWidget : public Widget {
public:
    DelegateWidget(const std::string& name, const Xml::TiXmlElement& element);

    static Widget* Create(const Xml::TiXmlElement& element);

    bool MouseDown(const IPoint& p) override;
    bool MouseDoubleClick(const IPoint& p) override;
    void MouseUp(const IPoint& p) override;
    void MouseMove(const IPoint& p) override;
    bool MouseWheel(int notches) override;
    void Draw() override;

    std::string targetLayerName;
    std::string widgetName;
    std::string messagePrefix;
    bool forwardMouseDown = false, forwardMouseUp = false, forwardMouseMove = false;
    bool forwardMouseDoubleClick = false, forwardMouseWheel = false;

private:
    // The target, looked up at the first forwarded event and kept while it
    // lives; null when it cannot be found.
    Widget* Target();
    // Whether events may go on now (the screen is not locked) to a target.
    Widget* ForwardTarget(bool flag);

    Widget* target = nullptr;
    std::weak_ptr<const void> targetLife;
    bool lookedUp = false;
};

}  // namespace GUI
