/*
 * Implements the base control as a tree: each widget owns its children, whose positions are
 * relative to its own. Drawing translates by the position before going down a level, while mouse
 * handling subtracts it from the point, so every widget works in its parent's space. A press
 * stores the mouse point and the position, later moves drag from that pair, and a release ends the
 * drag. The position, the size and clientRect are separate fields, so code that moves a widget has
 * to choose which of them follow.
 */
#include "gui/Widget.h"

#include "core/Log.h"
#include "core/data/VariableSet.h"
#include "core/math/Vector3.h"
#include "core/script/LuaRuntime.h"
#include "core/script/Objects.h"
#include "core/xml/XmlReaders.h"
#include "core/xml/XmlValues.h"
#include "gui/Cursor.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"

namespace GUI {

namespace {

std::string NameOf(const Widget* widget)
{
    return widget->GetName();
}

// Variable sets print widgets by name and forget destroyed ones. Installed
// before main by the object file that constructs widgets, so every widget a
// set can hold has its namer and lifeline.
const bool hooksInstalled =
    (VariableSet::SetWidgetNamer(&NameOf), VariableSet::SetWidgetLifeline(&Widget::Lifeline), true);

}  // namespace

std::weak_ptr<const void> Widget::Lifeline(const Widget* widget)
{
    return widget->life;
}

Widget::Widget(const std::string& widgetName) : name(widgetName), life(std::make_shared<char>(0)) {}

Widget::Widget(const std::string& widgetName, const Xml::TiXmlElement& element) : Widget(widgetName)
{
    Core::ReadBoolFromElement(&element, "freeze", freeze);
    Core::ReadBoolFromElement(&element, "static", isStatic);
    Core::ReadBoolFromElement(&element, "visible", visible);
    ReadXmlChildren(element);
}

Widget::~Widget()
{
    // The layer is told first, while the widget is still whole. life is a member, so it expires
    // only after this body has run.
    if (layer)
        layer->ForgetWidget(this);
    children.clear();
    if (lua_State* L = Core::GetMainLuaState()) {
        Core::ScriptLock lock;
        Script::Forget(L, this);
    }
}

void Widget::ReadXmlChildren(const Xml::TiXmlElement& element)
{
    // Elements take effect in document order, and other names are passed over. A second "position"
    // without a width keeps the width of the first.
    for (const Xml::TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (child->ValueStr() == "position")
            ReadPosition(*child);
        else if (child->ValueStr() == "input_mask")
            ReadInputMask(*child);
    }
}

void Widget::ReadPosition(const Xml::TiXmlElement& element)
{
    IPoint p(Xml::TiReadIntOr(&element, "x", 0), Xml::TiReadIntOr(&element, "y", 0));
    // The rectangle is shifted by the change of position, so its size survives when width or
    // height is absent. From (10,10) with size 50x20, x=30 and y=10 give a shift of (20,0) and the
    // rectangle (30,10,50,20). A missing x or y counts as 0.
    IRect rect = clientRect.MovedBy(p.x - position.x, p.y - position.y);
    if (Xml::TiHasAttribute(&element, "width"))
        rect.width = Xml::TiReadInt(&element, "width");
    if (Xml::TiHasAttribute(&element, "height"))
        rect.height = Xml::TiReadInt(&element, "height");
    position = p;
    SetClientRect(rect);
}

void Widget::ReadInputMask(const Xml::TiXmlElement& element)
{
    const Xml::TiXmlElement* texture = element.FirstChildElement("texture");
    const char* textureName = texture ? texture->Attribute("name") : nullptr;
    if (!textureName) {
        Core::LogError("Widget \"" + name + "\": \"input_mask\" without a \"texture\" naming a picture ("
                       + Xml::PlaceOf(&element) + "); the widget keeps its hit rectangle");
        return;
    }
    inputMask = Core::resourceManager.GetTexture(textureName);
}

bool Widget::HitTest(const IPoint& p)
{
    // The bounds are checked first, so the mask is asked only about points inside clientRect;
    // hitInset plays no part here.
    if (inputMask)
        return clientRect.Contains(p) && !inputMask->IsPixelTransparent(p.x - position.x, p.y - position.y);
    // An inset of 5 turns (10,10,100,40) into (15,15,90,30): the size loses the inset twice, once
    // per side.
    IRect inner(clientRect.x + hitInset, clientRect.y + hitInset, clientRect.width - 2 * hitInset,
                clientRect.height - 2 * hitInset);
    return inner.Contains(p);
}

bool Widget::MouseDown(const IPoint& p)
{
    if (!HitTest(p) || isStatic)
        return false;
    mouseOver = true;
    pressed = true;
    pressPoint = p;
    pressPosition = position;
    if (Core::cursor)
        Core::cursor->SetPressed();
    return true;
}

bool Widget::MouseDoubleClick(const IPoint&)
{
    return false;
}

void Widget::MouseUp(const IPoint& p)
{
    // Cleared first, so the move below only refreshes the hover state and does not drag once more.
    pressed = false;
    MouseMove(p);
}

void Widget::MouseMove(const IPoint& p)
{
    if (pressed && !freeze)
        DragTo(p);
    if (!HitTest(p)) {
        mouseOver = false;
        return;
    }
    // With mouseActive on, a hit on any widget that is not static shows the active look; with it
    // off, only a pressed widget does.
    if (Core::cursor && ((!isStatic && mouseActive) || (!mouseActive && pressed)))
        Core::cursor->SetActive();
    mouseOver = true;
}

bool Widget::MouseWheel(int)
{
    return false;
}

void Widget::Draw() {}

void Widget::ReservedHook1() {}

void Widget::Update(float) {}

void Widget::ColorChanged() {}

void Widget::AcceptMessage(const Message&) {}

Message Widget::QueryState(const Message&)
{
    return Message();
}

void Widget::DrawWithChildren()
{
    if (!visible)
        return;
    Render::PushColor(color);
    // Draw runs before the translation because it works in the parent's space. Children are drawn
    // in list order, so the last one ends on top, and the effects lie over them all.
    Draw();
    Render::RenderDeviceInterface& device = *Render::device;
    device.PushMatrix();
    device.Translate(math::Vector3(static_cast<float>(position.x), static_cast<float>(position.y), 0.0f));
    for (std::size_t i = 0; i < children.size(); ++i)
        children[i]->DrawWithChildren();
    if (effects.Count() > 0)
        effects.Draw();
    device.PopMatrix();
    Render::PopColor();
}

// Children are walked by index and the count read afresh at every step, so
// a handler that adds or removes children does not break the walk.
bool Widget::MouseDownWithChildren(const IPoint& p)
{
    if (!visible)
        return false;
    IPoint local = p - position;
    // Backwards, so that the child drawn last is asked first. The count is tested before it is
    // lowered, which keeps the unsigned index from wrapping inside the loop.
    for (std::size_t i = children.size(); i-- > 0;) {
        if (i < children.size() && children[i]->MouseDownWithChildren(local))
            return true;
    }
    return MouseDown(p);
}

bool Widget::MouseDoubleClickWithChildren(const IPoint& p)
{
    if (!visible)
        return false;
    IPoint local = p - position;
    for (std::size_t i = 0; i < children.size(); ++i)
        children[i]->MouseDoubleClickWithChildren(local);
    return MouseDoubleClick(p);
}

void Widget::MouseUpWithChildren(const IPoint& p)
{
    if (!visible)
        return;
    IPoint local = p - position;
    // The release goes to the children whether hit or not, since the pressed widget need not be
    // under the mouse any more.
    for (std::size_t i = 0; i < children.size(); ++i)
        children[i]->MouseUpWithChildren(local);
    MouseUp(p);
}

void Widget::MouseMoveWithChildren(const IPoint& p)
{
    if (!visible)
        return;
    IPoint local = p - position;
    for (std::size_t i = 0; i < children.size(); ++i)
        children[i]->MouseMoveWithChildren(local);
    MouseMove(p);
}

bool Widget::MouseWheelWithChildren(int notches)
{
    if (!visible)
        return false;
    for (std::size_t i = 0; i < children.size(); ++i)
        children[i]->MouseWheelWithChildren(notches);
    return MouseWheel(notches);
}

void Widget::UpdateWithChildren(float dt)
{
    // The parent goes first here, so children appended by its Update are updated in the same pass.
    Update(dt);
    for (std::size_t i = 0; i < children.size(); ++i)
        children[i]->UpdateWithChildren(dt);
}

void Widget::DragTo(const IPoint& p)
{
    position = pressPosition + (p - pressPoint);
    const int screenWidth = Render::device->GetWidth();
    const int screenHeight = Render::device->GetHeight();
    const int halfWidth = width / 2;
    const int halfHeight = height / 2;
    // Clamping also starts the drag afresh from the limit. With a screen 800 wide and a widget 100
    // wide the limit is 750: pressed at 710 with the position at 700, a mouse at 790 asks for 780
    // and gets 750. The new anchor is 790 and 750, so a move back to 780 gives 740 at once instead
    // of first using up the overshoot.
    auto correct = [&](int& coordinate, int limit, bool above) {
        if (above ? coordinate > limit : coordinate < limit) {
            coordinate = limit;
            pressPoint = p;
            pressPosition = position;
        }
    };
    correct(position.x, screenWidth - halfWidth, true);
    correct(position.y, screenHeight - halfHeight, true);
    correct(position.x, -halfWidth, false);
    correct(position.y, -halfHeight, false);
    clientRect = IRect(position.x, position.y, width, height);
}

void Widget::SetClientRect(const IRect& rect)
{
    clientRect = rect;
    position = IPoint(rect.x, rect.y);
    width = rect.width;
    height = rect.height;
}

void Widget::setPosition(const IPoint& p)
{
    position = p;
    clientRect = IRect(p.x, p.y, width, height);
}

void Widget::ResetPosition()
{
    SetClientRect(IRect(initialPosition.x, initialPosition.y, width, height));
}

void Widget::setInitPosition()
{
    initialPosition = position;
}

void Widget::SetCenterPosition(const IPoint& c)
{
    // GetCenterPosition rounds the same way, so the centre reads back unchanged: width 101 and c.x
    // 200 give position 150, and 150 + 50 is 200 again.
    position = IPoint(c.x - width / 2, c.y - height / 2);
}

IPoint Widget::GetCenterPosition() const
{
    return IPoint(position.x + width / 2, position.y + height / 2);
}

Widget* Widget::getChild(const std::string& childName) const
{
    for (const std::unique_ptr<Widget>& child : children) {
        if (child->name == childName)
            return child.get();
    }
    return nullptr;
}

ParticleEffect* Widget::AddEffect(const std::string& effectName)
{
    return effects.AddEffect(effectName);
}

void Widget::SetText(const std::string& id)
{
    std::string plain = !id.empty() && id[0] == '#' ? id.substr(1) : id;
    std::shared_ptr<TText> localised = Core::resourceManager.GetText(plain);
    text = localised ? *localised : TText();
}

// A widget has one owner: a child that already has a parent is refused.
void Widget::AddChild(Widget* child)
{
    if (!child || child == this)
        return;
    if (child->parent) {
        Core::LogError("Widget \"" + child->name + "\" already belongs to \"" + child->parent->name
                       + "\"; not added to \"" + name + "\"");
        return;
    }
    children.emplace_back(child);
    child->parent = this;
}

IPoint Widget::GetParentOrigin() const
{
    IPoint origin;
    // A parent at (10,5) inside a root at (100,50) gives (110,55); the widget's own position is
    // not included.
    for (const Widget* ancestor = parent; ancestor; ancestor = ancestor->parent)
        origin = origin + ancestor->position;
    return origin;
}

void Widget::MakeLayerActive()
{
    if (layerName.empty())
        return;
    if (Layer* owner = Core::guiManager.getLayer(layerName))
        owner->activeWidget = this;
}

void Widget::SetCursor(Core::Cursor* cursor)
{
    Core::cursor = cursor;
}

}  // namespace GUI
