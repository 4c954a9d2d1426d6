/*
 * Builds a set of widgets from XML and passes updates, drawing, input and messages on to them. The
 * constructor reads the element, and CreateControls fills a list in creation order and a map by
 * name. Update, Draw and mouse events go to widgets without a parent, which pass them down, while
 * BroadcastMessage and KeyPress walk the whole list. Init and Deinit bracket the time on screen
 * and must be paired so that the resource counts balance.
 */
#include "gui/Layer.h"

#include "core/Log.h"
#include "core/messages/Message.h"
#include "core/messages/MessageHandlers.h"
#include "core/script/LuaRuntime.h"
#include "core/script/Objects.h"
#include "core/xml/XmlReaders.h"
#include "core/xml/XmlValues.h"
#include "gui/Widget.h"
#include "gui/WidgetTypeRegistry.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "core/math/MathFunctions.h"

#include <algorithm>
#include <cmath>

namespace {

using math::kPi;

std::string TextOf(const Xml::TiXmlElement& element)
{
    // GetText gives null for an element without text, and a std::string must not be built from
    // null.
    const char* text = element.GetText();
    return text ? text : "";
}

}  // namespace

// Render::device must exist by now, as its size gives the default pivot.
Layer::Layer(const Xml::TiXmlElement& element)
    : name(Xml::TiReadString(&element, "name")),
      centerRotation(static_cast<float>(Render::device->GetWidth() / 2),
                     static_cast<float>(Render::device->GetHeight() / 2), 0.0f)
{
    if (const char* texture = element.Attribute("background"))
        background = Core::resourceManager.GetTexture(texture);
    Core::ReadBoolFromElement(&element, "alternative", alternative);
    Core::ReadFloatFromElement(&element, "angle", angleZ);
    Core::ReadBoolFromElement(&element, "inputTransparent", inputTransparent);

    for (const Xml::TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string& kind = child->ValueStr();
        if (kind == "position")
            position = math::Vector3(static_cast<float>(Xml::TiReadIntOr(child, "x", 0)),
                                     static_cast<float>(Xml::TiReadIntOr(child, "y", 0)), 0.0f);
        else if (kind == "Resource")
            ReadResourceGroups(*child);
        else if (kind == "Controls")
            CreateControls(*child, "", nullptr);
        else if (kind == "Handler" || kind == "Script")
            ReadHandler(*child);
    }
}

Layer::~Layer()
{
    // The owners are picked out first, before the list is emptied. Only they are deleted: a nested
    // widget goes with its parent and would otherwise be freed twice.
    std::vector<GUI::Widget*> owned = TopLevelWidgets();
    // With the layer pointers cleared and the lists empty, a widget's destructor cannot reach this
    // half-destroyed layer through its own pointer.
    for (GUI::Widget* widget : widgets)
        widget->layer = nullptr;
    widgets.clear();
    widgetsByName.clear();
    activeWidget = nullptr;
    for (GUI::Widget* widget : owned)
        delete widget;
    // A script that still holds the layer gets an error instead of freed memory.
    if (lua_State* L = Core::GetMainLuaState()) {
        Core::ScriptLock lock;
        Script::Forget(L, this);
    }
}

// The groups are the texts of the first "group" child and of every element
// after it.
void Layer::ReadResourceGroups(const Xml::TiXmlElement& element)
{
    const Xml::TiXmlElement* group = element.FirstChildElement("group");
    for (; group; group = group->NextSiblingElement()) {
        std::string groupName = TextOf(*group);
        // Repeats are kept: a group named twice is uploaded twice in Init and released twice in
        // Deinit.
        if (groupName.empty())
            Core::LogError("Layer \"" + name + "\": empty resource group skipped (" + Xml::PlaceOf(group) + ")");
        else
            resourceGroups.push_back(groupName);
    }
}

void Layer::ReadHandler(const Xml::TiXmlElement& element)
{
    if (element.ValueStr() == "Script" && TextOf(element).empty()) {
        Core::LogError("Layer \"" + name + "\": \"Script\" names no function (" + Xml::PlaceOf(&element)
                       + "); the layer's messages are dropped");
        SetHandler(std::make_shared<MessageFunc>());
        return;
    }
    SetHandler(CreateMessageHandler(element));
}

// Walks depth first, so a parent is listed before its nested widgets: A holding B, followed by C,
// gives the order A, B, C. Among top-level widgets that order decides which is drawn on top and
// which is offered a press first.
void Layer::CreateControls(const Xml::TiXmlElement& controls, const std::string& parentName, GUI::Widget* parent)
{
    for (const Xml::TiXmlElement* element = controls.FirstChildElement(); element;
         element = element->NextSiblingElement()) {
        GUI::Widget* widget = Core::CreateWidgetFromXml(*element);
        if (!widget) {
            Core::LogError("Layer \"" + name + "\": no widget made of \"" + element->ValueStr() + "\" named \""
                           + Xml::TiReadString(element, "name") + "\" (" + Xml::PlaceOf(element)
                           + "); skipped with its controls");
            continue;
        }
        widget->parentName = parentName;
        if (parent)
            parent->AddChild(widget);
        AddWidget(widget);
        if (const Xml::TiXmlElement* nested = element->FirstChildElement("Controls"))
            CreateControls(*nested, widget->name, widget);
    }
}

void Layer::SetHandler(std::shared_ptr<MessageFunc> newHandler)
{
    handler = std::move(newHandler);
    if (handler)
        handler->SetOwner(this);
}

GUI::Widget* Layer::getWidget(const std::string& widgetName) const
{
    auto found = widgetsByName.find(widgetName);
    return found == widgetsByName.end() ? nullptr : found->second;
}

GUI::Widget* Layer::GetFirstWidget() const
{
    return widgets.empty() ? nullptr : widgets.front();
}

bool Layer::IsWidgetExists(const std::string& widgetName) const
{
    return widgetsByName.count(widgetName) != 0;
}

void Layer::UpdateRotateCenter(const std::string& widgetName)
{
    GUI::Widget* widget = getWidget(widgetName);
    if (!widget) {
        Core::LogError("Layer \"" + name + "\" has no widget \"" + widgetName + "\" to turn about");
        return;
    }
    // For a widget at (100, 50) of 200 x 80 the pivot becomes (200, 90).
    centerRotation = math::Vector3(static_cast<float>(widget->position.x) + static_cast<float>(widget->width) * 0.5f,
                                   static_cast<float>(widget->position.y) + static_cast<float>(widget->height) * 0.5f,
                                   0.0f);
}

// The widgets are walked by index with the count read afresh at every step,
// so a receiver that makes or destroys widgets does not break the walk.
void Layer::BroadcastMessage(const Message& message)
{
    for (std::size_t i = 0; i < widgets.size(); ++i)
        widgets[i]->AcceptMessage(message);
}

void Layer::Init()
{
    // Uploads are asked for before the handler runs, and Deinit releases only after it has run, so
    // both handler calls fall inside the groups' counted use.
    for (const std::string& group : resourceGroups)
        Core::resourceManager.AutomaticUploadGroup(group);
    HandleMessage(Message("Layer", "Init"));
}

void Layer::Deinit()
{
    HandleMessage(Message("Layer", "Deinit"));
    for (const std::string& group : resourceGroups)
        Core::resourceManager.AutomaticReleaseGroup(group);
}

void Layer::Update(float dt)
{
    // Widgets with a parent are skipped, as UpdateWithChildren reaches them through it and they
    // would be updated twice.
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        if (!widgets[i]->GetParent())
            widgets[i]->UpdateWithChildren(dt);
    }
}

void Layer::Draw(float scaleFactor, float extraAngle)
{
    Render::RenderDeviceInterface& device = *Render::device;
    device.SetMatrixMode(Render::kMatrixWorld);
    device.PushMatrix();
    // The last call applies to a point first: shift by position, then scale and turn about the
    // pivot. With pivot (512, 384), position (10, 0), scale 2 and no angle, layer point (602, 384)
    // shifts to x = 612, lies 100 from the pivot and ends at (712, 384).
    device.Translate(centerRotation);
    device.Rotate(math::Vector3(0.0f, 0.0f, 1.0f), angleZ + extraAngle);
    device.ScaleUniform(scale * scaleFactor);
    device.Translate(-centerRotation);
    device.Translate(position);
    Render::PushColor(color);
    if (background) {
        background->DrawPixelForPixel(IPoint(0, 0));
    }
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        if (!widgets[i]->GetParent())
            widgets[i]->DrawWithChildren();
    }
    Render::PopColor();
    // The mode is set again because a widget may have changed it while drawing, and the pop must
    // hit the world stack.
    device.SetMatrixMode(Render::kMatrixWorld);
    device.PopMatrix();
}

bool Layer::MouseDown(const IPoint& p)
{
    if (inputDisabled)
        return false;
    IPoint local = ToLayerSpace(p);
    // Widgets drawn last lie on top, so the walk starts at the end. The test comes before the
    // decrement, so an empty list runs no pass and the unsigned index does not wrap inside the
    // body.
    for (std::size_t i = widgets.size(); i-- > 0;) {
        // The list may have shrunk during the last call, so the index is checked again.
        if (i >= widgets.size() || widgets[i]->GetParent())
            continue;
        GUI::Widget* widget = widgets[i];
        if (widget->MouseDownWithChildren(local)) {
            // This is the top-level widget even when one of its children took the press; a press
            // nobody takes leaves the old value.
            activeWidget = widget;
            return true;
        }
    }
    return false;
}

void Layer::MouseUp(const IPoint& p)
{
    if (inputDisabled)
        return;
    IPoint local = ToLayerSpace(p);
    // Unlike a press, a release does not stop at the first taker, so a pressed widget learns of it
    // wherever the pointer is now.
    for (std::size_t i = widgets.size(); i-- > 0;) {
        if (i < widgets.size() && !widgets[i]->GetParent())
            widgets[i]->MouseUpWithChildren(local);
    }
}

void Layer::MouseMove(const IPoint& p)
{
    if (inputDisabled)
        return;
    IPoint local = ToLayerSpace(p);
    for (std::size_t i = widgets.size(); i-- > 0;) {
        if (i < widgets.size() && !widgets[i]->GetParent())
            widgets[i]->MouseMoveWithChildren(local);
    }
}

void Layer::MouseDoubleClick(const IPoint& p)
{
    if (inputDisabled)
        return;
    IPoint local = ToLayerSpace(p);
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        if (!widgets[i]->GetParent())
            widgets[i]->MouseDoubleClickWithChildren(local);
    }
}

void Layer::MouseWheel(int notches)
{
    if (inputDisabled)
        return;
    for (std::size_t i = widgets.size(); i-- > 0;) {
        if (i < widgets.size() && !widgets[i]->GetParent())
            widgets[i]->MouseWheelWithChildren(notches);
    }
}

void Layer::KeyPress(int key)
{
    if (inputDisabled)
        return;
    // Decimal text is what receivers such as EditBox read back with atoi.
    BroadcastMessage(Message("KeyPress", std::to_string(key)));
}

void Layer::HandleMessage(const Message& message)
{
    // Held for the call: the handler may replace itself.
    std::shared_ptr<MessageFunc> receiver = handler;
    if (receiver)
        receiver->Handle(message);
}

IPoint Layer::ToLayerSpace(const IPoint& p) const
{
    // The turn is the reverse of angleZ. With angleZ 90, pivot (512, 384) and position (0, 0),
    // screen point (512, 484) lies (0, 100) from the pivot, turns to (100, 0) and gives (612,
    // 384).
    const float angle = -angleZ * kPi / 180.0f;
    const float x = static_cast<float>(p.x) - centerRotation.x;
    const float y = static_cast<float>(p.y) - centerRotation.y;
    const float turnedX = x * std::cos(angle) - y * std::sin(angle);
    const float turnedY = x * std::sin(angle) + y * std::cos(angle);
    // Rounding keeps a value such as 611.99997 from being cut to 611.
    return IPoint(static_cast<int>(std::lround(turnedX + centerRotation.x - position.x)),
                  static_cast<int>(std::lround(turnedY + centerRotation.y - position.y)));
}

void Layer::AddWidget(GUI::Widget* widget)
{
    // The check on layer keeps a widget from being listed, and so drawn and updated, twice.
    if (!widget || widget->layer == this)
        return;
    widgets.push_back(widget);
    // emplace does not overwrite: of two widgets with one name, getWidget finds the first.
    if (!widget->name.empty())
        widgetsByName.emplace(widget->name, widget);
    widget->layerName = name;
    widget->layer = this;
}

void Layer::ForgetWidget(GUI::Widget* widget)
{
    widgets.erase(std::remove(widgets.begin(), widgets.end(), widget), widgets.end());
    // The map is searched by pointer, since the name may be indexed for another widget or have
    // changed since it was added. erase returns the next entry, which keeps the loop's iterator
    // valid.
    for (auto entry = widgetsByName.begin(); entry != widgetsByName.end();) {
        if (entry->second == widget)
            entry = widgetsByName.erase(entry);
        else
            ++entry;
    }
    if (activeWidget == widget)
        activeWidget = nullptr;
}

std::vector<GUI::Widget*> Layer::TopLevelWidgets() const
{
    std::vector<GUI::Widget*> topLevel;
    for (GUI::Widget* widget : widgets) {
        if (!widget->GetParent())
            topLevel.push_back(widget);
    }
    return topLevel;
}
