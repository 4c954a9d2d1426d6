/*
 * Lets the player pick a tank from a scrolling list that holds two tanks per list item, with each
 * entry's index equal to the tank's index in the player's list. Load builds the list and buttons,
 * and must come before updating, drawing and mouse input. Button clicks return as messages to
 * AcceptMessage, which leads to the store for a tank not owned or switches to an owned one and
 * closes the panel. Update keeps the entries in step with the player's tanks, and drawing chooses
 * between locked, buyable and owned looks by rank and ownership.
 */
#include "tankscreen/ChooseTankPanel.h"

#include "core/Log.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/math/Vector3.h"
#include "core/xml/XmlReaders.h"
#include "gui/InputSystemImpl.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/text/Font.h"
#include "resources/ResourceManager.h"
#include "scene/particles/EffectLibrary.h"
#include "scene/particles/ParticleEffect.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "state/TankScreenLink.h"
#include "tankscreen/PanelPictures.h"
#include "widgets/PeriodicEvent.h"
#include "widgets/SmoothScrollableList.h"
#include "widgets/TextPrinter.h"
#include "widgets/Tooltip.h"
#include "widgets/UsualButton.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr char kChooserButtonPrefix[] = "tankButton";
constexpr char kChooserRankFont[] = "Floraless13_blue";
constexpr float kCurrentTankScale = 1.06f;
constexpr float kBuyTimerMin = 8.0f;
constexpr float kBuyTimerMax = 15.0f;
constexpr int kChooserThumbCount = 3;

std::shared_ptr<PlayerInfo> ChooserPlayer()
{
    return gameInfo.GetActivePlayerInfo();
}

int ChooserPlayerRank()
{
    return gameInfo.getLocalInt("Rank", 0);
}

// An empty id means no picture and never reaches the resource manager.
Render::Texture* ChooserTexture(const std::string& id)
{
    return id.empty() ? nullptr : Core::resourceManager.GetTexture(id);
}

IPoint ChooserIntPoint(const rapidxml::xml_node<char>* element)
{
    return IPoint(Xml::ReadIntOr(element, "x", 0), Xml::ReadIntOr(element, "y", 0));
}

// Centred on the point.
void DrawChooserCentred(Render::Texture* picture, const FPoint& centre)
{
    if (!picture)
        return;
    // The halves are whole numbers, so an image 35 wide is shifted by 17 and stays on whole pixels
    // relative to the centre.
    const IRect image = picture->GetImageRect();
    DrawPanelPicture(picture, FPoint(centre.x - float(image.width / 2), centre.y - float(image.height / 2)));
}

}  // namespace

ChooseTankPanel::ChooseTankPanel(int id) : Panel(id)
{
    name = "ChooseTankPanel";
}

ChooseTankPanel::~ChooseTankPanel() = default;

// The order matters: AddTankButton needs the list, the odd shift and the button texture base, so
// all three are read before the tanks are walked. The closing "InitChooseButtons" then sets button
// states and levels through Refresh.
void ChooseTankPanel::Load(const rapidxml::xml_node<char>* element)
{
    requiredRankOffset = IPoint(0, -13);
    Panel::Load(element);
    name = "ChooseTankPanel";
    const rapidxml::xml_node<char>* listElement = element ? element->first_node("list") : nullptr;
    if (!listElement)
        Core::LogError("ChooseTankPanel: no \"list\" element; the tanks stand at the panel's place");
    list = std::make_shared<SmoothScrollableList>(0, 0, Place(), listElement);
    oddButtonShift = PanelChildPoint(element ? element->first_node("tankButtonsShiftY") : nullptr);
    myTanksButtonPosition =
        PanelChildPoint(element ? element->first_node("myTanksButtonPos") : nullptr) + Place();
    const rapidxml::xml_node<char>* hide = element ? element->first_node("hideButton") : nullptr;
    const IPoint hidePlace = ChooserIntPoint(hide) + position;
    hideButton = std::make_shared<UsualButton>("hideButton", hidePlace, 3.0f, Xml::ReadStringOr(hide, "textureIdBase", ""),
                                               false, -1);
    ReadPictures(element);
    const rapidxml::xml_node<char>* tankButton = element ? element->first_node("tankButton") : nullptr;
    tankButtonTextureBase = Xml::ReadStringOr(tankButton, "textureIdBase", "");
    labelUp = std::make_shared<TextPrinter>(Xml::ReadStringOr(tankButton, "textIdUp", ""), "", FPoint());
    labelOver = std::make_shared<TextPrinter>(Xml::ReadStringOr(tankButton, "textIdOver", ""), "", FPoint());
    labelDown = std::make_shared<TextPrinter>(Xml::ReadStringOr(tankButton, "textIdDown", ""), "", FPoint());
    // Clearing first keeps a second Load from adding the buttons twice, which would break the
    // match between entry and tank index.
    entries.clear();
    if (const auto player = ChooserPlayer())
        for (int i = 0; i < int(player->tanks.size()); ++i)
            AddTankButton(i);
    unavailableTexture = ChooserTexture(
        Xml::ReadStringOr(element ? element->first_node("unavaliableTank") : nullptr, "textureId", ""));
    ReadThumbs(element);
    AcceptMessage(Message("InitChooseButtons"));
}

void ChooseTankPanel::ReadPictures(const rapidxml::xml_node<char>* element)
{
    bottomTexture = LoadPanelPicture(element, "bottom", bottomPosition, "ChooseTankPanel");
    const rapidxml::xml_node<char>* buy = element ? element->first_node("buy") : nullptr;
    const std::string buyBase = Xml::ReadStringOr(buy, "textureIdBase", "");
    // The base id gets a suffix per button state; an empty base stays empty, so no texture is
    // looked up under a bare "Up", "Over" or "Down".
    buyTextureUp = ChooserTexture(buyBase.empty() ? "" : buyBase + "Up");
    buyTextureOver = ChooserTexture(buyBase.empty() ? "" : buyBase + "Over");
    buyTextureDown = ChooserTexture(buyBase.empty() ? "" : buyBase + "Down");
    buyPosition = ChooserIntPoint(buy);
    const rapidxml::xml_node<char>* animation = element ? element->first_node("buyAnimation") : nullptr;
    buyAnimationEffect = Xml::ReadStringOr(animation, "effectId", "");
    buyAnimationPosition = ChooserIntPoint(animation);
}

// The order of the "thumb" elements is their meaning: the first belongs to level 1, the third to
// level 3. Slots without an element stay null, and the fill also clears pictures from an earlier
// Load.
void ChooseTankPanel::ReadThumbs(const rapidxml::xml_node<char>* element)
{
    thumbTextures.fill(nullptr);
    const rapidxml::xml_node<char>* thumbs = element ? element->first_node("Thumbs") : nullptr;
    int count = 0;
    for (const rapidxml::xml_node<char>* thumb = thumbs ? thumbs->first_node("thumb") : nullptr; thumb;
         thumb = thumb->next_sibling("thumb"), ++count) {
        if (count >= kChooserThumbCount) {
            Core::LogError("ChooseTankPanel: more than three \"thumb\" elements; the rest are ignored");
            break;
        }
        thumbTextures[std::size_t(count)] = ChooserTexture(Xml::ReadStringOr(thumb, "id", ""));
        thumbPositions[std::size_t(count)] = PanelChildPoint(thumb);
    }
}

// The index must equal the present number of entries, since it goes into the button's name and
// ClickTank later uses it to find the entry.
void ChooseTankPanel::AddTankButton(int index)
{
    // Two neighbouring tanks share one list item, the odd one moved by oddButtonShift: tanks 4 and
    // 5 both stand at item 2.
    FPoint place = list->GetItemPosition(index / 2);
    if (index % 2 == 1)
        place = place + oddButtonShift;
    Entry entry;
    entry.button = std::make_shared<UsualButton>(kChooserButtonPrefix + std::to_string(index), place.ToIPoint(), 3.0f,
                                                 tankButtonTextureBase, true, -1);
    const float firstDelay = float(std::rand()) / 32768.0f * 4.0f;
    entry.buyTimer = std::make_shared<PeriodicEvent>(kBuyTimerMin, kBuyTimerMax, firstDelay);
    entry.buyAnimation = std::make_unique<ParticleEffect>();
    entries.push_back(std::move(entry));
    // Rounding up gives a lone last tank its own item: 5 entries make 3 items. The count is set
    // before scrolling because the scroll target is worked out from it: 3 items with 2 visible
    // scroll to 1, and fewer items than fit scroll to 0.
    list->SetItemCount((int(entries.size()) + 1) / 2);
    list->ScrollTo(std::max(0, list->GetItemCount() - list->GetVisibleCount()));
}

// Does nothing while the counts agree, so Update can call it each time. When they differ, all
// entries are dropped and made again, which also restarts their buy timers and animations.
void ChooseTankPanel::RebuildButtons()
{
    const auto player = ChooserPlayer();
    const std::size_t tanks = player ? player->tanks.size() : 0;
    if (tanks == entries.size())
        return;
    entries.clear();
    list->ScrollTo(0);
    list->SetItemCount(0);
    for (std::size_t i = 0; i < tanks; ++i)
        AddTankButton(int(i));
}

// The current tank's button cannot be clicked; the levels are recomputed.
void ChooseTankPanel::Refresh()
{
    const auto player = ChooserPlayer();
    const int current = player ? player->GetCurrentTankId() : -1;
    // The entries are matched to the tanks first, because the levels below are sized by the
    // entries and filled by the same index.
    RebuildButtons();
    tankLevels.assign(entries.size(), 0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].button->SetState(int(i) == current ? Button::kInactive : Button::kNormal);
        if (player) {
            player->GetTankInfoValue(int(i));
            tankLevels[i] = player->GetTankLevel(int(i));
        }
    }
}

// The number counts from 1, while entries and tanks count from 0, so ClickTank passes index + 1.
// The messages about the tank being left are sent before the current number changes, and
// "LoadTank" after it. "InitChooseButtons" is handled directly in between, so the new current
// tank's button is already inactive.
void ChooseTankPanel::SwitchToTank(int number)
{
    SendToTankScreen("SaveTankInfo");
    SendToTankScreen("BlockDirtUpdate");
    SendToTankScreen("ReleaseResource");
    if (const auto player = ChooserPlayer())
        player->SetCurrentTankNumber(number);
    AcceptMessage(Message("InitChooseButtons"));
    SendToTankScreen("LoadTank");
}

// The state message goes through this panel's own AcceptMessage, so the base class sees it and the
// tank screen's button is activated in the same pass.
void ChooseTankPanel::Close()
{
    PlaySound("PanelMove");
    AcceptMessage(Message("Set_STATE_DISAPPEARANCE"));
    hideButton->Reset();
}

// An index outside the entries is logged and skipped.
void ChooseTankPanel::ClickTank(const std::string& buttonName)
{
    int index = -1;
    // The number starts right after the prefix, whose sizeof counts the closing zero, hence the
    // minus one: "tankButton12" is read from its tenth character on and gives 12. AcceptMessage
    // has already checked the prefix, so the pointer stays inside the name.
    if (std::sscanf(buttonName.c_str() + sizeof(kChooserButtonPrefix) - 1, "%d", &index) != 1 || index < 0 ||
        index >= int(entries.size())) {
        Core::LogError("ChooseTankPanel: \"" + buttonName + "\" names no tank of the list; skipped");
        return;
    }
    entries[std::size_t(index)].button->Reset();
    // A tank above the player's rank ignores the click; its tooltip in UpdateEntry tells the
    // required rank instead.
    if (ChooserPlayerRank() < gameInfo.GetTankRequiredRank(index))
        return;
    const auto player = ChooserPlayer();
    if (!player)
        return;
    // For a tank not owned the store opens at it and the panel stays as it is; only the path for
    // owned tanks reaches Close.
    if (!player->tanks[std::size_t(index)].bought) {
        gameInfo.TutorialSetShow("MyTanks");
        SendToTankScreen("ActivateCursorMode");
        Message store("StoreLayer", "Open");
        store.getVariables().setString("bookmark", "Tank");
        store.getVariables().setString("popup", "StoreBuyTankPopup");
        store.getVariables().setInt("tankIndex", index);
        Core::messageManager.putMessage(store);
        return;
    }
    if (index != player->GetCurrentTankId())
        SwitchToTank(index + 1);
    Close();
}

// The base class and the list see each message first. The checks on list and hideButton let
// messages arrive before Load has made them.
void ChooseTankPanel::AcceptMessage(const Message& message)
{
    Panel::AcceptMessage(message);
    if (list)
        list->AcceptMessage(message);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that accepts any tank's button.
    if (message.getPublisher().rfind(kChooserButtonPrefix, 0) == 0 && message.getData() == "up") {
        ClickTank(message.getPublisher());
    } else if (hideButton && hideButton->IsUpMessage(message)) {
        Close();
    } else if (message.is("InitChooseButtons") || message.is("ResetPulchritude")) {
        if (list)
            Refresh();
    } else if (message.is("ChooseTankPanel", "SetCurrentTank")) {
        VariableSet variables = message.getVariables();
        SwitchToTank(variables.getInt("tankNumber"));
    } else if (message.is("Set_STATE_DISAPPEARANCE")) {
        // The hook may be unset, so it is tested before the call; without it, or without the
        // layer, no message is sent.
        const GameInfo::ScreenHooks& hooks = gameInfo.GetScreenHooks();
        if (hooks.isLayerLoaded && hooks.isLayerLoaded("TankLayer"))
            SendToTankScreen("ActivateMyTanksButton");
    } else if (message.is("Set_STATE_APPEARANCE")) {
        // Refreshing first may change the number of items, and the scroll to the end below depends
        // on that number.
        AcceptMessage(Message("InitChooseButtons"));
        if (list)
            list->ScrollTo(std::max(0, list->GetItemCount() - list->GetVisibleCount()));
    }
}

// The player always sees one tank not yet owned at the end of the list.
void ChooseTankPanel::AppendTankNotOwned()
{
    const auto player = ChooserPlayer();
    // An empty list also counts as all owned, so a player without tanks gets a first entry too.
    if (!player || !std::all_of(player->tanks.begin(), player->tanks.end(),
                                [](const TankInfo& tank) { return tank.bought; }))
        return;
    player->AddTankInfo();
    // One button is added directly when exactly one is lacking, which spares the other entries the
    // full rebuild and keeps their animations running. Any other difference is left to
    // RebuildButtons, called next in Update.
    if (entries.size() + 1 == player->tanks.size())
        AddTankButton(int(entries.size()));
}

void ChooseTankPanel::Update(float dt)
{
    Panel::Update(dt);
    // The list moves before the entries, because UpdateEntry places the buttons by its scroll
    // position.
    list->Update(dt, Place());
    hideButton->Update(dt);
    const int rank = ChooserPlayerRank();
    const IPoint mouse = Core::inputSystem.GetMousePos();
    for (std::size_t i = 0; i < entries.size(); ++i)
        UpdateEntry(i, dt, rank, mouse);
    // While the list scrolls, buttons slide under a mouse that may be still, so they are given its
    // place again to keep their hover state right.
    if (list->IsScrolling())
        for (Entry& entry : entries)
            entry.button->MouseMove(mouse);
    AppendTankNotOwned();
    RebuildButtons();
}

void ChooseTankPanel::UpdateEntry(std::size_t i, float dt, int rank, const IPoint& mouse)
{
    Entry& entry = entries[i];
    entry.button->Update(dt);
    // Scrolling is done entirely by the offset, while the button keeps the place it was made with.
    // With the panel at y 50, a list shift of 100 and a position of 1.5, the y offset is 50 - 150
    // = -100.
    entry.button->SetOffset(Place() - list->GetShift() * list->GetPosition());
    const int required = gameInfo.GetTankRequiredRank(int(i));
    const auto player = ChooserPlayer();
    const bool owned = player && i < player->tanks.size() && player->tanks[i].bought;
    // The timer stands first in the condition so that it advances for owned and locked tanks as
    // well; placed later, it would be skipped for them.
    if (entry.buyTimer->Update(dt) > 0 && !owned && rank >= required)
        RestartBuyAnimation(entry);
    if (rank < required && entry.button->HitTest(mouse)) {
        const std::string text = std::to_string(required);
        // All entries share this one string, so it is rewritten when the mouse goes to a tank with
        // another rank. The comparison avoids refreshing every text on each update while the mouse
        // rests, and the new value is in place before the tooltip is shown.
        if (gameInfo.getScopedString("temp:ChooseMove", "") != text) {
            gameInfo.setScopedString("temp:ChooseMove", text);
            Core::resourceManager.RefreshTexts();
        }
        if (Tooltip* tooltip = Tooltip::Global())
            tooltip->ShowText("TooltipChooseMoveTank", (entry.button->GetPosition() + FPoint(0.0f, -40.0f)).ToIPoint(), 1,
                              0.2f, "TankChoose", IPoint(0, 0), 1.0f);
    }
    entry.buyAnimation->Update(dt);
}

// A missing effect is logged by the library; the animation stays empty.
void ChooseTankPanel::RestartBuyAnimation(Entry& entry)
{
    const ParticleEffect* prototype = Core::EffectLibrary::FindEffect(buyAnimationEffect);
    if (!prototype)
        return;
    // Each entry runs its own copy, so several buttons can play the effect at different moments
    // and the library's prototype is left untouched.
    entry.buyAnimation = std::make_unique<ParticleEffect>(*prototype);
    entry.buyAnimation->SetPos(FPoint());
    entry.buyAnimation->Reset();
    // Tells DrawEntry to draw the effect in place of the still buy picture while the button is in
    // its normal state.
    entry.buyAnimationStarted = true;
}

// The clipping rectangle is relative to the panel, so it is moved by the panel's position;
// DrawContent clips with the same rectangle, so buttons take clicks only where they can be seen.
bool ChooseTankPanel::InList(const IPoint& point) const
{
    return list->GetClippingRect().MovedBy(position.x, position.y).Contains(point);
}

bool ChooseTankPanel::OnBottomPicture(const IPoint& point) const
{
    return PanelPictureOpaqueAt(bottomTexture, Place() + bottomPosition, point);
}

bool ChooseTankPanel::MouseDown(const IPoint& point)
{
    if (Hidden())
        return false;
    bool handled = hideButton->MouseDown(point);
    if (InList(point)) {
        // The call stands before "|| handled" so that every button gets the press even after one
        // has taken it; the other order would stop at the first.
        for (Entry& entry : entries)
            handled = entry.button->MouseDown(point) || handled;
        handled = list->MouseDown(point) || handled;
    }
    // A press that nothing took and that misses the bottom picture's opaque pixels dismisses the
    // panel, but only once it is fully shown. The result is still false, so the caller learns that
    // the press was not used here.
    if (!handled && bottomTexture && !OnBottomPicture(point) && GetState() == kShown)
        AcceptMessage(Message("Set_STATE_DISAPPEARANCE"));
    return handled;
}

void ChooseTankPanel::MouseMove(const IPoint& point)
{
    if (Hidden())
        return;
    hideButton->MouseMove(point);
    for (Entry& entry : entries)
        entry.button->MouseMove(point);
    list->MouseMove(point);
}

void ChooseTankPanel::MouseUp(const IPoint& point)
{
    if (Hidden())
        return;
    hideButton->MouseUp(point);
    // A release that ends a drag must not count as a click on the tank under it. The drag is asked
    // about before the list itself receives the release.
    if (InList(point) && !list->IsDragging())
        for (Entry& entry : entries)
            entry.button->MouseUp(point);
    list->MouseUp(point);
}

bool ChooseTankPanel::HitTest(const IPoint& point)
{
    if (Hidden())
        return false;
    return OnBottomPicture(point) || hideButton->HitTest(point) || list->IsMouseOverControls();
}

void ChooseTankPanel::MouseWheel(int steps)
{
    if (!Hidden())
        list->MouseWheel(steps);
}

int ChooseTankPanel::GetCursorState(const IPoint& point)
{
    if (Hidden())
        return 0;
    int kind = 0;
    // Buttons scrolled out of the clipping rectangle must not change the cursor; among the rest,
    // the highest kind wins.
    if (InList(point))
        for (const Entry& entry : entries)
            kind = std::max(kind, entry.button->GetCursorState(point));
    kind = std::max(kind, list->GetCursorState(point));
    return std::max(kind, hideButton->GetCursorState(point));
}

void ChooseTankPanel::DrawContent(const IPoint&, float)
{
    DrawPanelPicture(bottomTexture, Place() + bottomPosition);
    if (Render::device && !entries.empty()) {
        const auto player = ChooserPlayer();
        const int current = player ? player->GetCurrentTankId() : -1;
        const int rank = ChooserPlayerRank();
        Render::device->PushClipRect(list->GetClippingRect().MovedBy(position.x, position.y), true, true, true, true);
        // The range is wider than what shows, and the clip rectangle cuts the surplus. At position
        // 1.5 with 3 visible items, first is 2, so entries 1 to 11 are drawn if they exist, while
        // the items in view, 1 to 4, hold entries 2 to 9.
        const int first = int(list->GetPosition() + 1.0f);
        const int from = std::max(0, first - 1);
        const int to = std::min(int(entries.size()), 2 * (first + list->GetVisibleCount()) + 2);
        for (int i = from; i < to; ++i)
            DrawEntry(std::size_t(i), rank, current);
        Render::device->PopClipRect();
    }
    // Drawn after the clip is popped, so that the list's controls and the hide button are not cut
    // off by the list's area.
    list->DrawControls();
    hideButton->Draw();
}

void ChooseTankPanel::DrawEntry(std::size_t i, int rank, int current)
{
    Entry& entry = entries[i];
    if (rank < gameInfo.GetTankRequiredRank(int(i))) {
        DrawLockedEntry(i);
        return;
    }
    const bool isCurrent = int(i) == current;
    const float scale = isCurrent ? kCurrentTankScale : 1.0f;
    entry.button->SetScale(math::Vector3(scale, scale, 1.0f));
    // Set at each draw because DrawLockedEntry gives the same button another sound; a tank
    // unlocked by a new rank gets its normal sound back this way.
    entry.button->downSound = "ButtonDown";
    entry.button->Draw();
    const FPoint at = entry.button->GetPosition();
    const int state = entry.button->GetState();
    // The three printers are shared by all entries, so text and position are set anew before each
    // draw. The over and inactive states both use labelOver.
    TextPrinter& label = state == Button::kNormal ? *labelUp : state == Button::kDown ? *labelDown : *labelOver;
    label.text = std::to_string(i + 1);
    label.position = at;
    label.Draw();
    const auto player = ChooserPlayer();
    const bool owned = player && i < player->tanks.size() && player->tanks[i].bought;
    // The buy sign marks tanks within the player's rank but not owned. The animation runs only in
    // the button's normal state; hovering or pressing shows the matching still picture instead.
    if (!owned && !isCurrent) {
        Render::device->PushMatrix();
        if (entry.buyAnimationStarted && state == Button::kNormal) {
            Render::device->Translate(math::Vector3(at.x + float(buyAnimationPosition.x),
                                                    at.y + float(buyAnimationPosition.y), 0.0f));
            entry.buyAnimation->Draw();
        } else {
            DrawBuyPicture(entry);
        }
        Render::device->PopMatrix();
    }
    const int level = GetTankLevel(i);
    // Levels start at 1 and the arrays at 0, hence the minus one below. Level 0 or a level above 3
    // shows no thumb.
    if (owned && level >= 1 && level <= kChooserThumbCount) {
        Render::Texture* thumb = thumbTextures[std::size_t(level - 1)];
        // The thumb's distance from the button grows with the current tank's scale, so it keeps
        // its place on the larger button: 50 pixels become 53 at 1.06.
        const FPoint place = at + thumbPositions[std::size_t(level - 1)] * scale;
        DrawPanelPicture(thumb, place);
        if (isCurrent && thumb) {
            // The current tank's thumb is drawn a second time, added at 0.4 alpha, to make it
            // brighter. The alpha and blend mode are put back because the entries drawn after it
            // rely on them.
            Render::device->SetBlendMode(Render::kBlendAdd);
            Render::PushAlpha(0.4f);
            DrawPanelPicture(thumb, place);
            Render::PopAlpha();
            Render::device->SetBlendMode(Render::kBlendAlpha);
        }
    }
}

void ChooseTankPanel::DrawBuyPicture(const Entry& entry)
{
    const int state = entry.button->GetState();
    // An inactive button matches none of the three states and gives a null picture, which
    // DrawChooserCentred skips.
    Render::Texture* picture = state == Button::kNormal ? buyTextureUp
                               : state == Button::kOver ? buyTextureOver
                               : state == Button::kDown ? buyTextureDown
                                                        : nullptr;
    DrawChooserCentred(picture, entry.button->GetPosition() + FPoint(float(buyPosition.x), float(buyPosition.y)));
}

// The button itself is not drawn, but it still lives: its position places the picture, UpdateEntry
// tests it for the tooltip, and a press plays the lock sound set here.
void ChooseTankPanel::DrawLockedEntry(std::size_t i)
{
    Entry& entry = entries[i];
    entry.button->downSound = "LockClick";
    const FPoint at = entry.button->GetPosition();
    DrawChooserCentred(unavailableTexture, at);
    Render::BindFont(kChooserRankFont);
    Render::PrintStringIPoint(at.ToIPoint() + requiredRankOffset, std::to_string(gameInfo.GetTankRequiredRank(int(i))),
                              1.0f, Render::AlignCenter, false);
}
