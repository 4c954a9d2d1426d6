/*
 * Lets the player resize, mirror or sell one decoration. Mouse input is passed to the buttons
 * relative to the anchor, and AcceptMessage turns their messages into a new target size, a flipped
 * mirror flag or a sell request. Update eases the size towards its target and repeats the step
 * while plus or minus is held. Load has to run first, because it creates the buttons and the size
 * index.
 */
#include "decor/DecorationPanel.h"

#include "core/Log.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "widgets/PeriodicEvent.h"
#include "widgets/SmoothScrollable.h"
#include "widgets/UsualButton.h"

#include <algorithm>

DecorationPanel* currentDecorationPanel = nullptr;

DecorationPanel::DecorationPanel(int id, float minMultiplier_, float maxMultiplier_)
    : Panel(id), minMultiplier(minMultiplier_), maxMultiplier(maxMultiplier_)
{
}

DecorationPanel::~DecorationPanel()
{
    // Another panel may have become the current one since, and its pointer must survive this
    // destructor.
    if (currentDecorationPanel == this)
        currentDecorationPanel = nullptr;
}

int DecorationPanel::IndexForMultiplier(float multiplier)
{
    // The cast cuts off the fraction: 1.5 gives 30.1 and so index 30, while 1.04 gives 20.9 and so
    // index 20.
    return int(multiplier / kStep + 0.1f);
}

void DecorationPanel::Load(const rapidxml::xml_node<char>* element, int uniqueId, float sizeMultiplier,
                           bool mirrored_)
{
    Panel::Load(element);
    name = "DecorationPanel";
    mirrored = mirrored_;
    const auto* backgroundNode = element->first_node("background");
    if (backgroundNode)
        background = Core::resourceManager.GetTexture(Xml::ReadString(backgroundNode, "textureId"));
    else
        Core::LogError("CommonDescriptions.xml: \"decorationPanel\" has no \"background\"; the panel has no picture");
    // Turns position from the picture's centre into its corner, as DrawContent and HitTest use it;
    // a 120 by 80 picture moves it by (60, 40). The background must be looked up before this,
    // since a missing one counts as 0 by 0.
    position -= IPoint(GetBackgroundWidth() / 2, GetBackgroundHeight() / 2);
    const std::string id = std::to_string(uniqueId);
    plusButton = MakeButton(element, "plusButton", "PlusButton" + id);
    minusButton = MakeButton(element, "minusButton", "MinusButton" + id);
    rotateButton = MakeButton(element, "rotateButton", "RotateButton" + id);
    sellButton = MakeButton(element, "sellButton", "SellButton" + id);
    // The saved multiplier is not held to the limits here; ChangeSize applies them at the first
    // step.
    sizeIndex = std::make_shared<SmoothScrollable>(IndexForMultiplier(sizeMultiplier), 0.0f, 1.0f, kGlideDuration);
}

std::shared_ptr<UsualButton> DecorationPanel::MakeButton(const rapidxml::xml_node<char>* element, const char* child,
                                                         const std::string& buttonName) const
{
    const auto* node = element->first_node(child);
    if (!node) {
        Core::LogError(std::string("CommonDescriptions.xml: \"decorationPanel\" has no \"") + child +
                       "\"; its button has no pictures");
        // The caller still gets a button object, so a missing element does not leave a null
        // pointer behind.
        return std::make_shared<UsualButton>(buttonName, false, -1);
    }
    const IPoint at(Xml::ReadIntOr(node, "x", 0), Xml::ReadIntOr(node, "y", 0));
    return std::make_shared<UsualButton>(buttonName, at, 3.0f, Xml::ReadStringOr(node, "textureIdBase", ""), false,
                                         -1);
}

template <class Action>
void DecorationPanel::ForEachButton(Action action) const
{
    // The list holds addresses, so no shared pointer is copied. Buttons not yet created by Load
    // are skipped.
    for (const auto* button : {&plusButton, &minusButton, &rotateButton, &sellButton})
        if (*button)
            action(**button);
}

int DecorationPanel::GetBackgroundWidth() const
{
    return background ? background->GetImageRect().width : 0;
}

int DecorationPanel::GetBackgroundHeight() const
{
    return background ? background->GetImageRect().height : 0;
}

float DecorationPanel::GetSizeMultiplier() const
{
    // During a glide the position lies between two indices, so the size changes smoothly: 20.5
    // gives 1.025.
    return sizeIndex ? sizeIndex->GetPosition() * kStep : 1.0f;
}

int DecorationPanel::GetTargetIndex() const
{
    return sizeIndex ? sizeIndex->GetTargetIndex() : 0;
}

bool DecorationPanel::TakeSellRequest()
{
    // Reading clears the flag, so a click is reported once even though the owner asks every frame.
    const bool requested = sellRequested;
    sellRequested = false;
    return requested;
}

bool DecorationPanel::IsMirrorMessage(const Message& message) const
{
    return (rotateButton && rotateButton->IsUpMessage(message)) || message.is("Mirror");
}

IPoint DecorationPanel::LocalPoint(const IPoint& point) const
{
    return point - anchor.ToIPoint();
}

void DecorationPanel::DrawContent(const IPoint&, float)
{
    if (background)
        background->Draw(position);
    ForEachButton([](UsualButton& button) { button.Draw(); });
}

bool DecorationPanel::MouseDown(const IPoint& point)
{
    if (IsHidden())
        return false;
    pressedOnButton = false;
    const IPoint local = LocalPoint(point);
    // The first button to take the press ends the search, which ForEachButton cannot do.
    for (const auto* button : {&plusButton, &minusButton, &rotateButton, &sellButton})
        if (*button && (*button)->MouseDown(local)) {
            pressedOnButton = true;
            return true;
        }
    return false;
}

void DecorationPanel::MouseMove(const IPoint& point)
{
    // A message goes out only when the hover state changes. HitTest is false for a hidden panel,
    // so the next move after hiding also undoes the transparency.
    const bool over = HitTest(point);
    if (over && !hoverSent)
        Core::messageManager.putMessage(Message("MakeDecoartinoMoverTransparent"));
    else if (!over && hoverSent)
        Core::messageManager.putMessage(Message("MakeDecoartinoMoverVisible"));
    hoverSent = over;
    const IPoint local = LocalPoint(point);
    ForEachButton([&local](UsualButton& button) { button.MouseMove(local); });
}

void DecorationPanel::MouseUp(const IPoint& point)
{
    if (IsHidden())
        return;
    // A release closes the panel only if the press hit no button and the panel is fully shown. The
    // buttons still receive this release afterwards.
    if (!pressedOnButton && GetState() == kShown)
        HideByClick();
    const IPoint local = LocalPoint(point);
    ForEachButton([&local](UsualButton& button) { button.MouseUp(local); });
    pressedOnButton = false;
}

void DecorationPanel::HideByClick()
{
    AcceptMessage(Message("Set_STATE_DISAPPEARANCE"));
    if (currentDecorationPanel == this)
        currentDecorationPanel = nullptr;
}

void DecorationPanel::Update(float dt)
{
    Panel::Update(dt);
    if (sizeIndex)
        sizeIndex->Update(dt);
    const FPoint offset(position);
    ForEachButton([dt, &offset](UsualButton& button) { button.UpdateWithOffset(dt, offset); });
    // The timer keeps running after the release; it only steps while a button is held.
    if (!repeatTimer || repeatTimer->Update(dt) == 0)
        return;
    // The press itself made the first step, so this only times the following ones. One expiry
    // gives one step, however long the frame was, and plus wins if both buttons are held.
    repeatTimer->SetTimeLeft(kRepeatPeriod);
    if (plusButton && plusButton->IsHeld())
        ChangeSize(+1);
    else if (minusButton && minusButton->IsHeld())
        ChangeSize(-1);
}

bool DecorationPanel::HitTest(const IPoint& point)
{
    if (IsHidden() || !background)
        return false;
    // With the anchor at (300, 200) and position (-60, -40), screen point (250, 170) tests picture
    // pixel (10, 10).
    const IPoint picture = LocalPoint(point) - position;
    return !background->IsPixelTransparent(picture.x, picture.y);
}

void DecorationPanel::MouseWheel(int steps)
{
    // A new timer starts a full period, so turning the wheel while a button is held delays that
    // button's next step.
    repeatTimer = std::make_shared<PeriodicEvent>(kRepeatPeriod);
    for (int i = 0; i < std::abs(steps); ++i)
        ChangeSize(steps > 0 ? +1 : -1);
}

void DecorationPanel::ChangeSize(int steps)
{
    if (!sizeIndex)
        return;
    // Counting from the target and not from the eased position lets quick clicks add up: three
    // during a glide from 20 aim at 23. The inner max keeps the upper bound from dropping below
    // the lower one, which std::clamp requires.
    const int target = std::clamp(sizeIndex->GetTargetIndex() + steps, IndexForMultiplier(minMultiplier),
                                  std::max(IndexForMultiplier(minMultiplier), IndexForMultiplier(maxMultiplier)));
    if (target != sizeIndex->GetTargetIndex())
        sizeIndex->ScrollTo(target);
}

void DecorationPanel::StartRepeat(int steps)
{
    repeatTimer = std::make_shared<PeriodicEvent>(kRepeatPeriod);
    ChangeSize(steps);
}

void DecorationPanel::AcceptMessage(const Message& message)
{
    Panel::AcceptMessage(message);
    // Plus and minus act on the press so that holding them can repeat; the mirror and sell buttons
    // act on the release.
    if (plusButton && plusButton->IsDownMessage(message))
        StartRepeat(+1);
    else if (minusButton && minusButton->IsDownMessage(message))
        StartRepeat(-1);
    else if (IsMirrorMessage(message))
        mirrored = !mirrored;
    else if (sellButton && sellButton->IsUpMessage(message))
        sellRequested = true;
}

int DecorationPanel::GetCursorState(const IPoint& point)
{
    if (IsHidden())
        return 0;
    int kind = 0;
    const IPoint local = LocalPoint(point);
    // The highest value among the buttons wins; 0 means that none asks for a special cursor.
    ForEachButton([&kind, &local](UsualButton& button) { kind = std::max(kind, button.GetCursorState(local)); });
    return kind;
}
