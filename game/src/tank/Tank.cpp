/*
 * Runs one aquarium around a single list of items. Each Update advances the items, drops the
 * finished ones and refills the views, lets scripts, feeding and schools work on those fresh
 * views, and ends with the picking pass and the ripple capture. Draw shows either the captured
 * scene through the ripple composition or the background and the sorted items directly. The views
 * hold plain pointers to listed items, so code that erases an item between two refills must also
 * take it out of its view.
 */
#include "tank/Tank.h"

#include "aquarium/BaseTankItem.h"
#include "aquarium/TankProjectionScope.h"
#include "aquarium/ThreeD.h"
#include "core/Log.h"
#include "core/math/Random.h"
#include "core/messages/LuaCalls.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "fish/Fish.h"
#include "fish/FishFood.h"
#include "fish/GregariousGroup.h"
#include "gui/InputSystemImpl.h"
#include "render/RenderDeviceInterface.h"
#include "render/Target.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "state/GameTables.h"
#include "state/PlayerInfo.h"
#include "tank/TankBackground.h"
#include "state/TankScreenLink.h"
#include "tank/TankItemDrawOrder.h"
#include "tank/XpStar.h"
#include "widgets/MessageVariables.h"

#include <algorithm>
#include <cmath>

Tank::Tank(bool active) : active(active) {}

Tank::~Tank()
{
    // The script globals are withdrawn while the views they stand for still exist; the items go
    // next, then the ripple targets are handed back.
    WithdrawScriptView();
    Clear();
    PrepareRippleTargets(true);
}

void Tank::RunAnimations(int count)
{
    std::vector<BaseTankItem*> ready;
    for (const auto& item : items)
        if (item->CanRunAnimation())
            ready.push_back(item.get());
    for (; count > 0 && !ready.empty(); --count) {
        // With four candidates a draw of 0.6 picks index 2; the min keeps a draw of 1 from giving
        // 4. Erasing the chosen entry below means no item is picked twice, and a count above the
        // number of candidates animates each of them once.
        const std::size_t index = std::min(ready.size() - 1, std::size_t(Core::RandUnit() * float(ready.size())));
        ready[index]->RunAnimation();
        ready.erase(ready.begin() + std::ptrdiff_t(index));
    }
}

void Tank::Clear()
{
    // The views go first because they point at items that the next line may destroy.
    ClearViews();
    items.clear();
    keptRecords.clear();
    floorGrid = {};
    gregariousGroups.clear();
    hoveredDecoration.reset();
}

void Tank::ClearViews()
{
    freeFood.clear();
    fishes.clear();
    foodPieces.clear();
    decorations.clear();
    xpStars.clear();
    tankCoins.clear();
}

void Tank::AddItem(const std::shared_ptr<BaseTankItem>& item)
{
    // The loops over the list call its entries without a null check, so a null must never get in.
    if (!item)
        return;
    item->SetFogFromBackground(backgroundName);
    items.push_back(item);
}

std::shared_ptr<GregariousGroup> Tank::GroupForKind(int kindIndex)
{
    // A new kind gets an empty slot here, and the reference lets the new school fill it. Later
    // calls for that kind return the same school until Clear.
    auto& group = gregariousGroups[kindIndex];
    if (!group)
        group = std::make_shared<GregariousGroup>(kindIndex);
    return group;
}

// Serves both the screen and the capture: with capturing set it passes over the composition, which
// needs a finished capture, sizes the background for the ripple target and leaves the ripple
// effects out.
void Tank::Draw()
{
    // Without its targets the composition draws nothing: the scene is then
    // drawn plainly, without the water's bending.
    if (rippleShader && !capturing && sceneCaptured && Render::device && DrawRippleComposition())
        return;
    if (background && Render::device) {
        // The background is laid out on the 1024 x 768 design screen, which
        // fills the ripple target while the scene is captured.
        const bool intoTarget = capturing && rippleTarget;
        const float width = float(intoTarget ? rippleTarget->width : Render::device->GetWidth());
        const float height = float(intoTarget ? rippleTarget->height : Render::device->GetHeight());
        Render::device->PushMatrix();
        // On a 1920 x 1080 screen the factors are 1.875 and 1.40625: the background is stretched
        // to fill the screen and does not keep its 4 : 3 shape.
        Render::device->Scale(width / 1024.0f, height / 768.0f, 1.0f);
        background->Draw();
        Render::device->PopMatrix();
    }
    DrawItems();
    if (!capturing)
        rippleEffects.Draw();
}

void Tank::DrawItems()
{
    // This reorders the list itself, so an index into it must not be kept across a draw.
    SortTankItemsForDrawing(items);
    {
        TankProjectionScope projection(gameInfo.GetThreeD(), true);
        DrawTankItemsInPasses(items);
        DrawFishPointPreview();
    }
    DrawFishPointNumbers();
}

void Tank::DrawOverlay()
{
    tutorial.Draw();
    // The guide fish gets its own projection and the three passes in the order model, overlay, top
    // overlay, so it lies above the tutorial drawn just before.
    if (tutorialTurtle && tutorial.IsTurtleBusy()) {
        TankProjectionScope projection(gameInfo.GetThreeD(), true);
        tutorialTurtle->Draw();
        tutorialTurtle->DrawOverlay();
        tutorialTurtle->DrawTopOverlay();
    }
    DrawDeveloperOverlay();
}

void Tank::Update(float dt)
{
    UpdateTutorial(dt);
    UpdateBoughtBackground(dt);
    UpdateBoughtTank(dt);
    // This has to stand before UpdateItems: cleared afterwards, the flag would lose whatever the
    // stars set during their update.
    XpStar::ClearFlyingFlag();
    if (background)
        background->Update(dt);
    UpdateItems(dt);
    // Sorting after the updates lets food or a fish added in this frame take part in the
    // behaviours below, and keeps finished items out of them and out of the picking pass.
    SortOutItems();
    OfferDraggedDecorationToDesign();
    if (!readOnly)
        RunBehaviours(dt);
    PickItemUnderMouse();
    RunDeveloperKeys(dt);
    CaptureForRipples();
}

void Tank::UpdateItems(float dt)
{
    // Indexes, not iterators: an item's update may add items (bubbles, food).
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The copied pointer keeps the item alive during its own update; a reference into the list
        // would dangle if that update made the list grow. The loop reads the size anew, so items
        // added on the way are updated in the same frame.
        const std::shared_ptr<BaseTankItem> item = items[i];
        item->Update(dt);
        if (active)
            item->UpdateIdleAnimation(dt);
    }
}

void Tank::SortOutItems()
{
    ClearViews();
    // -1 stands for no decoration. OfferDraggedDecorationToDesign runs after this, so it can name
    // one again in the same frame.
    gameInfo.SetDecorationIdForDesignPanel(-1);
    bool savedItemLeft = false;
    std::size_t i = 0;
    while (i < items.size()) {
        if (items[i]->IsFinished()) {
            // RemoveItem stands left of the "or", so it still runs when savedItemLeft is already
            // true. The index stays where it is because the erase moves the next item into this
            // place.
            savedItemLeft = RemoveItem(i) || savedItemLeft;
            continue;
        }
        AddToView(items[i]);
        ++i;
    }
    // One save covers every fish and decoration that left this frame.
    if (savedItemLeft)
        AcceptMessage(Message("SaveTankInfo", "no_turn"));
}

bool Tank::RemoveItem(std::size_t index)
{
    const std::string& type = items[index]->GetType();
    // Both flags are worked out before the erase, since the type may refer into an item that the
    // erase destroys.
    const bool fish = type == "fish";
    const bool saved = fish || type == "beauty" || type == "plant";
    if (fish)
        ChangePlayerFishCount(-1);
    // Without this the shared pointer would keep the removed decoration alive and go on sending it
    // the wheel.
    if (hoveredDecoration == items[index])
        hoveredDecoration.reset();
    items.erase(items.begin() + std::ptrdiff_t(index));
    return saved;
}

void Tank::AddToView(const std::shared_ptr<BaseTankItem>& item)
{
    const std::string& type = item->GetType();
    if (type == "fish") {
        if (auto* fish = dynamic_cast<Fish*>(item.get()))
            fishes.push_back(fish);
    } else if (type == "foodPiece") {
        foodPieces.push_back(item.get());
        auto food = std::dynamic_pointer_cast<FoodPiece>(item);
        // Asking for no particular fish lets through only food open to any of them; other pieces
        // stand in foodPieces alone. freeFood shares ownership, so its pieces live at least until
        // the next refill.
        if (food && food->CanBeEatenBy(FoodPiece::kNoFish))
            freeFood.push_back(std::move(food));
    } else if (type == "plant" || type == "beauty") {
        decorations.push_back(item.get());
    } else if (type == "xpStar") {
        xpStars.push_back(item.get());
    } else if (type == "tankCoin") {
        tankCoins.push_back(item.get());
    }
}

void Tank::RunBehaviours(float dt)
{
    RefreshScriptView();
    CallLuaFunctionWithFloat("UpdateBehaviour", dt);
    // The answer is also false when the tank has no fish, so the food cursor can be put away then
    // too.
    if (!FeedHungryFish())
        PutFoodBasketAway();
    for (const auto& entry : gregariousGroups)
        entry.second->Update(dt, items);
}

bool Tank::FeedHungryFish()
{
    bool hungry = false;
    for (Fish* fish : fishes) {
        if (!fish->WantsFood())
            continue;
        // Set before the food is looked for, so a fish that waits without any food still keeps the
        // food cursor out.
        hungry = true;
        if (freeFood.empty())
            continue;
        const std::size_t index = std::min(freeFood.size() - 1, std::size_t(Core::RandUnit() * float(freeFood.size())));
        // The piece stays in freeFood after it is offered, so two hungry fish may be offered the
        // same one in a single frame.
        fish->TryStartFeeding(freeFood[index], freeFood[index]->GetPosition());
    }
    return hungry;
}

void Tank::PutFoodBasketAway()
{
    // When the cursor is already "CursorPanel" this returns without setting the flag, so a food
    // cursor taken up later is still put away once.
    if (!gameInfo.TutorialWasShow("FeedFish") || gameInfo.getLocalBool("FoodBasketThrowed", false) ||
        gameInfo.getGlobalString("CursorMode", "") == "CursorPanel")
        return;
    gameInfo.setLocalBool("FoodBasketThrowed", true);
    Message cursor("SetCursorMode", "CursorPanel");
    cursor.getVariables().setInt("drawPriority", 0);
    SendToTankScreen(cursor);
}

void Tank::AddFood(const VariableSet& variables)
{
    FPoint point;
    IPoint scriptPoint;  // scripts have no FPoint variables
    std::string textureId;
    int satietyGiven = 0;
    // A point of floats is tried first, then one of whole numbers. The comma expression copies the
    // script's point and then yields true, so a successful conversion counts as read.
    const bool pointRead = TryGetFPoint(variables, "appearancePoint", point) ||
                           (TryGetPoint(variables, "appearancePoint", scriptPoint) &&
                            (point = FPoint(float(scriptPoint.x), float(scriptPoint.y)), true));
    if (!pointRead || !TryGetString(variables, "textureId", textureId) ||
        !TryGetInt(variables, "satietyGiven", satietyGiven)) {
        Core::LogError("Tank: \"AddFood\" lacks a variable or has one of another kind; no food");
        return;
    }
    AddItem(std::make_shared<FoodPiece>(point, textureId, satietyGiven, "foodPiece", backgroundName));
}

void Tank::TurnFood()
{
    int total = 0;
    // The pieces are used up even when there is no fish to receive their satiety.
    for (BaseTankItem* item : foodPieces)
        if (auto* food = dynamic_cast<FoodPiece*>(item))
            total += food->Consume();
    ShareFoodAmongFish(total);
}

void Tank::ShareFoodAmongFish(int total)
{
    // Leaving here also keeps the share below from being a division by zero.
    if (fishes.empty())
        return;
    const float share = float(total) / float(fishes.size());
    float rest = float(total);
    for (Fish* fish : fishes) {
        if (rest <= 0.0f)
            return;
        int amount = int(rest);
        // With 100 for four fish the share is 25 and the spread 4, so a fish is offered about 21
        // to 29. Once the rest is no more than a share, the next fish is offered all of it; a lone
        // fish is therefore offered the whole total.
        if (rest > share) {
            const int spread = int(std::lround(share * 0.15f));
            const int offset = int(Core::RandUnit() * float(2 * spread)) - spread;
            amount = std::clamp(int(share + float(offset)), 0, 100);
        }
        // The rest falls by what AddSatiety answers, not by the amount offered, so whatever that
        // leaves over goes on to the fish behind.
        rest -= fish->AddSatiety(amount);
    }
}

void Tank::PickItemUnderMouse()
{
    const IPoint mouse = Core::inputSystem.GetMousePos();
    if (!Render::device || (pointerCover && pointerCover(mouse))) {
        // The id is reset, not left alone, or the item picked in an earlier frame would still
        // count as being under the mouse.
        BaseTankItem::SetPickedId(BaseTankItem::kNoPickedId);
        return;
    }
    Render::device->BeginPickTarget();
    {
        TankProjectionScope projection(gameInfo.GetThreeD(), false);
        for (const auto& item : items)
            item->DrawForPicking(mouse);
    }
    // The pixel is read only after every item has drawn itself into the pick target; its value
    // becomes the id of the item under the mouse.
    BaseTankItem::SetPickedId(Render::device->ReadPickPixel(mouse));
}

void Tank::MouseWheel(int steps)
{
    if (hoveredDecoration)
        hoveredDecoration->MouseWheel(steps);
    if (!gameInfo.getGlobalBool("devMode", false))
        return;
    // Only the first held key counts, in the order F, Z, Q, W.
    if (Core::inputSystem.IsKeyDown('F')) {
        if (steps > 0)
            AddDeveloperFish();
        else if (steps < 0)
            RemoveDeveloperFish(-steps);
    } else if (Core::inputSystem.IsKeyDown('Z')) {
        const float size = gameInfo.getGlobalFloat("DecorationSizeCoefficient", 0.0f);
        // Steps multiply: 2 steps give a factor of 1.1025, and 2 steps back undo it. A coefficient
        // of 0 stays 0.
        gameInfo.setGlobalFloat("DecorationSizeCoefficient", size * std::pow(1.05f, float(steps)));
    } else if (Core::inputSystem.IsKeyDown('Q')) {
        TankView().Setup(10.0f * float(steps), 0.0f);  // the near plane
    } else if (Core::inputSystem.IsKeyDown('W')) {
        TankView().Setup(0.0f, 10.0f * float(steps));  // the far plane
    }
}

void Tank::AddDeveloperFish()
{
    // The mark is taken from every fish first, so the new one below is the only fish to carry it.
    for (const auto& item : items)
        if (auto* fish = dynamic_cast<Fish*>(item.get()))
            fish->SetLastBuy(false);
    // Kind 0 is read below, so the fish table must hold at least one entry.
    if (gameInfo.GetFishDescriptionsCount() == 0) {
        Core::LogError("Tank: no fish kinds, no developer fish");
        return;
    }
    FishCreateInfo info;
    info.kindIndex = 0;
    info.appearing = true;
    // The fish starts anywhere across the 1024 units of width, at y 1000, beyond the 768 of the
    // design screen, and at a depth between -100 and -300.
    info.position = math::Vector3(Core::RandUnit() * 1024.0f, 1000.0f, -100.0f - 200.0f * Core::RandUnit());
    info.gender = "male";
    info.name = "VK_UP_fish0";
    info.backgroundName = backgroundName;
    if (gameInfo.GetFishDescription(0).gregarious)
        info.group = GroupForKind(0);
    std::shared_ptr<Fish> fish = Fish::Create(info);
    if (!fish)
        return;
    items.push_back(fish);
    ChangePlayerFishCount(+1);
    fish->SetLastBuy(true);
    // The views are refilled only by the next Update, so the fish is entered by hand to be seen
    // until then.
    fishes.push_back(fish.get());
    fish->SetBehaviour("BEHAVIOUR_APPEARANCE", VariableSet());
}

void Tank::RemoveDeveloperFish(int count)
{
    for (; count > 0; --count) {
        auto fish = std::find_if(items.begin(), items.end(), [](const auto& item) { return item->GetType() == "fish"; });
        if (fish == items.end())
            return;
        // The view's pointer goes before the fish does; the other way round, fishes would hold a
        // dangling pointer until the next refill.
        fishes.erase(std::remove(fishes.begin(), fishes.end(), fish->get()), fishes.end());
        items.erase(fish);
        ChangePlayerFishCount(-1);
    }
}

void Tank::ChangePlayerFishCount(int delta)
{
    if (readOnly || detached)
        return;
    // Without an active player the change is dropped silently.
    if (auto player = gameInfo.GetActivePlayerInfo())
        player->GetCurrentTankInfo().fishCount += delta;
}

bool Tank::ContainsPoint(const IPoint& point)
{
    return std::any_of(items.begin(), items.end(), [&](const auto& item) { return item->ContainsPoint(point); });
}

int Tank::GetCursorState(const IPoint& point)
{
    int kind = 0;
    for (const auto& item : items)
        kind = std::max(kind, item->GetCursorState(point));
    return kind;
}
