/*
 * Joins an UnlockStrip to a popup group. Presses, moves and messages go to the group first and
 * then, while StripTakesInput holds, to the strip. Update, DrawStrip and the cursor state ask only
 * for listShown, so they do not depend on the popup being active.
 */
#include "popups/UnlockStripPopupWidget.h"

#include "widgets/Popup.h"

UnlockStripPopupWidget::UnlockStripPopupWidget(const std::string& name_, const Xml::TiXmlElement& element,
                                               const std::string& reader)
    : PopupGroupWidget(name_, element), strip(reader)
{
}

UnlockStripPopupWidget::~UnlockStripPopupWidget() = default;

FPoint UnlockStripPopupWidget::TopPosition() const
{
    const Popup* top = TopPopup();
    // Asked for afresh at each update and draw, so the strip follows a moving popup.
    return top ? top->GetPosition() : FPoint(0.0f, 0.0f);
}

bool UnlockStripPopupWidget::MouseDown(const IPoint& point)
{
    PopupGroupWidget::MouseDown(point);
    // Tested after the group has handled the press: if that clears isActive, the strip no longer
    // gets it.
    if (StripTakesInput())
        strip.MouseDown(point);
    return false;
}

void UnlockStripPopupWidget::MouseUp(const IPoint& point)
{
    PopupGroupWidget::MouseUp(point);
    if (StripTakesInput())
        strip.MouseUp(point);
}

void UnlockStripPopupWidget::MouseMove(const IPoint& point)
{
    PopupGroupWidget::MouseMove(point);
    if (StripTakesInput())
        strip.MouseMove(point);
}

bool UnlockStripPopupWidget::MouseWheel(int notches)
{
    if (StripTakesInput())
        strip.MouseWheel(notches);
    return false;
}

int UnlockStripPopupWidget::GetCursorState(const IPoint& point)
{
    const int own = PopupGroupWidget::GetCursorState(point);
    const int listState = listShown ? strip.GetCursorState(point) : -1;
    // On a tie both values are equal, so the order matters only when they differ: the higher one
    // wins.
    return listState >= own ? listState : own;
}

void UnlockStripPopupWidget::Update(float dt)
{
    PopupGroupWidget::Update(dt);
    if (listShown)
        strip.Update(dt, TopPosition());
}

void UnlockStripPopupWidget::AcceptStripMessage(const Message& message)
{
    PopupGroupWidget::AcceptMessage(message);
    if (StripTakesInput())
        strip.AcceptMessage(message);
}

void UnlockStripPopupWidget::DrawStrip(const FPoint& tankShift)
{
    if (listShown)
        strip.Draw(TopPosition(), tankShift);
}
