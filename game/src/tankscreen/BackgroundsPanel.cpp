/*
 * Runs the panel for choosing the tank's background: a scrolling list of buttons and a row of
 * upgrade panels for the background in use. Load builds both and must come first, since the other
 * methods use the list and the close button unchecked. Clicks come back as messages: a button's
 * "up" reaches AcceptMessage, and ChooseBackground then either switches the background or opens
 * the store. A switch takes several frames: upgradeSwitching stays set while the old upgrade
 * panels leave, then Update rebuilds the row. RefreshListButtons reads ownership and rank again
 * when a message says they may have changed.
 */
#include "tankscreen/BackgroundsPanel.h"

#include "MM/Manager.h"
#include "common/XmlFile.h"
#include "core/Log.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/math/Vector3.h"
#include "core/xml/XmlReaders.h"
#include "gui/InputSystemImpl.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "state/Achievement.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "state/TankScreenLink.h"
#include "tankscreen/BackgroundsListButton.h"
#include "tankscreen/PanelPictures.h"
#include "widgets/SmoothScrollableList.h"
#include "widgets/UsualButton.h"

#include <algorithm>

namespace {

constexpr char kBackgroundsPanelFile[] = "CommonDescriptions.xml";
constexpr char kBackgroundsUpgradeElement[] = "tankBackgroundUpgradePanel";
constexpr char kListButtonPrefix[] = "ListButton";
constexpr float kUpgradePanelAppearPeriod = 0.05f;  // seconds between two panels coming into view
constexpr float kUpgradeSpacing = 122.0f;
constexpr float kCrowdedUpgradeSpacing = 105.0f;  // from four upgrades on
constexpr int kListClipMargin = 60;                // buttons half outside the list still draw
constexpr float kHintHideSpeed = 3.0f;            // fade per second
constexpr float kHintShowSpeed = 0.4f;
constexpr int kBackgroundsRankAchievement = 50;

std::shared_ptr<PlayerInfo> BackgroundsPanelPlayer()
{
    return gameInfo.GetActivePlayerInfo();
}

}  // namespace

BackgroundsPanel::BackgroundsPanel(int id) : Panel(id)
{
    name = "BackgroundsPanel";
}

BackgroundsPanel::~BackgroundsPanel() = default;

void BackgroundsPanel::Load(const rapidxml::xml_node<char>* element)
{
    Panel::Load(element);
    // Sent to the base directly: this class's own AcceptMessage passes messages to the list and
    // the close button, which do not exist yet at this point.
    Panel::AcceptMessage(Message("Set_DISAPPEARED"));
    // Set again because the base has just loaded from the same element; the name holds whatever
    // that load left in it.
    name = "BackgroundsPanel";
    bottomPicture = LoadPanelPicture(element, "bottom", bottomPosition, "BackgroundsPanel");
    topPicture = LoadPanelPicture(element, "top", topPosition, "BackgroundsPanel");
    const rapidxml::xml_node<char>* close = element ? element->first_node("closeButton") : nullptr;
    if (!close)
        Core::LogError("BackgroundsPanel: no \"closeButton\" element; the close button stands at (0, 0)");
    const FPoint closePlace = PanelChildPoint(close);
    closeButton = std::make_shared<UsualButton>("closeDesignBackgroundMode", IPoint(int(closePlace.x), int(closePlace.y)),
                                                3.0f, Xml::ReadStringOr(close, "textureIdBase", ""), false, -1);
    const rapidxml::xml_node<char>* listElement = element ? element->first_node("list") : nullptr;
    if (!listElement)
        Core::LogError("BackgroundsPanel: no \"list\" element; the list is empty");
    // The list has to exist before CreateListButtons, which asks it for the places of the buttons.
    list = std::make_shared<SmoothScrollableList>(0, 0, PanelPlace(), listElement);
    CreateListButtons();
    RebuildUpgradePanels();
    previewHintText = Core::resourceManager.GetText("PreviewUpgradeText");
    if (!previewHintText)
        Core::LogError("BackgroundsPanel: no text \"PreviewUpgradeText\"; no hint");
    // The fade runs the other way round from an alpha: 1 is a hidden hint, 0 a fully shown one.
    previewHintFade = 1.0f;
}

// One button per buyable background, in the game's order; the list scrolls
// over the buttons (all of them can be reached, owned or not) and centres
// them when they are few.
void BackgroundsPanel::CreateListButtons()
{
    const auto player = BackgroundsPanelPlayer();
    const std::vector<std::string>& buyable = gameInfo.GetBuyableBackgrounds();
    const int itemCount = int(buyable.size());
    list->SetItemCount(itemCount);
    // Half of the unused places go before the first button: with 5 places visible and 3
    // backgrounds, the buttons move by one place. With more backgrounds than places the offset is
    // 0.
    centringOffset = list->GetShift() * (float(std::max(0, list->GetVisibleCount() - itemCount)) / 2.0f);
    listButtons.clear();
    // Stays -1 when there is no player or the current background is not among the buyable ones;
    // the index is therefore range-checked before each use.
    selectedIndex = -1;
    const std::string current = player ? player->GetCurrentTankInfo().background : std::string();
    for (std::size_t k = 0; k < buyable.size(); ++k) {
        const FPoint place = list->GetItemPosition(int(k)) + centringOffset;
        const IPoint at(int(place.x) + position.x, int(place.y) + position.y);
        auto button = std::make_shared<BackgroundsListButton>(kListButtonPrefix + buyable[k], at, buyable[k]);
        // The background in use is disabled, which gives it the selected look when owned and keeps
        // it from being chosen again.
        if (buyable[k] == current) {
            button->Disable();
            selectedIndex = int(k);
        }
        listButtons.push_back(std::move(button));
    }
}

// One panel per upgrade of the current tank's background, centred on the
// panel's place; they start hidden and come into view one by one.
void BackgroundsPanel::RebuildUpgradePanels()
{
    // The reset comes before the early returns, so a missing player or description leaves an empty
    // row and not the panels of the previous background.
    upgradeSwitching = false;
    upgradePanels.clear();
    nextPanelToShow = 0;
    appearClock = 0.0f;
    const auto player = BackgroundsPanelPlayer();
    if (!player)
        return;
    const std::string background = player->GetCurrentTankInfo().background;
    const auto& upgrades = gameInfo.GetBackgroundDescription(background).upgrades;
    // The nodes belong to the file's document, so this pointer must stay alive until the last
    // panel has loaded from the element.
    const std::shared_ptr<XmlFile> file = XmlFile::Open(kBackgroundsPanelFile);
    const rapidxml::xml_node<char>* element =
        file && file->GetRoot() ? file->GetRoot()->first_node(kBackgroundsUpgradeElement) : nullptr;
    if (!element) {
        Core::LogError(std::string(kBackgroundsPanelFile) + ": no \"" + kBackgroundsUpgradeElement +
                       "\"; no upgrade panels");
        return;
    }
    hintTextPosition = PanelChildPoint(element->first_node("TextPos"));
    // The row is centred on 0: three upgrades stand at -122, 0 and 122, four at -157.5, -52.5,
    // 52.5 and 157.5.
    const float spacing = upgrades.size() > 3 ? kCrowdedUpgradeSpacing : kUpgradeSpacing;
    const float start = -spacing * float(int(upgrades.size()) - 1) / 2.0f;
    for (std::size_t i = 0; i < upgrades.size(); ++i) {
        // "Default" gets no panel, but the index still counts it, so its place in the row stays
        // empty.
        if (upgrades[i].name == "Default")
            continue;
        auto panel = std::make_shared<UpgradePanel>(background, upgrades[i].name,
                                                    FPoint(start + spacing * float(i), 0.0f));
        panel->Load(element);
        // A panel stays hidden until Update sends it the opposite message, when its turn comes.
        panel->AcceptMessage(Message("Set_STATE_DISAPPEARANCE"));
        upgradePanels.push_back(std::move(panel));
    }
}

void BackgroundsPanel::RefreshListButtons()
{
    hintCounted = false;
    const auto player = BackgroundsPanelPlayer();
    hintDone = player && player->getInt("BackUpgrHintCounter", 0) > 2;
    // The tiny step runs each button's Update once with the new lock state while hardly advancing
    // its glides; false keeps the tooltip away.
    for (const auto& button : listButtons) {
        button->RefreshLock();
        button->Update(0.001f, false);
    }
    // RefreshLock has just enabled this button along with the other owned ones.
    if (selectedIndex >= 0 && selectedIndex < int(listButtons.size()))
        listButtons[std::size_t(selectedIndex)]->Disable();  // the current background stays shown selected
}

void BackgroundsPanel::Draw(const IPoint& offset, float factor)
{
    std::shared_ptr<UpgradePanel> withPopup;
    // A panel with an open popup is held back here and drawn after the others and the hint.
    for (const auto& panel : upgradePanels) {
        if (panel->IsPopupOpen())
            withPopup = panel;
        else
            panel->Draw(IPoint(0, 0), 1.0f);
    }
    // The hint is placed from the first upgrade panel's current position and so moves along with
    // it; without panels there is nothing to attach it to.
    if (previewHintFade < 1.0f && previewHintText && !upgradePanels.empty() && Render::device) {
        UpgradePanel& first = *upgradePanels.front();
        const FPoint place = FPoint(float(first.GetPosition().x), float(first.GetPosition().y)) +
                             first.GetRowPosition() + first.GetCurrentPosition();
        Render::device->PushMatrix();
        Render::device->Translate(math::Vector3(place.x, place.y, 0.0f));
        Render::PushAlpha(1.0f - previewHintFade);
        previewHintText->Draw(hintTextPosition.x, hintTextPosition.y);
        Render::PopAlpha();
        Render::device->PopMatrix();
    }
    if (withPopup)
        withPopup->Draw(IPoint(0, 0), 1.0f);  // on top of its neighbours while its icon flies
    Panel::Draw(offset, factor);
}

void BackgroundsPanel::DrawContent(const IPoint&, float)
{
    const FPoint place = PanelPlace();
    DrawPanelPicture(bottomPicture, place + bottomPosition);
    if (!listButtons.empty() && Render::device) {
        const IRect clip = list->GetClippingRect().MovedBy(position.x, position.y);
        // The clip grows by 60 on both sides but not in height: a list from x 100 with width 500
        // clips from 40 with width 620. Only drawing uses the wider area; for the mouse, InList
        // keeps to the list's own rectangle.
        const IRect widened(clip.x - kListClipMargin, clip.y, clip.width + 2 * kListClipMargin, clip.height);
        Render::device->PushClipRect(widened, true, true, true, true);
        for (const auto& button : listButtons) {
            // A button is skipped by its centre, so one centred just beyond the margin is not
            // drawn even if its edge would reach in.
            const float x = button->GetPosition().x;
            if (x >= float(widened.x) && x <= float(widened.x + widened.width))
                button->Draw();
        }
        Render::device->PopClipRect();
    }
    DrawPanelPicture(topPicture, place + topPosition);
    list->DrawControls();
    closeButton->Draw();
}

void BackgroundsPanel::Update(float dt)
{
    // Panels come in one at a time. The clock restarts from 0 and does not keep the remainder, so
    // a long frame still shows just one: with frames of 0.02 s a panel starts on every third
    // frame.
    if (!upgradeSwitching) {
        appearClock += dt;
        if (appearClock >= kUpgradePanelAppearPeriod) {
            appearClock = 0.0f;
            if (nextPanelToShow < upgradePanels.size())
                upgradePanels[nextPanelToShow++]->AcceptMessage(Message("Set_STATE_APPEARANCE"));
        }
    } else if (std::all_of(upgradePanels.begin(), upgradePanels.end(),
                           [](const auto& panel) { return panel->IsDisappeared(); })) {
        RebuildUpgradePanels();
    }
    const IPoint mouse = Core::inputSystem.GetMousePos();
    anyUpgradeHovered = false;
    // Stays true for an empty row, which keeps the hint hidden when there is nothing to upgrade.
    bool allBought = true;
    for (const auto& panel : upgradePanels) {
        panel->Update(dt);
        // A panel on its way in or out moves under a resting mouse and gets no move event for it,
        // so the mouse position is handed to it in each frame.
        if (panel->GetState() != kShown)
            panel->MouseMove(mouse);
        anyUpgradeHovered = panel->HitTest(mouse) || anyUpgradeHovered;
        allBought = allBought && panel->IsBought();
    }
    Panel::Update(dt);
    list->Update(dt, PanelPlace());
    const bool mouseInList = InList(mouse);
    // Read after the list's own update, so that the buttons follow this frame's scroll position
    // and not the last one's.
    const FPoint scrolled = list->GetShift() * -list->GetPosition();
    for (const auto& button : listButtons) {
        // The offset must be set before the button's Update, which keeps its x and replaces its y
        // by the lift of a grown button.
        button->SetOffset(scrolled);
        button->Update(dt, mouseInList);
        // While the list scrolls, the buttons pass under a mouse that may be at rest; this keeps
        // the hovered one up to date.
        if (list->IsScrolling() && mouseInList)
            button->MouseMove(mouse);
    }
    // The close button was created at a point relative to the panel, so it needs the panel's place
    // as its offset in each frame.
    closeButton->SetOffset(PanelPlace());
    closeButton->Update(dt);
    UpdateHint(dt, allBought);
}

// Without the layer hook the tank does not count as being on top, and the hint stays away. The
// key's spelling must match the one under which the tutorial is stored.
bool BackgroundsPanel::ShouldShowHint(bool allBought) const
{
    const GameInfo::ScreenHooks& hooks = gameInfo.GetScreenHooks();
    const bool tankOnTop = hooks.mainLayerName && hooks.mainLayerName() == "TankLayer";
    return !anyUpgradeHovered && !allBought && tankOnTop &&
           gameInfo.TutorialWasShow("BackgroundsUpgade");
}

// The hint fades in while nothing is previewed and out quickly when an
// upgrade is hovered; every showing that ends counts, and after two counted
// showings the hint is done.
void BackgroundsPanel::UpdateHint(float dt, bool allBought)
{
    if (hintDone) {
        previewHintFade = 1.0f;
        return;
    }
    if (!ShouldShowHint(allBought)) {
        // A hint already hidden has no showing to end, so nothing is counted.
        if (previewHintFade >= 1.0f)
            return;
        previewHintFade += kHintHideSpeed * dt;
        // A showing is counted once, when the fade passes 0.5 on its way out: with steps of 0.1 s
        // from 0.1 it goes to 0.4, then 0.7, and counts there. The flag stops the following frames
        // from counting it again.
        if (previewHintFade >= 0.5f && !hintCounted) {
            hintCounted = true;
            const auto player = BackgroundsPanelPlayer();
            const int counter = player ? player->getInt("BackUpgrHintCounter", 0) : 0;
            if (player && counter < 2)
                player->setInt("BackUpgrHintCounter", counter + 1);
            else
                hintDone = true;
        }
        previewHintFade = std::min(previewHintFade, 1.0f);
    } else if (previewHintFade > 0.0f) {
        previewHintFade -= kHintShowSpeed * dt;
        // Only a hint that has become nearly full readies the next count; one broken off earlier,
        // say at 0.4, leaves the flag as it was.
        if (previewHintFade < 0.2f)
            hintCounted = false;
        previewHintFade = std::max(previewHintFade, 0.0f);
    }
}

void BackgroundsPanel::AcceptMessage(const Message& message)
{
    // The upgrade panels get the message before the branches below can rebuild the row, so an
    // appearance message goes to the old panels and the new ones still start hidden, to come in
    // one by one.
    list->AcceptMessage(message);
    for (const auto& panel : upgradePanels)
        panel->AcceptMessage(message);
    if (message.is(closeButton->GetName(), "up")) {
        SendToTankScreen("SetWidgetState", "Tank");
    } else if (message.is("Set_STATE_APPEARANCE") && IsDisappeared()) {
        RebuildUpgradePanels();
        RefreshListButtons();
        // A whole second in one step brings the list's movement forward before the panel comes
        // into view.
        list->Update(1.0f, PanelPlace());
    } else if (message.is("UpdateBackgroundsPanel")) {
        RefreshListButtons();
    } else if (message.is("StoreClosing", "Ok")) {
        SendToTankScreen("SetWidgetState", "Tank");
    } else if (message.is("OnIncreaseRank")) {
        const auto player = BackgroundsPanelPlayer();
        if (player && player->getInt("Rank", 0) >= gameInfo.getGlobalInt("LevelForBonusUnlock", 30)) {
            if (const auto achievement = GetPlayerAchievement(kBackgroundsRankAchievement))
                achievement->AddProgress(1);
        }
        // Runs for any rank increase, whether or not the achievement moved: a background whose
        // rank is now reached starts to fade its padlock out.
        RefreshListButtons();
    }
    for (std::size_t i = 0; i < listButtons.size(); ++i) {
        if (message.is(listButtons[i]->GetName(), "up")) {
            ChooseBackground(i);
            break;
        }
    }
    Panel::AcceptMessage(message);
}

// An owned background goes into the tank and the upgrade row follows it;
// another opens the store on its purchase popup.
void BackgroundsPanel::ChooseBackground(std::size_t index)
{
    // The size of the prefix array includes its closing zero, hence the -1: ten characters are
    // cut, and "ListButtonReef" gives "Reef".
    const std::string background = listButtons[index]->GetName().substr(sizeof(kListButtonPrefix) - 1);
    const auto player = BackgroundsPanelPlayer();
    if (player && player->IsBackgroundBought(background)) {
        // The button of the old background can be clicked again; it gets the mouse position
        // because the mouse may be anywhere by now.
        if (selectedIndex >= 0 && selectedIndex < int(listButtons.size()))
            listButtons[std::size_t(selectedIndex)]->Enable(Core::inputSystem.GetMousePos());
        selectedIndex = int(index);
        listButtons[index]->Disable();
        SendToTankScreen("SetTankBackground", background);
        // The row is not rebuilt here but in Update, once the old panels are gone. The rebuild
        // reads the background from the player's current tank, so the message sent above must have
        // taken effect by then.
        upgradeSwitching = true;
        for (const auto& panel : upgradePanels) {
            panel->AcceptMessage(Message("Set_STATE_DISAPPEARANCE"));
            panel->AcceptMessage(Message("RemoveBackgroundUpgrade"));
        }
    } else {
        // This path also serves the case without a player. The index sent along is the
        // background's place in the game's list of buyable ones, since the buttons were created in
        // that order.
        SendToTankScreen("ActivateCursorMode");
        Message store("StoreLayer", "Open");
        store.getVariables().setString("bookmark", "Background");
        store.getVariables().setString("popup", "StoreBuyBackgroundPopup");
        store.getVariables().setInt("index", int(index));
        Core::messageManager.putMessage(store);
    }
    MM::manager.PlaySample("PanelMove", false);
}

bool BackgroundsPanel::InList(const IPoint& point) const
{
    return list->IsInClippingRect(point);
}

// A panel on its way out takes no clicks. The upgrade panels and the list all see the press,
// because the call stands before the || and is not skipped once something has taken it. Among the
// list buttons the first taker ends the search, and the close button is asked only if nothing else
// took the press.
bool BackgroundsPanel::MouseDown(const IPoint& point)
{
    if (GetState() == kDisappearing || GetState() == kGoingBack)
        return false;
    bool taken = false;
    for (const auto& panel : upgradePanels)
        taken = panel->MouseDown(point) || taken;
    taken = list->MouseDown(point) || taken;
    if (InList(point)) {
        for (const auto& button : listButtons)
            if (button->MouseDown(point)) {
                taken = true;
                break;
            }
    }
    return taken || closeButton->MouseDown(point);
}

void BackgroundsPanel::MouseMove(const IPoint& point)
{
    for (const auto& panel : upgradePanels)
        panel->MouseMove(point);
    list->MouseMove(point);
    closeButton->MouseMove(point);
    // Outside the list a button normally gets no moves, but one still in its hover state must get
    // them to notice that the mouse has left.
    const bool inList = InList(point);
    for (const auto& button : listButtons)
        if (inList || button->GetState() == Button::kOver)
            button->MouseMove(point);
}

void BackgroundsPanel::MouseUp(const IPoint& point)
{
    if (GetState() == kDisappearing || GetState() == kGoingBack)
        return;
    for (const auto& panel : upgradePanels)
        panel->MouseUp(point);
    // Dragging is tested before the list sees the release, which may end the drag. A release that
    // ends a drag must not reach the buttons, or scrolling would choose the background under the
    // mouse.
    if (!list->IsDragging() && InList(point))
        for (const auto& button : listButtons)
            button->MouseUp(point);
    list->MouseUp(point);
    closeButton->MouseUp(point);
}

// The list's buttons are not asked themselves: over the list, a hit depends on the opaque pixels
// of the two panel pictures. MouseWheel relies on this too, so the wheel scrolls over the whole
// panel and not just over the list.
bool BackgroundsPanel::HitTest(const IPoint& point)
{
    if (GetState() == kDisappearing || GetState() == kGoingBack)
        return false;
    const FPoint place = PanelPlace();
    if (PanelPictureOpaqueAt(bottomPicture, place + bottomPosition, point) ||
        PanelPictureOpaqueAt(topPicture, place + topPosition, point) || closeButton->HitTest(point))
        return true;
    return std::any_of(upgradePanels.begin(), upgradePanels.end(),
                       [&point](const auto& panel) { return panel->HitTest(point); });
}

void BackgroundsPanel::MouseWheel(int steps)
{
    if (HitTest(Core::inputSystem.GetMousePos()))
        list->MouseWheel(steps);
}

// The highest cursor kind among the children wins; starting from at least 0 keeps a negative
// answer of the list from getting through.
int BackgroundsPanel::GetCursorState(const IPoint& point)
{
    int kind = std::max(0, list->GetCursorState(point));
    kind = std::max(kind, closeButton->GetCursorState(point));
    for (const auto& panel : upgradePanels)
        kind = std::max(kind, panel->GetCursorState(point));
    for (const auto& button : listButtons)
        kind = std::max(kind, button->GetCursorState(point));
    return kind;
}
