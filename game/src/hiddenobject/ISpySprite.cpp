#include "hiddenobject/ISpySprite.h"

#include "core/messages/Message.h"
#include "sprites/DisplayObject2D.h"
#include "widgets/MessageVariables.h"

ISpySprite::ISpySprite(std::shared_ptr<DisplayObject2D> display) : display(std::move(display)) {}

ISpySprite::~ISpySprite() = default;

void ISpySprite::Update(float dt)
{
    if (visible && display)
        display->Update(dt);
}

bool ISpySprite::MouseDown(const IPoint& point)
{
    return display && display->MouseDown(point);
}

bool ISpySprite::MouseMove(const IPoint& point)
{
    if (display)
        display->MouseMove(point);
    return false;
}

bool ISpySprite::HitTest(const IPoint& point, bool testOnly)
{
    const bool hit = MouseDown(point);
    if (hit && !testOnly)
        OnHit();
    return hit;
}

void ISpySprite::AcceptMessage(const Message&) {}

void ISpyItem::AcceptMessage(const Message& message)
{
    if (message.is("ItemSetNextShellPos"))
        TryGetFPoint(message.getVariables(), "pos", flightTarget);
}

void ISpyItem::OnHit()
{
    if (state != ToFind)
        return;
    effectPlaying = false;
    particleEffects.KillAll();
    glowing = false;
}
