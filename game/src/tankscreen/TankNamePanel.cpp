/*
 * Runs the plate that shows the current tank's name, fish count, beauty bar and cups, and holds
 * the sliding tank chooser. Messages recalculate pulchritude; Update then moves the bar towards
 * the share of the next threshold and drives a small state machine. A full bar takes thumbState
 * from idle through waiting (skipped for a cup already recorded), appearing, appeared and settling
 * back to idle, and the level rises at the end of appearing. The level, the thumb timer and the
 * shine clock are shared by updating, tooltips and drawing. Load must come before updating,
 * drawing or mouse input, which use the button, bar and chooser without testing them.
 */
#include "tankscreen/TankNamePanel.h"

#include "core/Log.h"
#include "core/messages/LuaCalls.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/math/Vector3.h"
#include "core/xml/XmlReaders.h"
#include "core/math/Color.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "scene/particles/EffectsContainer.h"
#include "scene/particles/ParticleEffect.h"
#include "state/Achievement.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "state/TankScreenLink.h"
#include "tankscreen/ChooseTankPanel.h"
#include "tankscreen/PanelPictures.h"
#include "widgets/FlyText.h"
#include "widgets/ProgressBarEx.h"
#include "widgets/TextPrinter.h"
#include "widgets/Tooltip.h"
#include "widgets/UsualButton.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kTankNameThumbCount = 3;
// Id of the achievement that RaiseLevel advances when a tank reaches level 3.
constexpr int kTankLevelCupAchievement = 49;
constexpr float kTankNameTooltipDelay = 0.2f;
constexpr float kFishLabelTooltipRadius = 36.0f;
constexpr float kTankNamePi = 3.14159265f;

std::shared_ptr<PlayerInfo> TankNamePlayer()
{
    return gameInfo.GetActivePlayerInfo();
}

// Null when there is no player or the player has no tanks. The pointer is borrowed from the
// player's data, so callers fetch it afresh instead of keeping it.
TankInfo* TankNameCurrentTank()
{
    const auto player = TankNamePlayer();
    return player && !player->tanks.empty() ? &player->GetCurrentTankInfo() : nullptr;
}

bool TankLayerOnTop()
{
    // An unset hook counts as "not on top", which holds back the cup ceremony.
    const GameInfo::ScreenHooks& hooks = gameInfo.GetScreenHooks();
    return hooks.mainLayerName && hooks.mainLayerName() == "TankLayer";
}

Render::Texture* TankNameTexture(const rapidxml::xml_node<char>* element, const char* attribute)
{
    const std::string id = Xml::ReadStringOr(element, attribute, "");
    return id.empty() ? nullptr : Core::resourceManager.GetTexture(id);
}

IPoint HalfSurface(Render::Texture* texture)
{
    if (!texture)
        return IPoint();
    const IRect surface = texture->GetSurfaceRect();
    // Rounds halves up where integer division would cut them: a 35 wide texture gives 18, not 17.
    return IPoint(int(std::lround(surface.width / 2.0)), int(std::lround(surface.height / 2.0)));
}

// Writes the scoped text and answers whether it changed.
bool SetTankNameText(const std::string& key, int value)
{
    const std::string text = std::to_string(value);
    // An unset key reads as empty, which differs from any number, so the first write counts as a
    // change. Callers use the answer to refresh the texts just when needed.
    if (gameInfo.getScopedString(key, "") == text)
        return false;
    gameInfo.setScopedString(key, text);
    return true;
}

}  // namespace

TankNamePanel::TankNamePanel(int id) : Panel(id), effects(std::make_unique<EffectsContainer>())
{
    name = "TankNamePanel";
}

// Defined here, where the header of EffectsContainer is included, so its full type is known when
// effects is destroyed.
TankNamePanel::~TankNamePanel() = default;

void TankNamePanel::Load(const rapidxml::xml_node<char>* element)
{
    // Below zero the shine clock counts a pause in seconds, so the first shine comes three seconds
    // after loading.
    shineClock = -3.0f;
    shineSoundPlayed = false;
    // A negative barPause holds the bar still; a value of zero or more, as here, lets it move at
    // once.
    barPause = 1.0f;
    Panel::Load(element);
    level = 0;
    // Set again so that the panel keeps this fixed name whatever Panel::Load made of it.
    name = "TankNamePanel";
    const rapidxml::xml_node<char>* button = element ? element->first_node("myTanksButton") : nullptr;
    myTanksButton = std::make_shared<UsualButton>("myTanksButton", IPoint(0, 0), 3.0f,
                                                  Xml::ReadStringOr(button, "textureIdBase", ""), true, -1);
    // The button, the background and the name are placed from the panel's Place(); the fish info,
    // the thumbs and the smile use their own child points alone.
    myTanksButtonPosition = Place() + PanelChildPoint(button);
    const rapidxml::xml_node<char>* background = element ? element->first_node("background") : nullptr;
    backgroundTexture = TankNameTexture(background, "textureId");
    backgroundPosition = Place() + PanelChildPoint(background);
    const rapidxml::xml_node<char>* fishInfo = element ? element->first_node("fishInfo") : nullptr;
    fishInfoLabel =
        std::make_shared<TextPrinter>(Xml::ReadStringOr(fishInfo, "textId", ""), "", PanelChildPoint(fishInfo));
    fishIconTexture = TankNameTexture(fishInfo, "textureId");
    const rapidxml::xml_node<char>* nameElement = element ? element->first_node("name") : nullptr;
    nameLabel = std::make_shared<TextPrinter>(Xml::ReadStringOr(nameElement, "textId", ""), "",
                                              FPoint((Place() + PanelChildPoint(nameElement)).ToIPoint()));
    const rapidxml::xml_node<char>* mask = nameElement ? nameElement->first_node("MaskRect") : nullptr;
    nameMaskRect = mask ? IRect::FromXmlNode(mask) : IRect();
    renamePopupName = Xml::ReadStringOr(element ? element->first_node("renamePopup") : nullptr, "name", "");
    const rapidxml::xml_node<char>* bar = element ? element->first_node("progressBar") : nullptr;
    if (!bar)
        Core::LogError("TankNamePanel: no \"progressBar\" element; the beauty bar is empty");
    progressBar = std::make_shared<ProgressBarEx>(bar, 0.0f, true, 0.0f, 1.0f, 0.5f);
    ReadThumbs(element);
    const rapidxml::xml_node<char>* smile = element ? element->first_node("smile") : nullptr;
    smileTexture = TankNameTexture(smile, "textureId");
    smileRect = smileTexture ? smileTexture->GetSurfaceRect() : IRect();
    smilePosition = PanelChildPoint(smile).ToIPoint();
    smileTextPosition = PanelChildPoint(element ? element->first_node("smileText") : nullptr);
    thumbState = kThumbIdle;
    ReadChooser(element);
    // Must stay last: it goes through AcceptMessage so the chooser, made by ReadChooser just
    // above, hears it too, and it replaces the provisional level 0 with the tank's own.
    AcceptMessage(Message("ResetPulchritude"));
}

// The frame, then at most three thumbnails placed from the frame.
void TankNamePanel::ReadThumbs(const rapidxml::xml_node<char>* element)
{
    thumbTextures.fill(nullptr);
    thumbPositions.fill(IPoint());
    const rapidxml::xml_node<char>* thumbs = element ? element->first_node("Thumbs") : nullptr;
    // The two arrays are indexed differently. Textures hold the frame at 0 and the thumbs at 1 to
    // 3; positions hold the thumbs at 0 to 2 and the frame at 3. So the cup of level 2 is texture
    // 2 at position 1.
    thumbTextures[0] = TankNameTexture(thumbs, "id");
    thumbPositions[3] = PanelChildPoint(thumbs).ToIPoint();
    int count = 0;
    for (const rapidxml::xml_node<char>* thumb = thumbs ? thumbs->first_node("thumb") : nullptr; thumb;
         thumb = thumb->next_sibling("thumb"), ++count) {
        // A fourth thumb would write into position 3, which belongs to the frame.
        if (count >= kTankNameThumbCount) {
            Core::LogError("TankNamePanel: more than three \"thumb\" elements; the rest are ignored");
            break;
        }
        thumbTextures[std::size_t(count + 1)] = TankNameTexture(thumb, "id");
        thumbPositions[std::size_t(count)] = thumbPositions[3] + PanelChildPoint(thumb).ToIPoint();
    }
}

void TankNamePanel::ReadChooser(const rapidxml::xml_node<char>* element)
{
    const rapidxml::xml_node<char>* chooser = element ? element->first_node("chooseTankPanel") : nullptr;
    if (!chooser)
        Core::LogError("TankNamePanel: no \"chooseTankPanel\" element; the tank chooser is empty");
    // Made even without a layout element, because the other methods use the chooser without
    // testing it.
    tankChooser = std::make_shared<ChooseTankPanel>(-1);
    tankChooser->Load(chooser);
    // The chooser starts put away; a click on the my-tanks button brings it in.
    tankChooser->AcceptMessage(Message("Set_STATE_DISAPPEARANCE"));
    const rapidxml::xml_node<char>* clip = element ? element->first_node("chooseTankPanelClippingRect") : nullptr;
    chooserClipRect = clip ? IRect::FromXmlNode(clip) : IRect(0, 0, 1024, 768);
}

int TankNamePanel::Threshold(int i) const
{
    const TankInfo* tank = TankNameCurrentTank();
    return tank ? tank->GetLevelThreshold(i) : 0;
}

// The share of the way from the current level's threshold to the next. With thresholds 100 and
// 300, level 1 and pulchritude 150, it is 50 / 200 = 0.25. At level 0 the way starts from 0, and
// at level 3 the bar is full.
float TankNamePanel::TargetBarValue() const
{
    if (level >= 3)
        return 1.0f;
    const int low = level == 0 ? 0 : Threshold(level);
    const int span = Threshold(level + 1) - low;
    // Equal thresholds, or the zeros that Threshold gives without a tank, would divide by zero;
    // they show as a full bar.
    if (span <= 0)
        return 1.0f;
    return std::min(1.0f, float(pulchritude - low) / float(span));
}

float TankNamePanel::GetBarValue() const
{
    return progressBar->GetProgress();
}

void TankNamePanel::AcceptMessage(const Message& message)
{
    Panel::AcceptMessage(message);
    // Messages can arrive before Load, when there is no chooser yet. The appearance message is
    // held back, so from this panel the chooser gets it by the button click below alone.
    if (tankChooser && !message.is("Set_STATE_APPEARANCE"))
        tankChooser->AcceptMessage(message);
    // Without a popup name in the layout, no "Close" is taken for the rename answer.
    if (message.is("Close", renamePopupName) && !renamePopupName.empty()) {
        Rename(message);
    } else if (message.is("StartAppearThumb")) {
        StartAppearThumb();
    } else if (message.is("AddSmileText")) {
        AddSmileText(message);
    } else if (message.is("LoadTank")) {
        // Sent as a message instead of calling ResetPulchritude directly, so that Panel and the
        // chooser receive it as well.
        AcceptMessage(Message("ResetPulchritude"));
    } else if (message.is("CalculateParameters")) {
        CalculateParameters(message);
    } else if (message.is("ResetPulchritude")) {
        ResetPulchritude();
    } else if (myTanksButton && myTanksButton->IsUpMessage(message)) {
        PlaySound("PanelMove");
        tankChooser->AcceptMessage(Message("Set_STATE_APPEARANCE"));
        myTanksButton->Reset();
    } else if (message.is("ActivateMyTanksButton")) {
        // An enabled button is left alone; an inactive one is given the last known pointer
        // position as it wakes.
        if (myTanksButton && myTanksButton->IsInactive())
            myTanksButton->Enable(mousePoint);
    }
}

// The name loses its trailing spaces; a name of spaces only ends empty.
void TankNamePanel::Rename(const Message& message)
{
    VariableSet variables = message.getVariables();
    TankInfo* tank = TankNameCurrentTank();
    // Any answer but "Ok" leaves the name as it was.
    if (variables.getString("result") != "Ok" || !tank)
        return;
    std::string newName = variables.getString("NewName");
    // For "Nemo" followed by two spaces, the last other character is at 3, so erasing starts at 4.
    // Leading spaces stay.
    newName.erase(newName.find_last_not_of(' ') == std::string::npos ? 0 : newName.find_last_not_of(' ') + 1);
    tank->name = newName;
}

void TankNamePanel::StartAppearThumb()
{
    SendToTankScreen("ActivateCursorMode");
    thumbTimer = 0.0f;
    thumbState = kThumbAppearing;
    // The level has not risen yet, so it is also the index of the coming cup's position: at level
    // 1 that is position 1 with texture 2. The cap keeps level 3 from reaching the frame's slot.
    const int next = std::min(level, kTankNameThumbCount - 1);
    Message cup("InitShowCupWidget", "", level);
    // The thumb's top left corner plus half its size, so end_pos is the centre of the cup's place.
    const IPoint end = thumbPositions[std::size_t(next)] + HalfSurface(thumbTextures[std::size_t(next + 1)]);
    cup.getVariables().setFPoint("end_pos", FPoint(end));
    CallLuaFunctionWithMessage("CupFunc", cup);
    gameInfo.TutorialSetShow("Beauty");
    gameInfo.TutorialSetShow("Beauty2");
}

void TankNamePanel::AddSmileText(const Message& message)
{
    VariableSet variables = message.getVariables();
    // Holds the bar for one second after the number starts to fly.
    barPause = -1.0f;
    const float height = variables.findName("height") ? float(variables.getInt("height")) : 0.0f;
    flyTexts.push_back(std::make_shared<FlyText>(variables.getFPoint("Position"), variables.getInt("Value"),
                                                 FPoint(0.0f, height), "", 0.5f));
}

void TankNamePanel::ResetPulchritude()
{
    // Must run first, since the texts below show the pulchritude it works out. "NotEcho" keeps the
    // new value from flying up as a gain.
    AcceptMessage(Message("CalculateParameters", "NotEcho"));
    const TankInfo* tank = TankNameCurrentTank();
    // The clamp keeps a stored level within the three cups, as the level serves as an array index.
    level = tank ? std::clamp(tank->level, 0, kTankNameThumbCount) : 0;
    gameInfo.setScopedString("temp:PulchCurrent", std::to_string(pulchritude));
    gameInfo.setScopedString("temp:PulchMax", std::to_string(Threshold(std::min(level + 1, 3))));
    Core::resourceManager.RefreshTexts();
    effects->KillAll();
}

void TankNamePanel::CalculateParameters(const Message& message)
{
    // The old value is kept to show the difference: going from 120 to 135 flies a 15, and a loss
    // flies a negative number. Without a tank the value stays unchanged.
    const int old = pulchritude;
    const auto player = TankNamePlayer();
    if (player && !player->tanks.empty())
        pulchritude = player->GetTankInfoValue(player->GetCurrentTankId());
    if (message.getData() != "NotEcho" && pulchritude != old) {
        Message smile("AddSmileText");
        smile.getVariables().setFPoint("Position", smileTextPosition);
        smile.getVariables().setInt("Value", pulchritude - old);
        AcceptMessage(smile);
        // Returns before the clearing below, so numbers already in flight are kept when a new one
        // joins them.
        return;
    }
    flyTexts.clear();
}

void TankNamePanel::UpdateContent(float dt)
{
    for (const std::shared_ptr<FlyText>& text : flyTexts)
        text->Update(dt);
    flyTexts.erase(std::remove_if(flyTexts.begin(), flyTexts.end(),
                                  [](const std::shared_ptr<FlyText>& text) { return text->IsFinished(); }),
                   flyTexts.end());
}

void TankNamePanel::Update(float dt)
{
    Panel::Update(dt);
    myTanksButton->Update(dt);
    // Stays true while the bar is paused, which keeps kThumbAppeared from moving on before the bar
    // has run again.
    bool gliding = true;
    if (barPause < 0.0f)
        barPause += dt;
    if (barPause >= 0.0f)
        gliding = progressBar->Update(dt, true);
    UpdateShine(dt);
    // The target is set afresh on each update, so code that changes the level or the pulchritude
    // need not tell the bar.
    progressBar->SetProgress(TargetBarValue(), false);
    // Comes before the level tests: once RaiseLevel has run, the state is no longer idle and
    // UpdateLevelUp cannot start another cup in the same update.
    if (thumbState == kThumbAppearing)
        UpdateAppearing(dt);
    if (!UpdateLevelDown(gliding))
        UpdateLevelUp(gliding);
    UpdateWaitingStates(dt, gliding);
    if (!myTanksButton->IsInactive() && myTanksButton->HitTest(mousePoint))
        if (Tooltip* tooltip = Tooltip::Global())
            tooltip->ShowById("TankMyTanks", "TankMyTanksTooltip", kTankNameTooltipDelay);
    if (!tankChooser->IsDisappeared())
        tankChooser->Update(dt);
    ShowTooltips();
    // Passed on last, after any rise or fall in this update.
    tankChooser->SetLevel(level);
}

// A pause, then about 2.35 s of shine; the sound at its start.
void TankNamePanel::UpdateShine(float dt)
{
    if (shineClock < 0.0f) {
        shineClock += dt;
        return;
    }
    const float before = shineClock;
    shineClock += 0.85f * dt;
    // Catches the one update in which the clock passes 0.2. The flag matters when a ceremony sets
    // the clock back to 0 during a shine: 0.2 is then passed again, but the sound is not repeated.
    if (before <= 0.2f && shineClock > 0.2f && !shineSoundPlayed) {
        shineSoundPlayed = true;
        PlaySound("PlayButtonEffect");
    }
    if (shineClock > 2.0f) {
        // For rand() values below 32768 the next pause lasts between 14 and 35 seconds; 16384, for
        // example, gives -24.5.
        shineClock = -35.0f + 21.0f * float(std::rand()) / 32768.0f;
        shineSoundPlayed = false;
    }
}

void TankNamePanel::UpdateAppearing(float dt)
{
    thumbTimer += dt;
    // The timer runs on while another layer covers the screen, so an overdue cup lands as soon as
    // the tank layer is back on top.
    if (thumbTimer > 1.0f && TankLayerOnTop())
        RaiseLevel();
}

void TankNamePanel::RaiseLevel()
{
    level = std::min(level + 1, kTankNameThumbCount);
    thumbTimer = 0.0f;
    thumbState = kThumbAppeared;
    TankInfo* tank = TankNameCurrentTank();
    if (tank) {
        // Reads the tank's record before it is overwritten below. A tank that falls from 3 to 2
        // and climbs back still has 3 on record, so that climb adds no progress.
        if (level == 3 && tank->pulchCupComplete < 3)
            if (const auto achievement = GetPlayerAchievement(kTankLevelCupAchievement))
                achievement->AddProgress(1);
        tank->pulchCupComplete = level;
    }
    // Starts a shine at once, cutting short any pause.
    shineClock = 0.0f;
    if (ParticleEffect* effect = effects->AddEffect("ThumbAppear" + std::to_string(level))) {
        // The level has already risen here, so the new cup is at position level - 1 with texture
        // level.
        effect->SetPos(FPoint(thumbPositions[std::size_t(level - 1)] + HalfSurface(thumbTextures[std::size_t(level)])));
        effect->Reset();
    }
    PlaySound("ThumbInPanel");
    CallLuaFunctionWithInt("AquariumUpgrade", level);
}

// True when the level fell back (the level-up test is skipped then).
bool TankNamePanel::UpdateLevelDown(bool)
{
    // Drops one level per update; a fall past two thresholds takes two updates. The tank's
    // pulchCupComplete stays, which lets UpdateLevelUp shorten the way back.
    if (level <= 0 || pulchritude >= Threshold(level))
        return false;
    --level;
    tankChooser->AcceptMessage(Message("InitChooseButtons"));
    return true;
}

void TankNamePanel::UpdateLevelUp(bool gliding)
{
    // The exact comparison relies on TargetBarValue giving exactly 1.0f once the threshold is met.
    // The idle test allows one ceremony at a time, and the level test stops the full bar of level
    // 3 from starting another.
    if (!gliding || progressBar->GetProgress() != 1.0f || !progressBar->IsIncreasing() || thumbState != kThumbIdle ||
        level >= kTankNameThumbCount)
        return;
    const TankInfo* tank = TankNameCurrentTank();
    thumbTimer = 0.0f;
    // A cup already on the tank's record skips the waiting and the call to "CupFunc": with 2 on
    // record and level 1, the cup goes straight to appearing.
    if (tank && tank->pulchCupComplete >= level + 1) {
        thumbState = kThumbAppearing;
        shineClock = 0.0f;
    } else {
        thumbState = kThumbWaiting;
        // Keeps the badge from shining while the cup waits; RaiseLevel sets the clock to 0 when it
        // lands.
        shineClock = -25.0f;
    }
}

void TankNamePanel::UpdateWaitingStates(float dt, bool gliding)
{
    if (thumbState == kThumbWaiting) {
        if (!TankLayerOnTop()) {
            // The wait starts over whenever another layer is on top, so the ceremony begins after
            // an unbroken stretch on the tank screen.
            thumbTimer = 0.0f;
            return;
        }
        // At double speed the timer reaches 1 after half a second.
        thumbTimer += 2.0f * dt;
        if (thumbTimer >= 1.0f)
            AcceptMessage(Message("StartAppearThumb"));
    } else if (thumbState == kThumbAppeared) {
        thumbTimer = 0.0f;
        if (!gliding)
            thumbState = kThumbSettling;
    } else if (thumbState == kThumbSettling) {
        thumbTimer += dt;
        if (thumbTimer > 1.0f) {
            // Lets the bar rest for another second, while the idle state makes the next level-up
            // possible again.
            barPause = -1.0f;
            thumbState = kThumbIdle;
            tankChooser->AcceptMessage(Message("InitChooseButtons"));
        }
    }
}

// The fish counter's, the cup's and the beauty's tooltips with their numbers.
void TankNamePanel::ShowTooltips()
{
    Tooltip* tooltip = Tooltip::Global();
    const TankInfo* tank = TankNameCurrentTank();
    if (!tooltip || !tank)
        return;
    // The hit area is a circle around a point 20 below the label's own position. The areas are
    // tried in turn, the fish counter, then the bar and badge, then the cup frame, and the first
    // match ends the search.
    const FPoint fishPoint = fishInfoLabel->position + FPoint(0.0f, 20.0f);
    const float dx = float(mousePoint.x) - fishPoint.x;
    const float dy = float(mousePoint.y) - fishPoint.y;
    if (std::sqrt(dx * dx + dy * dy) < kFishLabelTooltipRadius) {
        const int capacity = tank->GetCapacityForLevel();
        const bool changed = SetTankNameText("temp:CurFishes", tank->fishCount);
        // The call stands before "changed" so that it always runs; the other way round, a changed
        // fish count would skip writing the capacity.
        if (SetTankNameText("temp:MaxFishes", capacity) || changed)
            Core::resourceManager.RefreshTexts();
        tooltip->ShowText(capacity > 11 ? "TooltipFishIconEnd" : "TooltipFishIcon",
                          IPoint(int(fishInfoLabel->position.x), 680), 1, kTankNameTooltipDelay, "", IPoint(), 1.0f);
        return;
    }
    // smilePosition is the badge's centre, as in DrawBadge, so half the size leads to its top left
    // corner.
    const FPoint badgeCorner(float(smilePosition.x - smileRect.width / 2), float(smilePosition.y - smileRect.height / 2));
    const bool onBadge = PanelPictureOpaqueAt(smileTexture, badgeCorner, mousePoint);
    if (!progressBar->HitTest(mousePoint, FPoint()) && !onBadge) {
        if (PanelPictureOpaqueAt(thumbTextures[0], FPoint(thumbPositions[3]), mousePoint))
            tooltip->ShowText("TooltipCup", IPoint(633, 693), 1, kTankNameTooltipDelay, "", IPoint(), 1.0f);
        return;
    }
    const int next = Threshold(level + 1);
    const bool changed = SetTankNameText("temp:PulchCurrent", pulchritude);
    if (SetTankNameText("temp:PulchMax", next) || changed)
        Core::resourceManager.RefreshTexts();
    tooltip->ShowText(pulchritude < next ? "TankPulchTooltip1" : "TankPulchTooltip2", IPoint(490, 695), 1,
                      kTankNameTooltipDelay, "", IPoint(), 1.0f);
}

IPoint TankNamePanel::GetNamePoint() const
{
    return nameLabel->position.ToIPoint();
}

bool TankNamePanel::InNameArea(const IPoint& point) const
{
    // Shifts the point so that the mask's box is centred on the name. With a mask at x 0 and 200
    // wide, a point 90 left of the name gives -90 + 100 = 10, which is inside. The edges do not
    // count, so without a "MaskRect" nothing is ever hit.
    const IPoint p = point - GetNamePoint() + IPoint(nameMaskRect.width / 2, nameMaskRect.height / 2);
    return p.x > nameMaskRect.x && p.y > nameMaskRect.y && p.x < nameMaskRect.x + nameMaskRect.width &&
           p.y < nameMaskRect.y + nameMaskRect.height;
}

bool TankNamePanel::MouseDown(const IPoint& point)
{
    if (Hidden())
        return false;
    // The button comes before the name and the name before the chooser; the first to take the
    // press keeps it from the rest.
    if (myTanksButton->MouseDown(point))
        return true;
    if (InNameArea(point)) {
        SendToTankScreen("ActivateCursorMode");
        const TankInfo* tank = TankNameCurrentTank();
        // The popup answers with a "Close" carrying renamePopupName, which AcceptMessage hands to
        // Rename. It starts from the current name.
        Message rename("PopupGroupLayer", "Init");
        rename.getVariables().setString("name", renamePopupName);
        rename.getVariables().setString("callingLayerName", "TankLayer");
        rename.getVariables().setString("callingWidgetName", "TankWidget");
        rename.getVariables().setString("NewName", tank ? tank->name : std::string());
        Core::messageManager.putMessage(rename);
        return true;
    }
    return tankChooser->MouseDown(point);
}

void TankNamePanel::MouseMove(const IPoint& point)
{
    // Kept for Update, whose tooltip tests run without a mouse event.
    mousePoint = point;
    myTanksButton->MouseMove(point);
    tankChooser->MouseMove(point);
}

void TankNamePanel::MouseUp(const IPoint& point)
{
    myTanksButton->MouseUp(point);
    tankChooser->MouseUp(point);
}

bool TankNamePanel::HitTest(const IPoint& point)
{
    if (Hidden())
        return false;
    return PanelPictureOpaqueAt(backgroundTexture, FPoint(backgroundPosition.ToIPoint()), point) ||
           tankChooser->HitTest(point) || myTanksButton->HitTest(point);
}

void TankNamePanel::MouseWheel(int steps)
{
    tankChooser->MouseWheel(steps);
}

int TankNamePanel::GetCursorState(const IPoint& point)
{
    int kind = myTanksButton->GetCursorState(point);
    // The name area asks for at least cursor kind 1; a higher kind from the button or the chooser
    // wins.
    if (InNameArea(point))
        kind = std::max(kind, 1);
    return std::max(kind, tankChooser->GetCursorState(point));
}

void TankNamePanel::DrawContent(const IPoint&, float)
{
    if (!Render::device)
        return;
    // Drawn first so that the plate covers the chooser where they overlap, and clipped to its own
    // rectangle while it slides.
    if (!tankChooser->IsDisappeared()) {
        Render::device->PushClipRect(chooserClipRect, false, false, false, true);
        tankChooser->Draw(IPoint(0, 0), 1.0f);
        Render::device->PopClipRect();
    }
    DrawPanelPicture(backgroundTexture, backgroundPosition);
    // The bar's shine trails the badge's: it is 0 until the clock reaches 0.5, 0.5 at 1.25 and 1
    // at 2.0.
    progressBar->Draw(FPoint(), Color(), std::clamp((shineClock - 0.5f) / 1.5f, 0.0f, 1.0f));
    DrawPanelPicture(thumbTextures[0], FPoint(thumbPositions[3]));
    // Goes from the highest cup down, so a lower cup lies over a higher one where they overlap.
    for (int i = kTankNameThumbCount - 1; i >= 0; --i)
        if (level >= i + 1)
            DrawPanelPicture(thumbTextures[std::size_t(i + 1)], FPoint(thumbPositions[std::size_t(i)]));
    DrawBadge();
    const TankInfo* tank = TankNameCurrentTank();
    if (tank) {
        fishInfoLabel->text = " " + std::to_string(tank->fishCount) + "/" + std::to_string(tank->GetCapacityForLevel());
        if (fishIconTexture)
            DrawPanelPicture(fishIconTexture,
                             fishInfoLabel->position + FPoint(-float(fishIconTexture->GetImageRect().width) / 2.0f, 12.0f));
        fishInfoLabel->Draw();
        nameLabel->text = tank->name;
        nameLabel->Draw();
    }
    // The button rides on the chooser's edge while it slides.
    const float chooserAnchorY = tankChooser->GetMyTanksButtonPosition().y + tankChooser->GetCurrentPosition().y;
    // The smaller y wins: with a resting place of 700, an anchor at 500 puts the button at 500,
    // and an anchor at 800 leaves it at 700.
    myTanksButton->SetOffset(FPoint(myTanksButtonPosition.x, std::min(myTanksButtonPosition.y, chooserAnchorY)));
    myTanksButton->Draw();
    for (const std::shared_ptr<FlyText>& text : flyTexts)
        text->Draw();
    effects->Draw();
}

// The badge breathes and shines while the shine clock runs; it glows during a ceremony.
void TankNamePanel::DrawBadge()
{
    if (!smileTexture)
        return;
    const FPoint half(float(smileRect.width) / 2.0f, float(smileRect.height) / 2.0f);
    Render::device->PushMatrix();
    // Moves to the badge's centre, and the later shift by minus half its size restores the corner,
    // so the scaling in between works around the centre.
    Render::device->Translate(math::Vector3(float(smilePosition.x), float(smilePosition.y), 0.0f));
    if (shineClock > 0.0f && shineClock < 1.0f) {
        // The scale is 1.1 at clock 0.25 and 0.9 at 0.75, and returns to 1 at both ends, so the
        // breathing starts and stops without a jump.
        const float scale = 1.0f + 0.1f * std::sin(2.0f * kTankNamePi * shineClock);
        Render::device->Scale(scale, scale, 1.0f);
    }
    Render::device->Translate(math::Vector3(-half.x, -half.y, 0.0f));
    smileTexture->Bind(0, 0);
    if (shineClock > 0.0f)
        Render::DrawDiagonalShine(*smileTexture, 10, 10, 3.0f, shineClock, 128, Color(), true);
    else
        smileTexture->Draw(IPoint(0, 0));
    Render::device->PopMatrix();
    // Peaks at 0.4 when the timer is at 0.5 and fades to 0 at 1, about when RaiseLevel ends the
    // ceremony.
    const float glow = thumbState == kThumbAppearing ? 0.4f * std::fabs(std::sin(kTankNamePi * thumbTimer)) : 0.0f;
    if (glow > 0.0f) {
        Render::device->SetBlendMode(Render::kBlendAdd);
        Render::PushAlpha(glow);
        // Drawn after PopMatrix, so it needs the full screen position. The alpha and the blend
        // mode must both be put back, or whatever is drawn next would be affected.
        DrawPanelPicture(smileTexture, FPoint(smilePosition) - half);
        Render::PopAlpha();
        Render::device->SetBlendMode(Render::kBlendAlpha);
    }
}
