#pragma once

#include "core/Xml.h"
#include "core/math/Color.h"
#include "core/math/IPoint.h"
#include "core/math/Vector3.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class Message;
class MessageFunc;

namespace GUI {
class Widget;
}
namespace Render {
class Texture;
}

// One screen or overlay: a named set of widgets with its background,
// position, rotation, scale, colour, resource groups and message handler,
// built from a "Layer" element of a layer file. Core::GUIManager owns every
// layer; the screen stacks them and initialises them when they come on
// screen. The layer owns its top-level widgets; nested widgets belong to
// their parents but are listed here too, in creation order.
class Layer {
public:
    // The layer's attributes ("name", "background", "alternative", "angle",
    // "inputTransparent"), then its children in document order: "position",
    // "Resource" groups, "Controls" (widgets made by type name), "Handler"
    // or "Script" (the later one wins).
    explicit Layer(const Xml::TiXmlElement& element);
    // Deletes the top-level widgets (each deletes its children).
    ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    GUI::Widget* getWidget(const std::string& widgetName) const;  // null when none has the name
    GUI::Widget* GetFirstWidget() const;
    bool IsWidgetExists(const std::string& widgetName) const;
    // The pivot of rotation and scaling moves to the centre of the widget.
    void UpdateRotateCenter(const std::string& widgetName);
    // Every widget of the layer, nested ones included, in order.
    void BroadcastMessage(const Message& message);
    bool IsAllowDeinit() const { return allowDeinit; }
    void SetAllowDeinit(bool value) { allowDeinit = value; }

    // Coming on screen: the counted upload of the resource groups in order,
    // then "Layer" / "Init" to the handler (not to the widgets: a layer
    // script forwards it with BroadcastMessage when they need it).
    void Init();
    // Leaving the screen: "Layer" / "Deinit" to the handler, then the counted
    // release of the groups in order.
    void Deinit();
    void Update(float dt);
    // Draws on the world matrix turned by angleZ + extraAngle and scaled by
    // scale x scaleFactor about centerRotation, shifted by position: the
    // background at the origin, then the widgets.
    void Draw(float scaleFactor, float extraAngle);

    // Input in screen coordinates, mapped into the layer; nothing while
    // inputDisabled. A press goes to the top-level widgets from the last to
    // the first until one takes it (which becomes activeWidget).
    bool MouseDown(const IPoint& p);
    void MouseUp(const IPoint& p);
    void MouseMove(const IPoint& p);
    void MouseDoubleClick(const IPoint& p);
    void MouseWheel(int notches);
    // "KeyPress" with the code in decimal to every widget.
    void KeyPress(int key);

    // The handler gets the message; nothing without a handler.
    void HandleMessage(const Message& message);
    void SetHandler(std::shared_ptr<MessageFunc> newHandler);
    const std::shared_ptr<MessageFunc>& GetHandler() const { return handler; }

    // The screen point turned about centerRotation by -angleZ and shifted by
    // -position, to the nearest integer point (halves away from zero).
    IPoint ToLayerSpace(const IPoint& p) const;

    // Lists the widget and indexes it under its name unless the name is
    // empty or taken; the widget's layerName becomes the layer's name.
    void AddWidget(GUI::Widget* widget);
    const std::vector<GUI::Widget*>& GetWidgets() const { return widgets; }
    const std::vector<std::string>& GetResourceGroups() const { return resourceGroups; }

    GUI::Widget* activeWidget = nullptr;  // took the last press, or asked with MakeLayerActive
    Render::Texture* background = nullptr;  // owned by the resource manager
    bool inputTransparent = false;  // input goes on to the layer below
    std::string name;
    bool alternative = false;  // kept in the manager's alternative set
    math::Vector3 position;
    math::Vector3 centerRotation;  // the screen's centre unless moved
    float angleZ = 0.0f;           // degrees
    float scale = 1.0f;
    Color color;
    bool allowDeinit = true;     // Deinit runs when the layer leaves the screen
    bool inputDisabled = false;  // ignores every input event

private:
    friend class GUI::Widget;

    void ReadResourceGroups(const Xml::TiXmlElement& element);
    void ReadHandler(const Xml::TiXmlElement& element);
    // Makes the widgets of a "Controls" element and, recursively, of the
    // "Controls" inside them.
    void CreateControls(const Xml::TiXmlElement& controls, const std::string& parentName, GUI::Widget* parent);
    // A widget being destroyed leaves the lists.
    void ForgetWidget(GUI::Widget* widget);
    // The widgets without a parent, which the layer serves directly.
    std::vector<GUI::Widget*> TopLevelWidgets() const;

    std::map<std::string, GUI::Widget*> widgetsByName;
    std::vector<GUI::Widget*> widgets;
    std::vector<std::string> resourceGroups;
    std::shared_ptr<MessageFunc> handler;
};
