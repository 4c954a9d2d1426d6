/*
 * Shows one advertising button at a time and swaps it for another through a timed transition. A
 * single timer drives it: below zero it counts up through the wait, and from 0 to 1 it runs the
 * transition, with the button changed half-way. AdvanceTransition moves the timer and the two
 * indexes, while CurrentLook only derives scale and alpha from the timer. Input and drawing go
 * through Shown, which gives null for an empty panel.
 */
#include "popups/PrequelPanel.h"

#include "core/Log.h"
#include "core/math/MathFunctions.h"
#include "core/math/Random.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "platform/LinkOpener.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "state/GameInfo.h"
#include "widgets/UsualButton.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kFirstWait = 5.0f;         // seconds before the first transition
constexpr float kShortestWait = 7.0f;      // seconds between transitions, at least
constexpr float kWaitSpread = 8.0f;        // seconds added at most
constexpr float kSwapTime = 0.5f;          // seconds into a transition
constexpr float kButtonSpeed = 3.0f;

}  // namespace

PrequelPanel::PrequelPanel() : Panel(0)
{
    name = "PrequelPanel";
    // The new button's scale starts at 0 and ends at 1; the middle key already at 1 is what lets
    // the curve swing past full size before it settles.
    for (float key : {0.0f, 1.0f, 1.0f})
        curve.addKey(key);
    curve.CalculateGradient(false);
}

PrequelPanel::~PrequelPanel() = default;

void PrequelPanel::Load(const rapidxml::xml_node<char>* element)
{
    Panel::Load(element);
    name = "PrequelPanel";
    buttons.clear();
    for (const auto* node = element->first_node("button"); node; node = node->next_sibling("button")) {
        const IPoint at(Xml::ReadIntOr(node, "x", 0), Xml::ReadIntOr(node, "y", 0));
        // The button gets an absolute place, using the panel's position as it stands after the
        // base Load, so that call has to come first.
        buttons.push_back(std::make_shared<UsualButton>(Xml::ReadStringOr(node, "name", ""), position + at,
                                                        kButtonSpeed, Xml::ReadStringOr(node, "textureIdBase", ""),
                                                        false, -1));
    }
    const auto* centreNode = element->first_node("center_panel");
    centre = math::Vector3(Xml::ReadFloatOr(centreNode, "x", 0.0f), Xml::ReadFloatOr(centreNode, "y", 0.0f), 0.0f);
    timer = -kFirstWait;
    if (buttons.empty()) {
        Core::LogError("PrequelPanel: the panel element has no \"button\"; the panel shows nothing");
        // With -1 Shown returns null, and updating, drawing and input do nothing with buttons.
        shown = next = -1;
        return;
    }
    shown = RandomIndex();
    next = OtherRandomIndex();
}

int PrequelPanel::RandomIndex() const
{
    // Truncation maps the unit range onto the indexes: with 3 buttons, 0.5 gives 1.5 and so index
    // 1.
    return static_cast<int>(Core::RandUnit() * static_cast<float>(buttons.size()));
}

int PrequelPanel::OtherRandomIndex() const
{
    // With a single button the loop below would never find another index.
    if (buttons.size() < 2)
        return shown;
    int index;
    do
        index = RandomIndex();
    while (index == shown);
    return index;
}

UsualButton* PrequelPanel::Shown() const
{
    return shown >= 0 && shown < static_cast<int>(buttons.size()) ? buttons[shown].get() : nullptr;
}

void PrequelPanel::Update(float dt)
{
    Panel::Update(dt);
    UsualButton* button = Shown();
    if (!button)
        return;
    button->Update(dt);
    AdvanceTransition(dt);
    // Shown is asked again because AdvanceTransition may just have changed the button.
    if (IsDisappeared())
        Shown()->Reset();
}

void PrequelPanel::AdvanceTransition(float dt)
{
    // The update that brings the timer up to zero or beyond only ends the wait; swapping is
    // considered from the next one.
    if (timer < 0.0f) {
        timer += dt;
        return;
    }
    timer += dt;
    // Setting next to -1 makes the swap happen once per transition. If a long frame jumps from 0.2
    // to 1.3, the swap still comes first and the transition ends in the following update.
    if (timer > kSwapTime && next >= 0) {
        shown = next;
        next = -1;
    } else if (timer >= 1.0f) {
        // A random value of 0.5 gives -11, an 11 second wait. The next button is chosen after the
        // swap, so it differs from the one now shown.
        timer = -(kShortestWait + Core::RandUnit() * kWaitSpread);
        next = OtherRandomIndex();
    }
}

PrequelPanel::Look PrequelPanel::CurrentLook() const
{
    Look look;
    if (timer <= 0.0f)
        return look;
    // The timer can pass 1 before the transition is closed, so it is capped. At 0.25 the old
    // button has scale 0.71 and alpha 0.5; at 0.5 both are 0, which hides the change; at 0.75 the
    // new one has alpha 0.5.
    const float a = std::min(timer, 1.0f);
    if (a < 0.5f) {
        look.scale = std::cos(a * math::kPi);
        look.alpha = 1.0f - 2.0f * a;
    } else {
        const float u = 2.0f * (a - 0.5f);
        look.scale = curve.getGlobalFrame(u);
        look.alpha = u;
    }
    look.alpha = std::clamp(look.alpha, 0.0f, 1.0f);
    return look;
}

void PrequelPanel::DrawContent(const IPoint&, float)
{
    UsualButton* button = Shown();
    if (!button)
        return;
    if (timer <= 0.0f) {
        button->Draw();
        return;
    }
    const Look look = CurrentLook();
    Render::RenderDeviceInterface& device = *Render::device;
    device.PushMatrix();
    // Moving to the centre, scaling and moving back keeps the centre point fixed, so the button
    // shrinks towards it and not towards the screen's corner.
    device.Translate(centre);
    device.ScaleUniform(look.scale);
    device.Translate(math::Vector3(-centre.x, -centre.y, -centre.z));
    Render::PushAlpha(look.alpha);
    button->Draw();
    Render::PopAlpha();
    device.PopMatrix();
}

bool PrequelPanel::MouseDown(const IPoint& point)
{
    UsualButton* button = Shown();
    // A panel on its way out takes no presses, releases or hits, though MouseMove still reaches
    // the button.
    return !IsHiding() && button && button->MouseDown(point);
}

void PrequelPanel::MouseMove(const IPoint& point)
{
    if (UsualButton* button = Shown())
        button->MouseMove(point);
}

void PrequelPanel::MouseUp(const IPoint& point)
{
    UsualButton* button = Shown();
    if (!IsHiding() && button)
        button->MouseUp(point);
}

bool PrequelPanel::HitTest(const IPoint& point)
{
    UsualButton* button = Shown();
    return !IsHiding() && button && button->HitTest(point);
}

int PrequelPanel::GetCursorState(const IPoint& point)
{
    UsualButton* button = Shown();
    return button ? button->GetCursorState(point) : 0;
}

void PrequelPanel::AcceptMessage(const Message& message)
{
    Panel::AcceptMessage(message);
    UsualButton* button = Shown();
    if (!button)
        return;
    // Only the shown button's release counts; messages from the others open nothing.
    if (button->IsUpMessage(message))
        OpenShownLink();
    else if (message.is("Layer", "Init") || message.is("mainMenu", "up"))
        ShowRandomGame();
}

// A game drawn afresh; the coming transition still shows another one.
void PrequelPanel::ShowRandomGame()
{
    shown = RandomIndex();
    // In the second half of a transition next is -1 and cannot equal shown, so it stays unset
    // until the transition ends.
    if (next == shown)
        next = OtherRandomIndex();
}

// A link that is missing (logged by the lookup) or refused by the opener
// counts as no link: nothing else happens.
void PrequelPanel::OpenShownLink()
{
    // Shown is not tested here because the caller, AcceptMessage, has already returned if there is
    // no button.
    const std::string link = gameInfo.GetMtgLink(Shown()->GetName());
    if (!link.empty() && Platform::OpenLink(link))
        gameInfo.setLocalBool("PrequelClicked", true);
}
