#pragma once

#include "core/Xml.h"
#include "core/math/Color.h"
#include "core/math/IPoint.h"
#include "core/math/IRect.h"
#include "core/messages/Message.h"
#include "render/text/TText.h"
#include "scene/particles/EffectsContainer.h"

#include <memory>
#include <string>
#include <vector>

class Layer;
class ParticleEffect;

namespace Core {
class Cursor;
}
namespace Render {
class Texture;
}

namespace GUI {

// Base of every control on a screen: the engine's widgets and the game's.
// A widget lives in a layer, owns its children and draws itself and them in
// its parent's coordinate space (origin bottom left, y up); a child's
// position is relative to its parent's. Mouse input reaches it through its
// layer, named messages through AcceptMessage.
//
// The base answers a press inside its hit rectangle and, unless frozen,
// follows the mouse with it while pressed (a drag kept on the screen).
class Widget {
public:
    // All defaults, then the element's "freeze", "static" and "visible"
    // ("true" or "1" is true; an absent attribute keeps the default), then
    // its "position" and "input_mask" children.
    Widget(const std::string& name, const Xml::TiXmlElement& element);
    explicit Widget(const std::string& name);
    // Deletes the children; a value that still names the widget (in a queued
    // message, in a script) then reads as no widget.
    virtual ~Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    // With an input mask: inside clientRect and over an opaque pixel of the
    // mask (p - position); without: inside clientRect shrunk by hitInset on
    // every side. Both edges count as inside.
    virtual bool HitTest(const IPoint& p);
    // Takes a press inside a widget that is not static: pressed, pressPoint
    // and pressPosition set, the cursor's pressed look.
    virtual bool MouseDown(const IPoint& p);
    virtual bool MouseDoubleClick(const IPoint& p);
    // Clears pressed, then MouseMove (p).
    virtual void MouseUp(const IPoint& p);
    // Drags while pressed (unless frozen), then follows the hover state.
    virtual void MouseMove(const IPoint& p);
    virtual bool MouseWheel(int notches);  // +1 or -1 per step
    // The widget's own picture, in its parent's space.
    virtual void Draw();
    virtual void ReservedHook1();
    virtual void Update(float dt);
    // Called by faders right after they change the colour.
    virtual void ColorChanged();
    virtual void AcceptMessage(const Message& message);
    virtual Message QueryState(const Message& message);
    // Nothing when hidden; else in the widget's colour scope: Draw, then the
    // children and the effects translated by the position.
    virtual void DrawWithChildren();

    // The layer serves its top-level widgets through these; each reaches the
    // whole subtree. A press goes to the last child that takes it (points
    // made local by subtracting the position), else to the widget itself;
    // releases, moves and wheel steps reach every visible widget, children
    // before their parent. Updates reach hidden widgets too.
    bool MouseDownWithChildren(const IPoint& p);
    bool MouseDoubleClickWithChildren(const IPoint& p);
    void MouseUpWithChildren(const IPoint& p);
    void MouseMoveWithChildren(const IPoint& p);
    bool MouseWheelWithChildren(int notches);
    void UpdateWithChildren(float dt);

    // Geometry and state; most are also the script's names.
    void SetClientRect(const IRect& rect);  // position and size follow
    void setPosition(const IPoint& p);
    void ResetPosition();
    void setInitPosition();
    // Moves the picture's centre to c; clientRect stays where it was.
    void SetCenterPosition(const IPoint& c);
    IPoint GetCenterPosition() const;
    Widget* getChild(const std::string& childName) const;  // the first direct child of that name
    bool isVisible() const { return visible; }
    void setVisible(bool value) { visible = value; }
    void setStatic(bool value) { isStatic = value; }
    void setUpdate(bool value) { updateFlag = value; }
    Color getColor() const { return color; }
    void setColor(const Color& value) { color = value; }
    void SetInputMask(Render::Texture* mask) { inputMask = mask; }
    // A new effect copied from the library's prototype of that name, drawn
    // in the widget's space; null (logged) for an unknown name.
    ParticleEffect* AddEffect(const std::string& effectName);
    // The localised text of the id (one leading "#" dropped); an id without
    // a text gives an empty text.
    void SetText(const std::string& id);

    // Takes ownership of the child (refused when it has a parent already).
    void AddChild(Widget* child);
    Widget* GetParent() const { return parent; }
    const std::vector<std::unique_ptr<Widget>>& GetChildren() const { return children; }
    // Sum of the positions of all ancestors.
    IPoint GetParentOrigin() const;
    // Makes this the active widget of its layer (buttons do it when pressed).
    void MakeLayerActive();

    const std::string& GetName() const { return name; }
    // A token that expires when the widget is destroyed.
    static std::weak_ptr<const void> Lifeline(const Widget* widget);

    // The cursor whose hover and pressed looks every widget switches to;
    // without one no widget changes the cursor.
    static void SetCursor(Core::Cursor* cursor);

    bool freeze = false;       // a pressed widget is not dragged
    bool visible = true;       // hidden: neither drawn nor given mouse input
    bool mouseActive = true;   // the hover look is shown over the widget
    bool pressed = false;      // the button went down on the widget and is not released yet
    bool mouseOver = false;    // the last move hit the widget
    bool isStatic = false;     // refuses presses, shows no hover look
    bool updateFlag = false;   // set by scripts; the engine does not read it
    IPoint pressPoint;         // mouse point of the last accepted press
    IPoint pressPosition;      // position at that press
    TText text;                // for subclasses that show a text
    Color color;               // multiplies everything the widget and its children draw
    Render::Texture* inputMask = nullptr;  // opaque pixels are the hit area; owned by the resource manager
    int hitInset = 0;          // the hit rectangle is clientRect shrunk by this on every side
    EffectsContainer effects;  // particle effects drawn with the widget, in its space
    std::string name;
    std::string parentName;    // the widget under whose "Controls" this one was declared
    std::string layerName;     // the layer that holds the widget
    int width = 0, height = 0;
    IPoint position;           // lower-left corner in the parent's space
    IRect clientRect;          // hit rectangle in the parent's space
    IPoint initialPosition;    // restored by ResetPosition

protected:
    // Reads the children that every widget understands ("position",
    // "input_mask"); a subclass reads its own.
    void ReadXmlChildren(const Xml::TiXmlElement& element);
    // Moves to follow the mouse from the press, kept within the screen: at
    // most half of the widget may leave it on any side.
    void DragTo(const IPoint& p);

private:
    friend class ::Layer;

    void ReadPosition(const Xml::TiXmlElement& element);
    void ReadInputMask(const Xml::TiXmlElement& element);

    std::vector<std::unique_ptr<Widget>> children;
    Widget* parent = nullptr;
    Layer* layer = nullptr;  // the layer that lists the widget; told when the widget goes
    std::shared_ptr<const void> life;  // expires with the widget; see VariableSet
};

}  // namespace GUI
