/*
 * Runs a panel around one button: mouse input, updates and drawing are passed on to the button,
 * and its click comes back as a message that AcceptMessage turns into OnClick. The subclass
 * supplies the button through MakeButton when Load finds its element. Without that element the
 * button stays null, which each forwarding method checks.
 */
#include "widgets/SingleButtonPanel.h"

#include "core/Log.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "render/DrawHelpers.h"
#include "widgets/BubbleButton.h"

SingleButtonPanel::SingleButtonPanel(const std::string& panelName_, int id) : Panel(id), panelName(panelName_)
{
    name = panelName;
}

SingleButtonPanel::~SingleButtonPanel() = default;

void SingleButtonPanel::Load(const rapidxml::xml_node<char>* element)
{
    Panel::Load(element);
    // Set again because the element must not change the fixed name.
    name = panelName;
    // Dropped before the lookup, so loading an element without the child leaves no old button
    // behind.
    button.reset();
    const auto* node = element->first_node("button");
    if (!node) {
        Core::LogError(panelName + ": the panel element has no \"button\"; the panel shows nothing");
        return;
    }
    const IPoint at(Xml::ReadIntOr(node, "x", 0), Xml::ReadIntOr(node, "y", 0));
    button = MakeButton(node, position + at);
}

void SingleButtonPanel::Draw(const IPoint& offset, float factor)
{
    // Being held changes only the drawing; the mouse methods do not look at it, so the owner has
    // to hold the presses back itself.
    if (!held) {
        Panel::Draw(offset, factor);
        return;
    }
    Render::PushAlpha(kHeldAlpha);
    Panel::Draw(offset, factor);
    Render::PopAlpha();
}

void SingleButtonPanel::DrawContent(const IPoint&, float)
{
    if (button)
        button->Draw();
}

bool SingleButtonPanel::MouseDown(const IPoint& point)
{
    return !IsHiding() && button && button->MouseDown(point);
}

void SingleButtonPanel::MouseMove(const IPoint& point)
{
    if (button)
        button->MouseMove(point);
}

void SingleButtonPanel::MouseUp(const IPoint& point)
{
    if (!IsHiding() && button)
        button->MouseUp(point);
}

void SingleButtonPanel::Update(float dt)
{
    Panel::Update(dt);
    if (!button)
        return;
    button->Update(dt);
    // MouseUp is ignored while the panel hides, so a button pressed before that would miss its
    // release; the reset clears it once it is out of sight.
    if (resetWhenHidden && IsDisappeared())
        button->Reset();
}

bool SingleButtonPanel::HitTest(const IPoint& point)
{
    return !IsHiding() && button && button->HitTest(point);
}

void SingleButtonPanel::AcceptMessage(const Message& message)
{
    Panel::AcceptMessage(message);
    if (button && button->IsUpMessage(message))
        OnClick();
}

int SingleButtonPanel::GetCursorState(const IPoint& point)
{
    return button ? button->GetCursorState(point) : 0;
}

BubbleButtonPanel::BubbleButtonPanel(const std::string& panelName_, float speed_, bool readsTextShift_, int id)
    : SingleButtonPanel(panelName_, id), speed(speed_), readsTextShift(readsTextShift_)
{
}

BubbleButtonPanel::~BubbleButtonPanel() = default;

std::shared_ptr<Button> BubbleButtonPanel::MakeButton(const rapidxml::xml_node<char>* node, const IPoint& at)
{
    const FPoint shift = readsTextShift
                             ? FPoint(Xml::ReadFloatOr(node, "textShiftX", 0.0f), Xml::ReadFloatOr(node, "textShiftY", 0.0f))
                             : FPoint(0.0f, 3.0f);
    auto made = std::make_shared<BubbleButton>(Xml::ReadStringOr(node, "name", ""),
                                               Xml::ReadStringOr(node, "textureIdBase", ""), at, shift, speed);
    // A plain pointer beside the base class's shared one, kept for calls that Button's type does
    // not offer.
    bubble = made.get();
    return made;
}

void BubbleButtonPanel::AcceptMessage(const Message& message)
{
    SingleButtonPanel::AcceptMessage(message);
    // Load drops the button without clearing bubble, so bubble may be used only while GetButton
    // gives one.
    if (!GetButton())
        return;
    if (message.is("Layer", "Init"))
        bubble->FreeRenderTargets(false);
    else if (message.is("Layer", "Deinit"))
        bubble->FreeRenderTargets(true);
}
