/*
 * Keeps the state of one tile in a store list: it builds the price label, badge and preview
 * timers, then answers frames and mouse events. Update advances the clocks, moves the button to
 * the scroll offset, animates the preview, refreshes the free or tank state, and only then tests
 * for a tooltip. Rank, purchases and free flags belong to gameInfo and the active player, so the
 * query methods read them anew on each call. MouseDown starts the lock shake and the owned tick by
 * setting their times to 0, and Update counts them on. The kind is not stored; callers pass it in.
 */
#include "store/ContentButton.h"

#include "decor/BeautyMover.h"
#include "gui/ButtonFace.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "store/StoreFishBody.h"
#include "widgets/GameUtilities.h"
#include "widgets/PeriodicEvent.h"
#include "widgets/Price.h"
#include "widgets/TextPrinter.h"
#include "widgets/Tooltip.h"
#include "widgets/UsualButton.h"

#include <cstdlib>
#include <utility>

namespace {

constexpr float kContentIdlePeriodMin = 8.0f;  // seconds between idle blinks, fin plays, glances
constexpr float kContentIdlePeriodMax = 10.0f;
constexpr float kContentSwayRestPeriod = 999.0f;
constexpr float kContentDartPeriodMin = 4.0f;
constexpr float kContentDartPeriodMax = 6.0f;
constexpr float kContentFishGlide = 0.33f;  // seconds of the fog and size glides

int StoreContentRank()
{
    return gameInfo.getLocalInt("Rank", 0);
}

// Each call draws its own random number, giving a last argument from 5 to 10 (a draw of 0.5 gives
// 7.5), so the blink, fin and glance timers of a tile do not share one value.
std::shared_ptr<PeriodicEvent> StoreIdleTimer()
{
    return std::make_shared<PeriodicEvent>(kContentIdlePeriodMin, kContentIdlePeriodMax,
                                           5.0f + 5.0f * RandomFloat(0.0f, 1.0f));
}

std::shared_ptr<SmoothChangable<float>> StoreFishGlide(float initial, float duration, float share)
{
    return std::make_shared<SmoothChangable<float>>(initial, duration, share, share, false);
}

}  // namespace

// Several parameters hide members of the same name. In the body, button and preview mean the
// parameters already emptied by std::move, so the members must be reached through this.
Bookmark::ContentButton::ContentButton(const rapidxml::xml_node<char>* priceLayout,
                                       std::shared_ptr<UsualButton> button, int coinPrice,
                                       const std::string& freeBanner, int shellPrice, int minRank,
                                       Render::Texture* icon, const std::string& name,
                                       const std::string& tooltipTextId, std::shared_ptr<BeautyMover> preview,
                                       float previewScale, const IPoint& previewHalfSize, float hoverScale)
    : freeBanner(freeBanner), hoverScale(hoverScale), button(std::move(button)), coinPrice(coinPrice),
      minRank(minRank), shellPrice(shellPrice), name(name), tooltipTextId(tooltipTextId), icon(icon),
      preview(std::move(preview)), previewScale(previewScale), previewHalfSize(previewHalfSize)
{
    // The fish preview's timers and glides, in the order they draw their random numbers.
    blinkTimer = StoreIdleTimer();
    finsTimer = StoreIdleTimer();
    glanceTimer = StoreIdleTimer();
    swayTimer = std::make_shared<PeriodicEvent>(kContentSwayRestPeriod);
    swayDirection = std::make_shared<SmoothChangable<math::Vector3>>(
        math::Vector3(0.0f, -0.2f - 0.2f * RandomFloat(0.0f, 1.0f), -0.8f), 2.0f, 0.5f, 0.5f, false);
    dartPhase = StoreFishGlide(0.0f, 0.5f, 0.25f);
    dartTimer = std::make_shared<PeriodicEvent>(kContentDartPeriodMin, kContentDartPeriodMax, 0.0f);
    fogAlpha = StoreFishGlide(0.2f, kContentFishGlide, 0.5f);
    fishSize = StoreFishGlide(0.9f, kContentFishGlide, 0.5f);
    excitement = StoreFishGlide(0.0f, 1.0f, 0.5f);

    // Reads the members freeBanner and name, which the initializer list has already set.
    freePending = FreeCopyPending();
    // A pending free copy outranks the shell price: with 5 shells and 200 coins the label is built
    // from 5, but from 200 and marked free while the copy is pending.
    if (shellPrice > 0 && !freePending) {
        price = std::make_shared<Price>(priceLayout, shellPrice);
    } else {
        price = std::make_shared<Price>(priceLayout, coinPrice);
        price->SetFree(freePending);
    }
    collectorsBadge = std::make_shared<GUI::ButtonFace>(Shared().collectorsNormal);
}

Bookmark::ContentButton::~ContentButton() = default;

bool Bookmark::ContentButton::FreeCopyPending() const
{
    // The flag is kept per item name, so tiles with equal names share it. An empty banner means
    // the item has no free copy at all.
    return !freeBanner.empty() && !gameInfo.getLocalBool("FreeItemIsGet" + name, false);
}

bool Bookmark::ContentButton::IsLocked() const
{
    // A rank equal to minRank is enough, and a minRank of -1 does not lock even at the default
    // rank 0.
    return StoreContentRank() < minRank;
}

bool Bookmark::ContentButton::IsTankBought() const
{
    const std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
    // Tank names are numbers counted from 1: "3" is index 2. Text that is not a number gives -1
    // and so counts as not bought. The kind is not tested here, so callers check it first.
    const int i = std::atoi(name.c_str()) - 1;
    return player && i >= 0 && i < int(player->tanks.size()) && player->tanks[std::size_t(i)].bought;
}

bool Bookmark::ContentButton::IsOwnedBackground(const std::string& kind) const
{
    const std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
    return kind == "Background" && player && player->IsBackgroundBought(name);
}

void Bookmark::ContentButton::Update(float dt, const math::Vector3& listOrigin3D, const math::Matrix4& worldMatrix,
                                     const FPoint& scrollOffset, const IRect& clipRect, float itemWidth,
                                     bool resetIdleTimers, bool lookAtCursor, bool animate, const std::string& kind,
                                     bool tooltipAllowed, const IPoint& pointer)
{
    animationTime += dt;
    collectorsBadge->Update(dt);
    price->Update(dt);
    // A negative time means the tick is idle and must not be counted up; the shake's time below
    // runs on all the time.
    if (ownedTickTime >= 0.0f)
        ownedTickTime += dt;
    // Each frame with lookAtCursor renews the full 3 seconds, so the gaze time starts to run out
    // only after the last such frame.
    if (lookAtCursor)
        cursorGazeTime = 3.0f;

    const bool locked = IsLocked();

    lockShakeTime += dt;
    button->Update(dt);
    position = scrollOffset;
    // The offset must be set before the tooltip's hit test below, which would otherwise use the
    // previous frame's scroll position.
    button->SetOffset(position);

    if (animate) {
        // A locked decoration stands still, whereas a locked fish is still updated and told that
        // it is locked.
        if (preview && !locked)
            preview->UpdatePanel(dt);
        if (fish)
            UpdateFish(dt, listOrigin3D, worldMatrix, clipRect, itemWidth, resetIdleTimers, lookAtCursor, locked);
    }
    RefreshState(kind);
    if (tooltipAllowed && kind != "Tank" && button->HitTest(pointer))
        ShowTooltip(kind);
}

void Bookmark::ContentButton::RefreshState(const std::string& kind)
{
    if (kind == "Tank") {
        RefreshTank();
        return;
    }
    if ((kind == "Plant" || kind == "Beauty") && !freeBanner.empty()) {
        const bool pending = FreeCopyPending();
        // The flag can change after the tile was built. Buy does nothing while freePending is set,
        // so this refresh is what lets the item be bought for money; the label is touched only on
        // a change.
        if (pending != freePending) {
            freePending = pending;
            price->SetFree(freePending);
        }
    }
}

void Bookmark::ContentButton::RefreshTank()
{
    const int i = std::atoi(name.c_str()) - 1;
    coinPrice = gameInfo.GetTankPrice(i);
    if (IsTankBought()) {
        // A bought tank without a positive price gets -1, so its tile is not locked by rank.
        minRank = coinPrice > 0 ? gameInfo.GetTankRequiredRank(i) : -1;
    } else {
        minRank = gameInfo.GetTankRequiredRank(i);
        const std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
        // BuyTank refuses a tank number beyond the player's list, so a record is requested once
        // the rank suffices: tile "4" has index 3 and asks for one while the list holds 3. minRank
        // must be refreshed before this comparison.
        if (player && i >= int(player->tanks.size()) && StoreContentRank() >= minRank)
            player->AddTankInfo();
    }
    price->SetPrice(coinPrice);
}

void Bookmark::ContentButton::ShowTooltip(const std::string& kind)
{
    Tooltip* tooltip = Tooltip::Global();
    if (!tooltip)
        return;
    // A fish's text is found by species, such as "SpeciesFish_7", other kinds by the id given to
    // the constructor.
    const std::string textId = kind == "Fish" ? "SpeciesFish_" + std::to_string(speciesId) : tooltipTextId;
    const IPoint anchor = button->GetPosition().ToIPoint() + (kind == "Background" ? IPoint(145, 230) : IPoint(145, 254));
    tooltip->ShowText(textId, anchor, 3, 0.05f, "Store", IPoint(-28, -24), 0.75f);
    // Update comes here on every frame the pointer rests on the tile, so the request is renewed
    // each time.
    tooltip->KeepVisible();
}

void Bookmark::ContentButton::ShowBadge(bool wasOver)
{
    collectorsBadge->SetImage(wasOver ? Shared().collectorsActive : Shared().collectorsNormal);
}

bool Bookmark::ContentButton::MouseMove(const IPoint& point, const std::string& kind, bool pointerInList)
{
    // Taken before the button handles the move, which may change its state; leaving can only be
    // noticed by comparing with this earlier value.
    const bool wasOver = button->GetState() == 1;
    // A tile the pointer was over still gets the move after the pointer has left the list, so that
    // it can stop its coins and calm its fish.
    if (!pointerInList && !wasOver) {
        price->StopCoins();
        ShowBadge(false);
        return false;
    }
    button->MouseMove(point);
    if (button->HitTest(point)) {
        price->StartCoins();
        ShowBadge(wasOver);
        return kind == "Fish";
    }
    if (wasOver) {
        price->StopCoins();
        if (kind == "Fish")
            CalmFish();
    }
    ShowBadge(wasOver);
    return false;
}

bool Bookmark::ContentButton::MouseDown(const IPoint& point, const std::string& kind)
{
    if (button->MouseDown(point))
        return true;
    // Only an inactive button under the pointer goes on to the refusal effects; the result stays
    // false because no press was taken.
    if (!button->IsInactive() || !button->HitTest(point))
        return false;
    const bool ownedBackground = IsOwnedBackground(kind);
    if (Shared().playSample)
        Shared().playSample(ownedBackground ? "ButtonDown" : "LockClickStore");
    // The shake restarts only after more than a second, so quick clicks do not cut it short.
    // lockShakeTime starts at 1, and the first Update with a positive dt makes a shake possible.
    if (IsLocked() && lockShakeTime > 1.0f) {
        // Setting the time to 0 is the whole start signal.
        lockShakeTime = 0.0f;
    } else if (ownedTickTime >= Shared().tickDuration || ownedTickTime < 0.0f) {
        if (ownedBackground || (kind == "Tank" && IsTankBought()))
            ownedTickTime = 0.0f;
    }
    return false;
}
