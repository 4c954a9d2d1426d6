/*
 * Feeds mouse and wheel input and the passing of time to the parts of one bookmark. While its
 * popup is not hidden, the popup takes presses and moves in place of the list, tiles and category
 * buttons; an inactive bookmark leaves only its tab button responsive. Tiles, categories and the
 * popup work in coordinates relative to the bookmark, so points go through Relative first, whereas
 * the list and the tab button take screen points. Update moves the list before the tiles, which
 * take their scroll offset from it, and for "Tank" it also matches the number of tiles to the
 * player's tanks.
 */
#include "store/Bookmark.h"

#include "common/XmlFile.h"
#include "core/messages/Message.h"
#include "gui/InputSystemImpl.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "store/BuyPopup.h"
#include "store/ContentButton.h"
#include "store/StoreFishBody.h"
#include "widgets/PeriodicEvent.h"
#include "widgets/Price.h"
#include "widgets/SmoothScrollableList.h"
#include "widgets/Tooltip.h"
#include "widgets/UsualButton.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kFishSizeKey = 75;       // K
constexpr float kFishSizeStep = 1.1f;  // the size factor of one wheel step
// How long the fish keep watching the cursor after a fast move.
constexpr float kFishGazeSeconds = 3.0f;
const IPoint kCategoryTooltipLift(0, 28);

// The kinds for which Update runs the two idle timers. Both timers must exist for these names, as
// they are used there without a null test.
bool StoreKindHasFish(const std::string& kind)
{
    return kind == "Fish" || kind == "Plant" || kind == "Beauty";
}

}  // namespace

bool Bookmark::MouseDown(const IPoint& point)
{
    // The tab button gets the press, but the answer is false even when it was hit.
    if (!active) {
        tabButton->MouseDown(point);
        return false;
    }
    if (!IsPopupHidden())
        return buyPopup->MouseDown(Relative(point));
    // The tiles get the press even if the list took it, and each visible one is told, with no stop
    // at the first taker.
    bool taken = list->MouseDown(point);
    if (list->IsInClippingRect(point))
        for (int index : VisibleItems())
            if (contents[std::size_t(index)]->MouseDown(Relative(point), name))
                taken = true;
    // Category buttons come last: they hear of a press only when neither the list nor a tile
    // wanted it, and the first to accept ends the search.
    if (!taken)
        for (const Category& category : categories)
            if (category.button->MouseDown(Relative(point)))
                return true;
    return taken;
}

void Bookmark::MouseMove(const IPoint& point)
{
    tabButton->MouseMove(point);
    if (!active)
        return;
    if (!IsPopupHidden()) {
        buyPopup->MouseMove(Relative(point));
        return;
    }
    // Passed to the tiles rather than used to skip them, so a tile also hears of a pointer that
    // has left the list.
    const bool inList = list->IsInClippingRect(point);
    for (int index : VisibleItems()) {
        ContentButton& content = *contents[std::size_t(index)];
        if (content.MouseMove(Relative(point), name, inList))
            content.ExciteFish(fishGazePoint, list->GetClippingRect());
    }
    list->MouseMove(point);
    for (const Category& category : categories)
        category.button->MouseMove(Relative(point));
    // Distance is measured between two successive moves, so it stands for speed. A fast one makes
    // all fish watch the cursor, including those scrolled out of view.
    if (name == "Fish" && std::hypot(float(point.x - lastMousePos.x), float(point.y - lastMousePos.y)) >= fastMoveDistance)
        for (const std::shared_ptr<ContentButton>& content : contents)
            content->cursorGazeTime = kFishGazeSeconds;
    lastMousePos = point;
}

bool Bookmark::FishSizeKeyHeld()
{
    // Shared by the wheel and by Draw, which shows the size labels under the same condition.
    // Without "devMode" the key does nothing.
    return gameInfo.getGlobalBool("devMode", false) && Core::inputSystem.IsKeyDown(kFishSizeKey);
}

// With the buy popup hidden the wheel scrolls the list; with the developer's
// key held it first resizes the Fish bookmark's fish by a tenth a step.
void Bookmark::MouseWheel(int steps)
{
    if (!active || !IsPopupHidden())
        return;
    if (name == "Fish" && FishSizeKeyHeld()) {
        // Steps multiply, so turning back undoes a change: 2 steps give 1.21, and 2 steps the
        // other way give 1 / 1.21.
        const float factor = std::pow(kFishSizeStep, float(steps));
        for (const auto& content : contents)
            if (content->fish)
                content->fish->MultiplySize(factor);
    }
    list->MouseWheel(steps);
}

// The highest state among the parts under the pointer wins. A visible popup hides the list, tiles
// and categories from the search but not the tab button.
int Bookmark::GetCursorState(const IPoint& point)
{
    int state = tabButton->GetCursorState(point);
    if (!active)
        return state;
    if (!IsPopupHidden())
        return std::max(state, buyPopup->GetCursorState(Relative(point)));
    state = std::max(state, list->GetCursorState(point));
    for (int index : VisibleItems())
        state = std::max(state, contents[std::size_t(index)]->button->GetCursorState(Relative(point)));
    for (const Category& category : categories)
        state = std::max(state, category.button->GetCursorState(Relative(point)));
    return state;
}

void Bookmark::Update(float dt, const math::Matrix4& worldMatrix, bool clickAllowed)
{
    // Kept from before the popup's own update. If the popup finishes closing in this frame,
    // tooltips and price positions still treat it as open until the next one.
    const bool popupWasHidden = IsPopupHidden();
    if (!popupWasHidden) {
        // An appearing popup changes under a resting pointer, so it is given the pointer's place
        // each frame without waiting for a real move.
        if (buyPopup->state == BuyPopup::kAppearing)
            buyPopup->MouseMove(Relative(Core::inputSystem.GetMousePos()));
        buyPopup->Update(dt);
    }
    list->SetHideControls(buyPopup && buyPopup->IsAppearingOrShown());
    elapsedTime += dt;
    tabButton->SetOffset(position);
    tabButton->Update(dt);
    list->Update(dt, position);
    const IPoint mouse = Core::inputSystem.GetMousePos();
    const IPoint pointer = Relative(mouse);
    const IRect clip = list->GetClippingRect();
    const bool inClip = list->IsInClippingRect(mouse);
    // A tile gliding under a resting pointer reacts as to a move onto it.
    if (list->IsScrolling() && inClip)
        for (int index : VisibleItems())
            if (contents[std::size_t(index)]->MouseMove(pointer, name, inClip))
                contents[std::size_t(index)]->ExciteFish(fishGazePoint, clip);
    fishGazePoint = math::Vector3(float(clip.x), float(clip.y), 0.0f).Transform(worldMatrix);

    bool resetIdleTimers = false;
    bool lookAtCursor = false;
    // The timers run even while the bookmark is inactive; only their results go unused then.
    if (StoreKindHasFish(name)) {
        resetIdleTimers = shortIdleEvent->Update(dt) > 0;
        lookAtCursor = longIdleEvent->Update(dt) > 0;
    }
    if (active) {
        const float p = list->GetPosition();
        const FPoint shift = list->GetShift();
        // The list's position counts rows, so the tiles move against it by that many shifts. A
        // shift of (0, 120) at position 1.5 gives (0, -180).
        const FPoint scrollOffset(-shift.x * p, -shift.y * p);
        for (int index : VisibleItems()) {
            ContentButton& content = *contents[std::size_t(index)];
            // An empty filter lets every category show tooltips; otherwise only tiles of the
            // chosen one may.
            const bool tooltipAllowed = inClip && popupWasHidden &&
                                        (categoryFilter.empty() || content.category == categoryFilter);
            content.Update(dt, fishGazePoint, worldMatrix, scrollOffset, clip, shift.x, resetIdleTimers, lookAtCursor,
                           true, name, tooltipAllowed, pointer);
            if (popupWasHidden)
                content.price->SetTransition(0.0f);
        }
    }
    if (name == "Tank")
        UpdateTankCount();
    ShowTooltips(clickAllowed);
    for (const Category& category : categories)
        category.button->Update(dt);
}

// The Tank list follows the player's tank list, one tile a frame; a new
// tile takes its price layout from the store file read again.
void Bookmark::UpdateTankCount()
{
    const std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
    // No active player counts as no tanks, so the tiles then go away one by one.
    const int tanks = player ? int(player->tanks.size()) : 0;
    const int tiles = int(contents.size());
    // The new tile's index is the old count, which appends it at the end. If the file cannot be
    // read, the tile is still added, with a null price layout.
    if (tiles < tanks) {
        const std::shared_ptr<XmlFile> file = XmlFile::Open(gameInfo.getGlobalString("StoreFilename", ""));
        const rapidxml::xml_node<char>* root = file ? file->GetRoot() : nullptr;
        const rapidxml::xml_node<char>* common = root ? root->first_node("common") : nullptr;
        AddTankContent(tiles, common ? common->first_node("price") : nullptr);
    } else if (tiles > tanks) {
        contents.pop_back();
    } else {
        return;
    }
    // The list counts rows of two, rounded up, so 7 tiles make 4 rows. Equal counts return above
    // and leave the list untouched.
    list->SetItemCount((int(contents.size()) + 1) / 2);
}

void Bookmark::ShowTooltips(bool clickAllowed)
{
    Tooltip* tooltip = Tooltip::Global();
    if (!tooltip || !clickAllowed)
        return;
    const IPoint mouse = Core::inputSystem.GetMousePos();
    // Tested for inactive bookmarks too, so a tab can explain itself before it is opened.
    if (tabButton->HitTest(mouse)) {
        tooltip->ShowById("StoreBookmark" + name, "StoreBookmarkTooltip" + name, 0.0f);
        tooltip->KeepVisible();
    }
    for (const Category& category : categories) {
        if (!category.button->HitTest(Relative(mouse)))
            continue;
        // The button's place is relative to the bookmark and the tooltip wants a screen point, so
        // the offset is added back: (100, 50) + (30, 10) + (0, 28) = (130, 88).
        const IPoint anchor = position.ToIPoint() + category.button->GetPosition().ToIPoint() + kCategoryTooltipLift;
        tooltip->ShowText(category.tooltip, anchor, 3, 0.25f, std::string(), IPoint(0, 0), 1.0f);
        tooltip->KeepVisible();
    }
}
