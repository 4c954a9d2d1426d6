/*
 * Passes mouse presses, releases and moves on to the tutorial, the decoration panel, the tank
 * items and the background. For a press the order matters, because an earlier taker can keep it
 * from the later ones; a release goes to all the items. Items are searched from the end of the
 * list, so the last one gets the first chance. Moves keep the hovered decoration and the last
 * mouse point up to date, and the short methods at the end let other code ask or drive the
 * tutorial.
 */
#include "tank/Tank.h"

#include "aquarium/BaseTankItem.h"
#include "core/messages/Message.h"
#include "decor/DecorationPanel.h"
#include "fish/Fish.h"
#include "fish/FishScriptCalls.h"
#include "gui/Cursor.h"
#include "gui/InputSystemImpl.h"
#include "MM/Manager.h"
#include "state/GameInfo.h"
#include "tank/TankBackground.h"


namespace {

constexpr int kDeleteKey = 46;

bool TakesToolPress(const std::string& tool, const std::string& type)
{
    if (tool == "LandingNetPanel")
        return type == "fish" || type == "plant" || type == "beauty";
    return type == "plant" || type == "beauty";
}

// The knock on the glass sounds softer higher up and pans with x.
void PlayGlassKnock(const IPoint& point)
{
    // The point here carries two numbers and no position: x is the volume, y the pan. The pan is
    // set through the handle, so the sample has to be started first.
    const FPoint sound = Tank::GlassKnockVolumeAndPan(point);
    const int handle = MM::manager.PlaySampleEx("TankClick", false, sound.x, false, 1.0f);
    MM::manager.SetSamplePan(handle, sound.y);
}

bool ShowsHoverCursor(const std::string& type)
{
    return type == "beauty" || type == "plant" || type == "fish";
}

}  // namespace

bool Tank::MouseDown(const IPoint& point)
{
    // A running tutorial decides alone.
    if (tutorial.IsActive())
        return tutorial.AllowsMouseDown(point);
    PressDeveloperButtons(point);
    const std::string tool = gameInfo.getGlobalString("CursorMode", "");
    // The open decoration panel takes presses before the items, but not the landing net's.
    if (tool != "LandingNetPanel" && currentDecorationPanel && currentDecorationPanel->MouseDown(point))
        return true;
    // With one of these tools the press counts as taken even when no item wants it, so neither the
    // script nor the background hears of it.
    if (tool == "LandingNetPanel" || tool == "MoveDecorationPanel") {
        for (auto item = items.rbegin(); item != items.rend(); ++item)
            if (TakesToolPress(tool, (*item)->GetName()) && (*item)->MouseDown(point))
                break;
        return true;
    }
    bool fishHit = false;
    bool otherHit = false;
    // A copy: an item's press may add items (food, bubbles).
    const Items topmostLast = items;
    // The first hit ends the search, so one press reaches one item at most. A fish is only tested
    // for the point and its own MouseDown is not called, yet it still shields whatever comes
    // before it in the list.
    for (auto item = topmostLast.rbegin(); item != topmostLast.rend() && !fishHit && !otherHit; ++item) {
        if ((*item)->GetName() == "fish")
            fishHit = (*item)->ContainsPoint(point);
        else if ((otherHit = (*item)->MouseDown(point)))
            ChooseDeveloperDecoration(*item);
    }
    if (fishHit)
        MM::manager.PlaySample("ClickOnFish", false);
    else if (!otherHit)
        AcceptMessage(Message("Decoration", "RemoveDecorationPanel"));
    const bool deleteHeld = gameInfo.getGlobalBool("devMode", false) && Core::inputSystem.IsKeyDown(kDeleteKey);
    // The script is asked last, only once the cheaper conditions hold. A press on a fish still
    // reaches it, while one taken by another item does not. The knock sounds only if the script
    // answers true.
    if (Core::inputSystem.IsLeftButtonDown() && !otherHit && !deleteHeld && CallLuaPredicate("LeftMouseClick", point))
        PlayGlassKnock(point);
    // The background gets the press only when no item was hit.
    return fishHit || otherHit || (background && background->MouseDown(point));
}

// Any release ends a drag through the water.
void Tank::MouseUp(const IPoint& point)
{
    tutorial.OnMouseUp(point);
    if (background)
        background->MouseUp(point);
    // Indexing reads the size again on each pass, so an item appended by a handler does not break
    // the loop as it could break an iterator.
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i]->MouseUp(point);
        if (Core::cursor && ShowsHoverCursor(items[i]->GetType()) && items[i]->ContainsPoint(point))
            Core::cursor->SetActive();
    }
    rippling = false;
}

void Tank::MouseMove(const IPoint& point)
{
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i]->MouseOver(point);
    if (tutorial.IsActive()) {
        tutorial.AllowsMouseMove(point);
        // Leaving here also keeps lastMousePos as it was, so the first move after the tutorial is
        // compared with the point from before it.
        return;
    }
    if (currentDecorationPanel)
        currentDecorationPanel->MouseMove(point);
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i]->MouseMove(point);
    if (background)
        background->MouseMove(point);
    // The search runs again only when the mouse has really moved. With nothing under the point,
    // hoveredDecoration stays empty.
    if (point != lastMousePos) {
        hoveredDecoration.reset();
        for (auto item = items.rbegin(); item != items.rend(); ++item) {
            const std::string& type = (*item)->GetType();
            if ((type == "plant" || type == "beauty") && (*item)->ContainsPoint(point)) {
                hoveredDecoration = *item;
                break;
            }
        }
    }
    // During this call lastMousePos still holds the previous point, so it must be updated
    // afterwards.
    DragRipples(point);
    lastMousePos = point;
}

// In developer mode a pressed decoration becomes the one the tools edit,
// unless the selected one has unsaved edits.
void Tank::ChooseDeveloperDecoration(const std::shared_ptr<BaseTankItem>& item)
{
    const std::string& type = item->GetType();
    if (!selectedDecorationChanged && gameInfo.getGlobalBool("devMode", false) && (type == "plant" || type == "beauty"))
        SelectDecoration(item);
}

void Tank::LoadTutorial(GUI::Widget* owner)
{
    tutorial.Load(owner);
}

bool Tank::IsClickAllowedByTutorial(const IPoint& point) const
{
    return !tutorial.IsActive() || tutorial.AllowsClick(point);
}

bool Tank::IsHoverAllowedByTutorial(const IPoint& point)
{
    return !tutorial.IsActive() || tutorial.AllowsMouseMove(point);
}

bool Tank::IsInputPassedByTutorial() const
{
    return tutorial.GetCurrentStep().empty() || tutorial.IsInputPassed();
}

std::string Tank::GetTutorialStepName() const
{
    return tutorial.IsActive() ? tutorial.GetCurrentStep() : std::string();
}

void Tank::SkipTutorial()
{
    tutorial.AcceptMessage(Message("RunSkipTutorial"));
}

void Tank::UpdateTutorial(float dt)
{
    tutorial.Update(dt);
    // The tutorial is updated first, so a turtle that it makes busy in this frame already moves in
    // this frame. MakeTutorialTurtle keeps the turtle in its own field and does not add it to the
    // items, hence the separate update.
    if (tutorialTurtle && tutorial.IsTurtleBusy())
        tutorialTurtle->Update(dt);
}
