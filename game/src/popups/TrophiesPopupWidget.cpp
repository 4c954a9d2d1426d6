/*
 * Shows the active player's achievements and the statistics as two pages of one popup, switched by
 * two buttons that the widget keeps itself. Opening reads the layout once but the statistics
 * values anew each time. UpdateTopPopup draws the current page into an off-screen target, and
 * DrawPopups puts that picture behind the popup and adds the tabs, images and scroll parts. The
 * scroll value, from 0 to trackLength, links the wheel, the drag, the thumb's place and the shift
 * of the achievement rows. The target is created on demand and freed on "Release" or destruction.
 */
#include "popups/TrophiesPopupWidget.h"

#include "core/Log.h"
#include "core/math/Color.h"
#include "core/math/MathFunctions.h"
#include "core/text/Locale.h"
#include "core/xml/XmlReaders.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Target.h"
#include "render/Texture.h"
#include "render/anim/Animation.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "state/Achievement.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "state/PlayerStatistics.h"
#include "widgets/Popup.h"
#include "widgets/PopupsFile.h"
#include "widgets/ScrollListParts.h"
#include "widgets/UsualButton.h"

#include <algorithm>
#include <cstdlib>

namespace {

using TrophiesNode = rapidxml::xml_node<char>;

constexpr char kTrophiesLayer[] = "TrophiesPopupLayer";
// The index is the page number. The same strings name the buttons, are matched against their "up"
// messages and end the statistics keys, so changing one changes all three uses.
constexpr char kTrophiesPageNames[2][13] = {"Achievements", "Statistics"};
constexpr int kTrophiesTopRow = 589;      // the target's y of the first row's top
constexpr int kTrophiesRowWidth = 735;    // statistics rows
constexpr int kTrophiesStripWidth = 720;  // achievement strips
constexpr int kTrophiesStripHeight = 118;
// Bounds of the track's active area relative to trackPos. OnScrollControl includes both x limits
// but takes y strictly between 0 and the height.
constexpr int kTrophiesTrackHotLeft = 2;
constexpr int kTrophiesTrackHotRight = 16;
constexpr int kTrophiesTrackHotHeight = 570;
constexpr int kTrophiesChipFlareFirstFrame = 36;
constexpr int kTrophiesChipFlareLastFrame = 71;
// The wait between two flares is the pause plus a random share of the spread: rand() at 16384
// gives 5 + 3 * 0.5 = 6.5.
constexpr float kTrophiesChipPause = 5.0f;
constexpr float kTrophiesChipPauseSpread = 3.0f;

// Accepts a null node and passes null on, so lookups can be chained through a missing section and
// end in the readers' fallback values.
const TrophiesNode* TrophiesChild(const TrophiesNode* node, const char* name)
{
    return node ? node->first_node(name) : nullptr;
}

IPoint TrophiesChildIPoint(const TrophiesNode* node, const char* name)
{
    const TrophiesNode* child = TrophiesChild(node, name);
    return IPoint(Xml::ReadIntOr(child, "x", 0), Xml::ReadIntOr(child, "y", 0));
}

FPoint TrophiesChildFPoint(const TrophiesNode* node, const char* name)
{
    const TrophiesNode* child = TrophiesChild(node, name);
    return FPoint(Xml::ReadFloatOr(child, "x", 0.0f), Xml::ReadFloatOr(child, "y", 0.0f));
}

std::string TrophiesPlainText(const std::string& id)
{
    const std::shared_ptr<TText> text = Core::resourceManager.GetText(id);
    return text ? text->GetPlainText() : std::string();
}

// Leaves texturing alone; the callers switch it off before filling and on again afterwards.
void TrophiesFillRect(const IRect& rect, const Color& colour)
{
    Render::PushColor(colour);
    Render::DrawRect(rect);
    Render::PopColor();
}

void TrophiesDrawText(const std::string& id, const IPoint& place)
{
    if (const std::shared_ptr<TText> text = Core::resourceManager.GetText(id))
        text->Draw(float(place.x), float(place.y));
}

// The picture with its lower-left corner at the point.
void TrophiesDraw(Render::Texture* texture, const IPoint& place)
{
    if (texture)
        texture->Draw(place);
}

}  // namespace

// Picks the number, 1 to 3, that ends a text id such as "Day_Form2". The sign is dropped, so -1
// takes the same form as 1, and a language other than English and Russian gets form 2 for every
// count.
int TrophiesPopupWidget::WordForm(int n, const std::string& language)
{
    const int count = std::abs(n);
    if (language == "English")
        return count == 1 ? 1 : 2;
    if (language != "Russian")
        return 2;
    const int lastTwo = count % 100;
    const int last = count % 10;
    // Has to come before the test of the last digit: 11 ends in 1 and 112 ends in 2, yet both take
    // form 3. Outside this range 21 gives 1, 23 gives 2 and 25 gives 3.
    if (lastTwo >= 11 && lastTwo <= 19)
        return 3;
    if (last == 1)
        return 1;
    return last >= 2 && last <= 4 ? 2 : 3;
}

// Negative input counts as 0 and leftover seconds are dropped. 90061 seconds give 1 day, 1 hour
// and 1 minute. Days and hours are left out when zero, but minutes are printed even then, so the
// result is not empty.
std::string TrophiesPopupWidget::DurationText(int seconds, const std::string& language)
{
    const int s = std::max(0, seconds);
    const int days = s / 86400;
    const int hours = (s % 86400) / 3600;
    const int minutes = (s % 3600) / 60;
    const auto part = [&language](int count, const std::string& word) {
        return std::to_string(count) + " " + TrophiesPlainText(word + std::to_string(WordForm(count, language)));
    };
    std::string text;
    if (days > 0)
        text += part(days, "Day_Form") + ", ";
    if (hours > 0)
        text += part(hours, "Hour_Form") + ", ";
    return text + part(minutes, "Minute_Form");
}

int TrophiesPopupWidget::FavouriteChipType(const std::array<int, kChipTypes>& counters)
{
    int favourite = 0;
    // The >= lets the later type win a tie: counters that begin 4, 7, 7 with nothing higher after
    // them give 2 or a later equal. If all are zero the last type comes out, which is why
    // StatValue checks the winner's counter.
    for (int i = 1; i < kChipTypes; ++i)
        if (counters[std::size_t(i)] >= counters[std::size_t(favourite)])
            favourite = i;
    return favourite;
}

// Turns the scroll into the distance the rows move up. The full track stands for the rows that do
// not fit: with a track of 500, scroll 250, 4 extra rows and a spacing of 120 the result is 0.5 *
// 4 * 120 = 240.
int TrophiesPopupWidget::RowsOffset(int scroll, int trackLength, int achievements, float rowSpacing)
{
    const int extra = std::max(0, achievements - kVisibleRows);
    // Prevents a division by zero for a track without length; a list that fits does not move at
    // all.
    if (trackLength <= 0 || extra == 0)
        return 0;
    return math::Round(float(scroll) / float(trackLength) * float(extra) * rowSpacing);
}

TrophiesPopupWidget::TrophiesPopupWidget(const std::string& name_, const Xml::TiXmlElement& element)
    : PopupGroupWidget(name_, element),
      lockedIcon(Core::resourceManager.GetTexture("AchivementsPopupAchivement", true)),
      thumbTexture(Core::resourceManager.GetTexture("AchivementsPopupScrollButton", true)),
      scrollBackTexture(Core::resourceManager.GetTexture("AchievementsPopupScrollBack", true)),
      pageBacks{Core::resourceManager.GetTexture("AchievementsAchievePageBack", true),
                Core::resourceManager.GetTexture("AchievementsStatsPageBack", true)},
      coinTexture(Core::resourceManager.GetTexture("TrophiesCoin", true))
{
    // The widget holds these buttons itself, so the mouse methods, UpdateTopPopup and DrawPageTab
    // have to pass input, time and drawing on to them.
    pageButtons[0] = std::make_shared<UsualButton>(kTrophiesPageNames[0], IPoint(186, 643), 3.0f, "AchievementsAchievePage",
                                                   true, -1);
    pageButtons[1] = std::make_shared<UsualButton>(kTrophiesPageNames[1], IPoint(569, 643), 3.0f, "AchievementsStatsPage",
                                                   true, -1);
    // A disabled button marks the page being shown. ShowPage keeps the same rule: one button
    // disabled, the other enabled.
    pageButtons[0]->Disable();
}

TrophiesPopupWidget::~TrophiesPopupWidget()
{
    ReleaseTarget();
}

GUI::Widget* TrophiesPopupWidget::Create(const Xml::TiXmlElement& element)
{
    return new TrophiesPopupWidget(Xml::TiReadString(&element, "name"), element);
}

// May be called at any time: it does nothing while a target exists or there is no device.
// RenderPage and DrawPopups rely on this to get the target back after a release.
void TrophiesPopupWidget::MakeTarget()
{
    if (!listTarget && Render::device)
        listTarget = Render::device->CreateRenderTarget(kTargetWidth, kTargetHeight, false, false, false);
}

void TrophiesPopupWidget::ReleaseTarget()
{
    if (listTarget && Render::device)
        Render::device->DeleteRenderTarget(listTarget);
    // Cleared even without a device, so that MakeTarget creates a new target later instead of
    // keeping the old pointer.
    listTarget = nullptr;
}

FPoint TrophiesPopupWidget::TopPopupPosition() const
{
    const Popup* top = TopPopup();
    return top ? top->GetPosition() : FPoint();
}

void TrophiesPopupWidget::CountStat(const std::string& name) const
{
    if (gameInfo.NeedStat())
        playerStatistics.GetValues().IncreaseInt(name, 1);
}

void TrophiesPopupWidget::OpenPopup(const Message& message)
{
    PopupGroupWidget::OpenPopup(message);
    // The base class decides whether the popup opens; if it did not, nothing is counted or read.
    if (!isActive)
        return;
    CountStat(std::string("Show_TrophyWidget:") + kTrophiesPageNames[page]);
    const PopupsFileElement popup(popupName, "TrophiesPopupWidget");
    if (!popup.Get())
        return;
    // ReadLayout also sets scroll to 0, so running it only once lets the list keep its scroll
    // position from one opening to the next. When the popup element is not found the flag stays
    // unset and the next opening tries again.
    if (!layoutRead)
        ReadLayout(*popup.Get());
    layoutRead = true;
    const TrophiesNode* statistics = popup.Get()->first_node("Statistics");
    if (!statistics)
        Core::LogError("TrophiesPopupWidget: the popup \"" + popupName + "\" of " + popup.FileName() +
                       " has no \"Statistics\"; the statistics page is empty");
    // Runs at each opening because the counters change during play. A null section just empties
    // the list.
    ReadStatEntries(statistics);
}

void TrophiesPopupWidget::ReadLayout(const TrophiesNode& popup)
{
    images.clear();
    for (const TrophiesNode* node = popup.first_node("image"); node; node = node->next_sibling("image"))
        images.push_back({Core::resourceManager.GetTexture(Xml::ReadString(node, "textureId"), true),
                          Xml::ReadFloat(node, "x"), Xml::ReadFloat(node, "y")});
    listPos = TrophiesChildIPoint(&popup, "AchievementsList");
    dragging = false;
    // This section and its children may be missing; the helpers and readers below take null and
    // give the fallbacks.
    const TrophiesNode* achievements = popup.first_node("Achievements");
    const TrophiesNode* row = TrophiesChild(achievements, "Achievement");
    iconPos = TrophiesChildIPoint(achievements, "Achievement");
    rowSpacing = Xml::ReadFloatOr(row, "margin", 50.0f);
    rowHeight = Xml::ReadFloatOr(row, "height", 50.0f);
    descriptionPos = TrophiesChildFPoint(achievements, "AchievementDescription");
    namePos = TrophiesChildIPoint(achievements, "AchievementName");
    starsPos = TrophiesChildIPoint(achievements, "Stars");
    starPos = TrophiesChildIPoint(achievements, "Star");
    starSpacing = Xml::ReadFloatOr(TrophiesChild(achievements, "Stars"), "margin", 20.0f);
    progressPos = TrophiesChildIPoint(achievements, "ProgressBar");
    progressFrontPos = TrophiesChildIPoint(achievements, "ProgressBarFront");
    stripPos = TrophiesChildIPoint(achievements, "AchievementBack");
    const TrophiesNode* track = TrophiesChild(achievements, "ScrollBack");
    trackPos = TrophiesChildIPoint(achievements, "ScrollBack");
    trackBegin = Xml::ReadIntOr(track, "begin", 0);
    trackLength = Xml::ReadIntOr(track, "height", 0);
    if (trackLength <= 0)
        Core::LogError("TrophiesPopupWidget: \"ScrollBack\" of \"" + popupName +
                       "\" has no positive \"height\"; the achievements do not scroll");
    // A negative length would break std::clamp in MouseWheel and UpdateTopPopup, which needs its
    // upper bound to be no less than 0. With 0 the scroll stays at 0 and RowsOffset returns 0.
    trackLength = std::max(0, trackLength);
    thumbPos = TrophiesChildIPoint(achievements, "ScrollButton");
    scrollBackgroundPos = TrophiesChildFPoint(achievements, "ScrollBackground");
    scroll = 0;
    pageBackPos[0] = TrophiesChildFPoint(achievements, "ButtonBack");
    starTexture = Core::resourceManager.GetTexture("AchievementsPopupStar", true);
    emptyStarTexture = Core::resourceManager.GetTexture("AchievementsPopupEmptyStar", true);
    progressBackTexture = Core::resourceManager.GetTexture("AchievementsPopupProgressBarBack", true);
    progressFrontTexture = Core::resourceManager.GetTexture("AchievementsPopupProgressBarFront", true);
    const TrophiesNode* statistics = popup.first_node("Statistics");
    const TrophiesNode* entry = TrophiesChild(statistics, "Entry");
    statRowHeight = Xml::ReadIntOr(entry, "height", 0);
    statDescX = Xml::ReadIntOr(entry, "descX", 0);
    statValueX = Xml::ReadIntOr(entry, "valueX", 0);
    statFont = Render::FontRef(Xml::ReadStringOr(entry, "font", "default"));
    pageBackPos[1] = TrophiesChildFPoint(statistics, "ButtonBack");
}

void TrophiesPopupWidget::ReadStatEntries(const TrophiesNode* statistics)
{
    statEntries.clear();
    const bool match3 = gameInfo.GetGameMode() == GameInfo::MODE_MATCH3;
    for (const TrophiesNode* node = TrophiesChild(statistics, "Stat"); node; node = node->next_sibling("Stat")) {
        auto entry = std::make_shared<StatEntry>();
        entry->name = Xml::ReadString(node, "name");
        const std::shared_ptr<TText> text = Core::resourceManager.GetText(Xml::ReadString(node, "textId"));
        // The entry gets its own copy of the text. An unknown text id gives an empty description,
        // and the row with its value is still shown.
        entry->description = std::make_shared<TText>(text ? *text : TText());
        entry->value = StatValue(entry->name, match3);
        statEntries.push_back(entry);
    }
}

// Returns the text to print for one statistic. The favourite chip is the exception, since its
// value is a picture: this method then loads the animation as a side effect and returns an empty
// string.
std::string TrophiesPopupWidget::StatValue(const std::string& name, bool match3)
{
    const std::string language = Core::locale.GetLanguage();
    if (match3 && name == "FavouriteChip") {
        std::array<int, kChipTypes> counters{};
        for (int i = 0; i < kChipTypes; ++i)
            counters[std::size_t(i)] = gameInfo.GetStat("ChipType" + std::to_string(i));
        const int favourite = FavouriteChipType(counters);
        // A player who has matched no chip yet sees "?" and no chip.
        if (counters[std::size_t(favourite)] <= 0) {
            // Drops an animation left from an earlier opening, so UpdateTopPopup has none to run.
            chipAnimation.reset();
            return "?";
        }
        LoadChipAnimation(favourite);
        // The empty string is a signal to DrawStatValue to draw chipAnimation in place of text.
        return std::string();
    }
    // "TotalGameTime" is a duration in both modes, the other two names only in their own mode;
    // "ISpyTime" read in match-3 mode would come out as a plain number.
    const bool duration = name == "TotalGameTime" || (match3 ? name == "TotalMatch3Time" : name == "ISpyTime");
    const int counter = gameInfo.GetStat(name);
    return duration ? DurationText(counter, language) : std::to_string(counter);
}

void TrophiesPopupWidget::LoadChipAnimation(int type)
{
    const std::string id = "ChipAnimation" + std::to_string(type);
    chipAnimation = Core::resourceManager.GetAnimation(id);
    // StatValue still returns the empty string in this case, so the row keeps its description and
    // its value stays blank.
    if (!chipAnimation) {
        Core::LogError("TrophiesPopupWidget: no animation \"" + id + "\" for the favourite chip; none is shown");
        return;
    }
    Core::resourceManager.UploadGroup("Match3Chip" + std::to_string(type));
    chipAnimation->Play(false);
    chipAnimation->SetFirstFrame(kTrophiesChipFlareFirstFrame);
    chipAnimation->SetLastFrame(kTrophiesChipFlareLastFrame);
    // One flare plays and then stops; UpdateTopPopup starts it again each time chipTimer runs out.
    chipAnimation->SetLooped(false);
}

void TrophiesPopupWidget::AcceptMessage(const Message& message)
{
    PopupGroupWidget::AcceptMessage(message);
    if (message.is(kTrophiesLayer, "Init")) {
        // A repeated "Init" while the popup is open is ignored, so the opening is not counted
        // twice and the values are not read again.
        if (!isActive)
            OpenPopup(message);
    } else if (message.is("Upload")) {
        MakeTarget();
    } else if (message.is("Release")) {
        ReleaseTarget();
    } else if (message.is(kTrophiesPageNames[0], "up")) {
        ShowPage(0);
    } else if (message.is(kTrophiesPageNames[1], "up")) {
        ShowPage(1);
    }
}

// Takes 0 or 1, since 1 - shown is used as the index of the other button. The scroll is left as it
// is, so coming back to the achievements shows the same rows.
void TrophiesPopupWidget::ShowPage(int shown)
{
    pageButtons[std::size_t(shown)]->Disable();
    pageButtons[std::size_t(1 - shown)]->Enable(ScrollListParts::MousePosition());
    page = shown;
    CountStat(std::string("ButtonClick_") + kTrophiesPageNames[shown]);
}

// y grows upwards, so the scroll is subtracted. With trackBegin 20 and trackLength 500 the thumb
// sits 520 above its base at scroll 0, the top of the list, and 20 above it at scroll 500.
IPoint TrophiesPopupWidget::ThumbCorner() const
{
    return IPoint(trackPos.x + thumbPos.x, trackPos.y + thumbPos.y + trackBegin + trackLength - scroll);
}

bool TrophiesPopupWidget::OnScrollControl(const IPoint& point) const
{
    const IPoint d(point.x - trackPos.x, point.y - trackPos.y);
    if (d.x >= kTrophiesTrackHotLeft && d.x <= kTrophiesTrackHotRight && d.y > 0 && d.y < kTrophiesTrackHotHeight)
        return true;
    // The thumb is tested apart from the strip because its picture may reach beyond it. The point
    // is made relative to the thumb's corner and only opaque pixels count.
    const IPoint thumb = ThumbCorner();
    return thumbTexture && thumbTexture->IsOpaqueAt(IPoint(point.x - thumb.x, point.y - thumb.y));
}

bool TrophiesPopupWidget::MouseDown(const IPoint& point)
{
    PopupGroupWidget::MouseDown(point);
    if (!isActive)
        return false;
    bool taken = false;
    for (const auto& button : pageButtons)
        taken = button->MouseDown(point) || taken;
    if (page == 0 && OnScrollControl(point)) {
        // Only notes that a drag has begun. UpdateTopPopup moves the scroll for as long as the
        // flag is set, so a press on the bare track also jumps to that place.
        dragging = true;
        return true;
    }
    return taken;
}

void TrophiesPopupWidget::MouseUp(const IPoint& point)
{
    PopupGroupWidget::MouseUp(point);
    for (const auto& button : pageButtons)
        button->MouseUp(point);
    // Ends the drag wherever the button is released, over the track or not.
    dragging = false;
}

void TrophiesPopupWidget::MouseMove(const IPoint& point)
{
    PopupGroupWidget::MouseMove(point);
    for (const auto& button : pageButtons)
        button->MouseMove(point);
}

bool TrophiesPopupWidget::MouseWheel(int notches)
{
    // Positive notches lower the scroll and so move towards the top of the list; the clamp holds
    // it at either end.
    scroll = std::clamp(scroll - notches * kWheelStep, 0, trackLength);
    return false;
}

int TrophiesPopupWidget::GetCursorState(const IPoint& point)
{
    // The scroll control takes precedence over whatever the popup or the tabs would report at this
    // point.
    if (page == 0 && OnScrollControl(point))
        return 1;
    int state = PopupGroupWidget::GetCursorState(point);
    for (const auto& button : pageButtons)
        state = std::max(state, button->GetCursorState(point));
    return state;
}

void TrophiesPopupWidget::UpdateTopPopup(float dt)
{
    PopupGroupWidget::UpdateTopPopup(dt);
    for (const auto& button : pageButtons)
        button->Update(dt);
    if (gameInfo.GetGameMode() == GameInfo::MODE_MATCH3 && chipAnimation) {
        chipTimer -= dt;
        if (chipTimer < 0.0f) {
            // Restarts the flare and picks a new random wait, so that the flares do not come at an
            // even beat.
            chipAnimation->Play(true);
            chipTimer = kTrophiesChipPause + kTrophiesChipPauseSpread * float(std::rand()) / 32768.0f;
        }
        chipAnimation->Update(dt);
    }
    // Drawn before the drag is read, so a scroll value changed below reaches the rows at the next
    // update.
    RenderPage();
    if (dragging && page == 0) {
        const int y = ScrollListParts::MousePosition().y;
        // Reverses ThumbCorner: the higher the mouse, the smaller the scroll. With trackPos.y 100,
        // trackBegin 20 and trackLength 500, a mouse at y 370 gives 500 - 250 = 250. The clamp
        // lets the mouse leave the track during a drag.
        scroll = trackLength - std::clamp(y - trackBegin - trackPos.y, 0, trackLength);
    }
}

void TrophiesPopupWidget::RenderPage()
{
    MakeTarget();
    // A target can only be made through the device, so without a device the method ends here and
    // the pointer below is not used.
    if (!listTarget)
        return;
    Render::RenderDeviceInterface& device = *Render::device;
    device.BeginRenderToTarget(listTarget, Color::FromRGBA(30, 135, 205, 255));
    device.PushMatrix();
    // Shifts everything on both pages 3 to the right; the matrix is restored before the target is
    // closed.
    device.Translate(math::Vector3(3.0f, 0.0f, 0.0f));
    if (page == 1)
        DrawStatistics();
    else
        DrawAchievements();
    device.PopMatrix();
    device.EndRenderToTarget();
}

void TrophiesPopupWidget::DrawStatistics()
{
    for (int i = 0; i < int(statEntries.size()); ++i) {
        // y is the row's lower edge, so rows are stacked downwards: with a row height of 40 the
        // first lies at 549 and the second at 509.
        const int y = kTrophiesTopRow - (i + 1) * statRowHeight;
        if (i % 2 == 0) {
            // The fills are plain colour. Texturing has to be on again before the description and
            // value are drawn.
            Render::device->SetTexturing(false);
            TrophiesFillRect(IRect(0, y, kTrophiesRowWidth, statRowHeight), Color::FromRGBA(186, 246, 250, 50));
            const Color line = Color::FromRGBA(100, 224, 238, 50);
            TrophiesFillRect(IRect(0, y + statRowHeight - 1, kTrophiesRowWidth, 1), line);
            TrophiesFillRect(IRect(0, y, kTrophiesRowWidth, 1), line);
            Render::device->SetTexturing(true);
        }
        const StatEntry& entry = *statEntries[std::size_t(i)];
        if (entry.description)
            entry.description->Draw(float(statDescX), float(y + statRowHeight / 2));
        DrawStatValue(entry, y);
    }
}

void TrophiesPopupWidget::DrawStatValue(const StatEntry& entry, int y)
{
    const int mid = y + statRowHeight / 2;
    // The empty value tells a chip picture from the "?" of a player without matches, which is
    // printed as text further down.
    if (entry.name == "FavouriteChip" && entry.value.empty() && gameInfo.GetGameMode() == GameInfo::MODE_MATCH3) {
        if (chipAnimation)
            chipAnimation->DrawAt(
                IPoint(statValueX - chipAnimation->frameWidth / 2, mid - chipAnimation->frameHeight / 2));
        return;
    }
    Render::BindFontRef(statFont);
    if (entry.name == "MoneyEarned" && coinTexture) {
        const IRect coin = coinTexture->GetSurfaceRect();
        const int textWidth = Render::GetStringWidthRef(entry.value, statFont);
        const float middle = float(y) + float(statRowHeight) * 0.5f;
        // Centres coin, a gap of 8 and text together on statValueX. With statValueX 500, a coin 32
        // wide and a text 60 wide, the text is centred on 520 and covers 490 to 550, while the
        // coin covers 450 to 482.
        Render::PrintStringF(float(statValueX + (coin.width + 8) / 2), middle, entry.value, 1.0f, Render::AlignCenter,
                             true);
        coinTexture->DrawF(FPoint(float(statValueX - (textWidth + coin.width + 8) / 2), middle - coin.height / 2.0f));
        return;
    }
    Render::PrintStringIPoint(IPoint(statValueX, mid), entry.value, 1.0f, Render::AlignCenter, true);
}

void TrophiesPopupWidget::DrawAchievements()
{
    const std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
    if (!player)
        return;
    const int offset = RowsOffset(scroll, trackLength, int(player->achievements.size()), rowSpacing);
    // Adding the offset moves the rows up, which brings later achievements into the target.
    int y = kTrophiesTopRow + offset;
    int index = 0;
    for (const auto& [number, achievement] : player->achievements) {
        // A null entry still uses up its place and its index, so the later rows keep their
        // positions and the alternating strips stay regular.
        if (achievement)
            DrawAchievementRow(*achievement, IPoint(0, y), index % 2 == 1);
        y -= int(rowSpacing);
        ++index;
    }
}

// row is the shift added to each layout position, its y being the top of the row. The state
// chooses the look: 0 gives the locked icon and half-transparent stars and texts, 1 adds the
// progress bar.
void TrophiesPopupWidget::DrawAchievementRow(const Achievement& achievement, const IPoint& row, bool strip)
{
    if (strip) {
        const int x = stripPos.x + row.x + 4;
        const int y = stripPos.y + row.y;
        Render::device->SetTexturing(false);
        TrophiesFillRect(IRect(x, y, kTrophiesStripWidth, kTrophiesStripHeight), Color::FromRGBA(186, 246, 250, 50));
        TrophiesFillRect(IRect(x, y + kTrophiesStripHeight - 1, kTrophiesStripWidth, 1),
                         Color::FromRGBA(101, 224, 238, 50));
        TrophiesFillRect(IRect(x, y, kTrophiesStripWidth, 1), Color::FromRGBA(97, 223, 238, 50));
        Render::device->SetTexturing(true);
    }
    const int status = achievement.GetState();
    const int stage = achievement.GetStage();
    if (status == 1 && progressBackTexture && progressFrontTexture) {
        // The bar measures the stage in hand: stage 2 counts towards the advanced goal, stage 3
        // towards the expert one and any other towards the intermediate one.
        const int target = stage == 2 ? achievement.GetAdvanced()
                                      : stage == 3 ? achievement.GetExpert() : achievement.GetIntermediate();
        const IPoint back = progressPos + row;
        progressBackTexture->Draw(back);
        // Progress beyond the goal fills the bar, and a goal of 0 leaves it empty instead of
        // dividing by zero.
        const float part = target > 0 ? std::clamp(float(achievement.GetProgress()) / float(target), 0.0f, 1.0f) : 0.0f;
        const IRect front = progressFrontTexture->GetImageRect();
        const IPoint frontPlace = progressFrontPos + back;
        // Width and texture range shrink by the same part, so the picture is cut off and not
        // squeezed: at 30 of 40 a front 200 wide is drawn 150 wide from the left 0.75 of the
        // texture.
        FRect place(float(frontPlace.x), float(frontPlace.x) + float(front.width) * part, float(frontPlace.y),
                    float(frontPlace.y + front.height));
        FRect uv(0.0f, part, 0.0f, 1.0f);
        progressFrontTexture->ScaleUVRect(place, uv);
        progressFrontTexture->DrawRectFUV(place.xStart, place.yStart, place.xEnd - place.xStart,
                                          place.yEnd - place.yStart, uv);
        const IRect backSize = progressBackTexture->GetImageRect();
        Render::BindFont("a_RoundSans14");
        // Prints the unclamped progress, so 45 of 40 reads "45/40" over a full bar.
        Render::PrintStringIPoint(back + IPoint(backSize.width / 2, backSize.height / 2),
                                  std::to_string(achievement.GetProgress()) + "/" + std::to_string(target), 1.0f,
                                  Render::AlignCenter, true);
    }
    if (achievement.IsStaged()) {
        for (int k = 0; k < 3; ++k) {
            const IPoint place = starsPos + row + IPoint(int(float(k) * starSpacing), 0);
            if (status == 0)
                Render::PushAlpha(0.5f);
            TrophiesDraw(emptyStarTexture, place);
            if (status == 0)
                Render::PopAlpha();
        }
        // Full stars are laid over the empty ones for the stages already passed: stage 1 shows
        // none, stage 3 shows two, and stage 4 or higher shows all three.
        for (int k = 0; k < std::min(3, stage - 1); ++k)
            TrophiesDraw(starTexture, starPos + starsPos + row + IPoint(int(float(k) * starSpacing), 0));
    }
    const std::string prefix = "Achievement" + std::to_string(achievement.GetId());
    Render::Texture* icon =
        status == 0 ? lockedIcon : Core::resourceManager.GetTexture(achievement.GetIconId(), true);
    if (icon) {
        const IRect size = icon->GetImageRect();
        // iconPos marks the middle of the icon's top edge, so icons of different sizes hang from
        // the same point.
        TrophiesDraw(icon, iconPos + row - IPoint(size.width / 2, size.height));
    }
    const IPoint descriptionPlace = IPoint(int(descriptionPos.x), int(descriptionPos.y)) + row;
    // A locked achievement shows its first description whatever its stage; the alpha must be
    // popped before this early return.
    if (status == 0) {
        Render::PushAlpha(0.5f);
        TrophiesDrawText(prefix + "Name", namePos + row);
        TrophiesDrawText(prefix + "Description", descriptionPlace);
        Render::PopAlpha();
        return;
    }
    const char* suffix = stage == 2 ? "Description2" : stage >= 3 ? "Description3" : "Description";
    TrophiesDrawText(prefix + "Name", namePos + row);
    TrophiesDrawText(prefix + suffix, descriptionPlace);
}

// Draws one page's tab at the popup's present position, so it moves along with the popup. The tint
// darkens both the back and the button, and its pop must match the push.
void TrophiesPopupWidget::DrawPageTab(int shown, bool tinted)
{
    const FPoint top = TopPopupPosition();
    if (tinted)
        Render::PushColor(Color::FromRGB(200, 200, 200));
    if (pageBacks[std::size_t(shown)])
        pageBacks[std::size_t(shown)]->DrawF(top + pageBackPos[std::size_t(shown)]);
    UsualButton& button = *pageButtons[std::size_t(shown)];
    button.SetOffset(top);
    button.Draw();
    if (tinted)
        Render::PopColor();
}

void TrophiesPopupWidget::DrawPopups()
{
    MakeTarget();
    // The target hangs down from listPos: its top edge comes 30 above listPos.y, whatever
    // kTargetHeight is.
    if (listTarget)
        listTarget->Draw(FPoint(float(listPos.x - 1), float(listPos.y + 30 - kTargetHeight)));
    // The order makes the tabs look layered: the hidden page's tab goes under the popup and the
    // shown page's tab over it.
    DrawPageTab(1 - page, true);
    PopupGroupWidget::DrawPopups();
    DrawPageTab(page, false);
    const FPoint top = TopPopupPosition();
    for (const Image& image : images)
        TrophiesDraw(image.texture, IPoint(int(top.x + image.x), int(top.y + image.y)));
    // The scroll parts belong to the achievements alone, just as the mouse methods test
    // OnScrollControl only on page 0.
    if (page == 0) {
        if (scrollBackTexture)
            scrollBackTexture->DrawF(top + scrollBackgroundPos);
        TrophiesDraw(thumbTexture, ThumbCorner());
    }
}
