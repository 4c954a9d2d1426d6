/*
 * Shows a group of pictures as switches and reports a new selection by a message carrying the
 * switch's name. MouseMove tests the pointer against the switches and stores the answer; MouseDown
 * acts on that stored answer and calls Select, where flags, pictures and message change together.
 * The switches live by value in a vector filled by the constructor, and Select knows the chosen
 * one by its address, so it must be given an element of that vector, not a copy.
 */
#include "widgets/SwitchGroupWidget.h"

#include "core/Log.h"
#include "core/math/Vector3.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"
#include "gui/ButtonFace.h"
#include "gui/Cursor.h"
#include "gui/WidgetTextures.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"

namespace {

// The picture named by the attribute; a missing attribute is logged and
// gives no picture (drawn as nothing, transparent everywhere).
Render::Texture* SwitchPicture(const Xml::TiXmlElement& element, const char* attribute, const std::string& owner)
{
    if (!Xml::TiHasAttribute(&element, attribute)) {
        Core::LogError("SwitchGroupWidget \"" + owner + "\": a button has no \"" + attribute + "\" picture");
        return nullptr;
    }
    return GUI::FetchTexture(Xml::TiReadString(&element, attribute));
}

// A missing picture counts as transparent, so a switch without a "normal" one cannot be hit.
bool OpaqueAt(Render::Texture* picture, const IPoint& point)
{
    return picture && !picture->IsPixelTransparent(point.x, point.y);
}

}  // namespace

SwitchGroupWidget::Switch::Switch(SwitchGroupWidget* group_, const Xml::TiXmlElement& element)
    : group(group_), name(Xml::TiReadStringOr(&element, "name", "")),
      position(Xml::TiReadIntOr(&element, "x", 0), Xml::TiReadIntOr(&element, "y", 0))
{
    // An unnamed switch is kept and can be selected; its message then carries an empty name.
    if (name.empty())
        Core::LogError("SwitchGroupWidget \"" + group->name + "\": a button has no \"name\"");
    normal = SwitchPicture(element, "normal", group->name);
    active = SwitchPicture(element, "active", group->name);
    pressed = SwitchPicture(element, "pressed", group->name);
    face = std::make_shared<GUI::ButtonFace>(normal);
}

bool SwitchGroupWidget::Switch::IsOpaqueAt(const IPoint& local) const
{
    return OpaqueAt(normal, local - position);
}

void SwitchGroupWidget::Switch::MouseMove(const IPoint& local)
{
    lastMousePoint = local;
    // Tested on the normal picture whichever one is shown, so the clickable shape does not change
    // with the state.
    over = IsOpaqueAt(local);
    // Checked first: the selected switch keeps its pressed picture under the pointer and leaves
    // the cursor alone.
    if (selected) {
        face->SetImage(pressed);
    } else if (over) {
        face->SetImage(active);
        if (Core::cursor)
            Core::cursor->SetActive();
    } else {
        face->SetImage(normal);
    }
}

SwitchGroupWidget::SwitchGroupWidget(const std::string& name_, const Xml::TiXmlElement& element)
    : GUI::Widget(name_, element)
{
    for (const Xml::TiXmlElement* child = element.FirstChildElement("button"); child;
         child = child->NextSiblingElement("button"))
        switches.emplace_back(this, *child);
    if (!switches.empty()) {
        // Set directly instead of through Select, so building the group posts no message.
        switches.front().selected = true;
        switches.front().face->SetImage(switches.front().pressed);
    }
}

SwitchGroupWidget::~SwitchGroupWidget() = default;

GUI::Widget* SwitchGroupWidget::Create(const Xml::TiXmlElement& element)
{
    return new SwitchGroupWidget(Xml::TiReadStringOr(&element, "name", ""), element);
}

void SwitchGroupWidget::Update(float dt)
{
    for (Switch& entry : switches)
        entry.face->Update(dt);
}

// Drawn in the parent's space, so the widget's own position comes first.
void SwitchGroupWidget::Draw()
{
    Render::RenderDeviceInterface& device = *Render::device;
    for (const Switch& entry : switches) {
        device.PushMatrix();
        device.Translate((position + entry.position).ToVector3());
        entry.face->Draw(IPoint(0, 0));
        device.PopMatrix();
    }
}

void SwitchGroupWidget::MouseMove(const IPoint& point)
{
    // The switches the pointer has left need the move too, to go back to their normal picture.
    for (Switch& entry : switches)
        entry.MouseMove(point - position);
}

// The press point is not used: the switches answer from the last move.
bool SwitchGroupWidget::MouseDown(const IPoint&)
{
    bool result = false;
    for (Switch& entry : switches) {
        // A press on the selected switch returns true but changes and posts nothing. The loop
        // still goes on, as an unselected switch overlapping it can be chosen.
        if (!result)
            result = entry.IsOpaqueAt(entry.lastMousePoint);
        if (entry.over && !entry.selected) {
            if (Core::cursor)
                Core::cursor->SetPressed();
            Select(entry);
            return true;
        }
    }
    return result;
}

bool SwitchGroupWidget::MouseDoubleClick(const IPoint&)
{
    return false;
}

void SwitchGroupWidget::MouseUp(const IPoint&) {}

bool SwitchGroupWidget::MouseWheel(int)
{
    return false;
}

void SwitchGroupWidget::AcceptMessage(const Message&) {}

void SwitchGroupWidget::Select(Switch& chosen)
{
    for (Switch& entry : switches) {
        entry.selected = &entry == &chosen;
        // A switch that loses the selection under the pointer shows its normal picture until the
        // next move.
        entry.face->SetImage(entry.selected ? entry.pressed : entry.normal);
    }
    // Posted after the loop, so that a receiver finds the new selection already in place.
    Core::messageManager.putMessage(Message(chosen.name));
}

int SwitchGroupWidget::GetSelectedIndex() const
{
    for (std::size_t i = 0; i < switches.size(); ++i)
        if (switches[i].selected)
            return int(i);
    return -1;
}
