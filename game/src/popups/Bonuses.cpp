/*
 * Builds a paged screen of level icons from XML and the player's progress, and turns pages,
 * unlocks levels and starts them. Input arrives as messages named after the widget pressed; a page
 * turn resets the shared progress and sends the new offset to the children, and Update brings the
 * progress back to 1. Until then, presses and the wheel are ignored. Star totals and unlocking are
 * worked out afresh from the player's list at construction and at each showing. Messages not
 * handled here go on to the money counter.
 */
#include "popups/Bonuses.h"

#include "core/Log.h"
#include "core/messages/LuaCalls.h"
#include "core/xml/XmlReaders.h"
#include "gui/WidgetTextures.h"
#include "popups/BonusIcons.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/text/Font.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "widgets/MessageVariables.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kBonusIconStep = 160;
// Five columns of 160 take 800 of the 960 pixels of a page, which leaves one empty column between
// neighbouring pages.
constexpr int kBonusIconsPerRow = 5;
constexpr int kBonusPageButtonStep = 26;
constexpr int kBonusPageButtonGap = 7;
const IRect kBonusListClip(70, 0, 890, 758);
const char* const kBonusStarFont = "a_RoundSans16";
const char* const kBonusLevelPrefix = "BonusLevel_";
const char* const kBonusPagePrefix = "Page_";
const FPoint kBonusMoneyTextPlace(290.0f, 725.0f);
const FPoint kBonusMoneyTextDirection(100.0f, 0.0f);
constexpr float kBonusMoneyTextPause = 0.5f;

// A missing child is logged and returned as null, and the callers go on without it.
const Xml::TiXmlElement* BonusChild(const Xml::TiXmlElement& element, const char* childName)
{
    const Xml::TiXmlElement* child = element.FirstChildElement(childName);
    if (!child)
        Core::LogError(std::string("Bonuses: the panel element has no \"") + childName + "\"");
    return child;
}

IPoint BonusPointOf(const Xml::TiXmlElement* child)
{
    return child ? IPoint(Xml::TiReadIntOr(child, "x", 0), Xml::TiReadIntOr(child, "y", 0)) : IPoint();
}

// Null for a missing child or an empty id; the drawing code skips null pictures.
Render::Texture* BonusTextureOf(const Xml::TiXmlElement* child, const char* attribute)
{
    const std::string id = child ? Xml::TiReadStringOr(child, attribute, "") : "";
    return id.empty() ? nullptr : GUI::FetchTexture(id);
}

}  // namespace

Bonuses::Bonuses(const std::string& widgetName, const Xml::TiXmlElement& element)
    : GUI::Widget(widgetName, element), moneyPanel(0)
{
    // The count comes first because the icons and page buttons are built from it.
    levelCount = gameInfo.GetBonusLevelCount();
    ReadStyle(element);
    BuildIcons(element);
    BuildPageButtons(element);
    LoadMoneyPanel();
    // Must follow BuildIcons, since locking is sent to the icons as children. This message carries
    // no "Money", so nothing is paid here.
    AcceptMessage(Message("CalculateBonusInfo"));
}

Bonuses::~Bonuses() = default;

GUI::Widget* Bonuses::Create(const Xml::TiXmlElement& element)
{
    return new Bonuses(Xml::TiReadString(&element, "name"), element);
}

void Bonuses::ReadStyle(const Xml::TiXmlElement& element)
{
    starTextPosition = BonusPointOf(BonusChild(element, "text_stars"));
    starTextIcon = GUI::FetchTexture("#BonusStarForText");
    BonusListShared::iconFont = Xml::TiReadStringOr(&element, "icon_font", "");
    const Xml::TiXmlElement* stars = BonusChild(element, "star_info");
    BonusListShared::starOffset = BonusPointOf(stars);
    BonusListShared::earnedStar = BonusTextureOf(stars, "id_active");
    BonusListShared::emptyStar = BonusTextureOf(stars, "id_normal");
    BonusListShared::starStep = stars ? Xml::TiReadIntOr(stars, "step_x", 0) : 0;
}

// Level i + 1 goes to row (i mod 15) div 5 of page i div 15.
void Bonuses::BuildIcons(const Xml::TiXmlElement& element)
{
    const Xml::TiXmlElement* rows[3] = {BonusChild(element, "icon_button_1"), BonusChild(element, "icon_button_2"),
                                        BonusChild(element, "icon_button_3")};
    for (int i = 0; i < levelCount; ++i) {
        const Xml::TiXmlElement* row = rows[(i % kIconsPerPage) / kBonusIconsPerRow];
        // Without its row element an icon is left out, but the others keep their numbers and
        // places.
        if (!row)
            continue;
        auto* icon = new BonusContentIcon(i + 1, *row);
        // Level 18 has i = 17: page 1, row 0, column 2, so its offset is 960 + 320 = 1280. The y
        // comes from the row's element.
        const IPoint offset(kPageWidth * (i / kIconsPerPage) + kBonusIconStep * (i % kBonusIconsPerRow), 0);
        icon->PlaceAt(icon->position + offset);
        AddChild(icon);
    }
}

void Bonuses::BuildPageButtons(const Xml::TiXmlElement& element)
{
    // Rounded up: 32 levels give (32 + 14) / 15 = 3 pages.
    const int pages = (levelCount + kIconsPerPage - 1) / kIconsPerPage;
    // Set before the button element is checked, so the wheel and "Next" can still turn pages
    // without page buttons.
    lastPage = pages - 1;
    const Xml::TiXmlElement* button = BonusChild(element, "page_button");
    if (!button)
        return;
    // The gap after the last button does not count towards the width. Three pages give 512 - (78 -
    // 7) / 2 = 477, so the buttons stand at 477, 503 and 529, each plus the element's own x.
    const int x0 = 512 - (kBonusPageButtonStep * pages - kBonusPageButtonGap) / 2;
    for (int k = 0; k < pages; ++k) {
        auto* page = new BonusCheckButton(k, *button);
        page->setPosition(page->position + IPoint(x0 + kBonusPageButtonStep * k, 0));
        page->AcceptMessage(Message("SetState", k == 0 ? "1" : "0"));
        AddChild(page);
    }
}

void Bonuses::LoadMoneyPanel()
{
    const rapidxml::xml_node<char>* info = gameInfo.GetDescriptionInfo("BonusMoneyPanel");
    if (!info) {
        Core::LogError("Bonuses: \"TankMatch3Settings.xml\" has no info \"BonusMoneyPanel\"; no money counter is drawn");
        return;
    }
    moneyPanel.Load(info);
}

std::string Bonuses::GetStarText() const
{
    // The 3 must agree with kBonusStarsPerLevel, the number of stars drawn on an icon. 41 stars in
    // 30 levels read "41/90".
    return std::to_string(totalStars) + "/" + std::to_string(3 * levelCount);
}

void Bonuses::SendToChildren(const Message& message)
{
    for (const auto& child : GetChildren())
        child->AcceptMessage(message);
}

void Bonuses::TurnToPage(int page)
{
    // With no levels lastPage is -1; the inner max keeps the upper bound from falling below the
    // lower one, which std::clamp requires.
    currentPage = std::clamp(page, 0, std::max(lastPage, 0));
    RecalculateOffset();
}

void Bonuses::RecalculateOffset()
{
    // Reset before the messages go out: an "On" that came back from a page button meanwhile would
    // find the list moving and not turn the page again.
    BonusListShared::listProgress = 0.0f;
    // Page 2 sends -1920, which brings icons with a base 1920 further right to the place of the
    // first page. Icons whose "move_command" is not "MoveList" stay where they are.
    SendToChildren(Message("CalculateOffset", "MoveList", -kPageWidth * currentPage));
    SendToChildren(Message("SetStateByName", kBonusPagePrefix + std::to_string(currentPage)));
}

bool Bonuses::MouseWheel(int notches)
{
    if (notches == 0 || !BonusListShared::AtRest())
        return false;
    // Only the sign counts, so a fast turn of the wheel still moves one page.
    TurnToPage(currentPage + (notches > 0 ? 1 : -1));
    return true;
}

void Bonuses::AcceptMessage(const Message& message)
{
    const std::string& publisher = message.getPublisher();
    const std::string& data = message.getData();
    if (message.is("Next", "press")) {
        if (BonusListShared::AtRest())
            TurnToPage(currentPage + 1);
    } else if (message.is("Prev", "press")) {
        if (BonusListShared::AtRest())
            TurnToPage(currentPage - 1);
    } else if (message.is("RecalculateOffset")) {
        // Unlike the presses, this is not held back during a slide; the icons then start again
        // from where they are.
        RecalculateOffset();
    } else if (message.is("CalculateBonusInfo")) {
        CalculateBonusInfo(message);
    } else if (message.is("OnShowBonuses")) {
        moneyPanel.AcceptMessage(Message("Set_STATE_APPEARANCE"));
        moneyPanel.AcceptMessage(Message("InitPlayer"));
        Message calculate("CalculateBonusInfo");
        // The variables are copied so that "Money" given with the showing reaches
        // CalculateBonusInfo, which pays it.
        calculate.getVariables() = message.getVariables();
        CalculateBonusInfo(calculate);
    } else if (message.is("OnHideBonuses")) {
        moneyPanel.AcceptMessage(Message("Set_STATE_DISAPPEARANCE"));
    } else if (data == "press" && publisher.find(kBonusLevelPrefix) != std::string::npos) {
        if (BonusListShared::AtRest())
            StartLevel(publisher);
    } else if (data == "On" && publisher.find(kBonusPagePrefix) != std::string::npos) {
        if (BonusListShared::AtRest()) {
            int page = 0;
            // Skips the five characters of "Page_", so "Page_2" gives 2. A name with no number
            // after it leaves page 0.
            if (publisher.size() > 5)
                std::sscanf(publisher.c_str() + 5, "%d", &page);
            TurnToPage(page);
        }
    } else {
        moneyPanel.AcceptMessage(message);
    }
}

// Stars of the levels shown; icons up to the one after the highest starred
// level unlocked; money handed over ("Money") flies in and is paid. The
// player's list grows to the present level count first; a count lowered
// since the panel was built reads no entry past it.
void Bonuses::CalculateBonusInfo(const Message& message)
{
    totalStars = 0;
    int highest = 0;
    if (auto player = gameInfo.GetActivePlayerInfo()) {
        const std::size_t count = std::size_t(gameInfo.GetBonusLevelCount());
        // One entry more than there are levels, because levels count from 1 and entry 0 is not
        // read. The list only grows, so stars already earned are kept.
        if (player->bonusLevels.size() <= count)
            player->bonusLevels.resize(count + 1);
        const int read = std::min(levelCount, int(player->bonusLevels.size()) - 1);
        for (int level = 1; level <= read; ++level) {
            const int stars = player->bonusLevels[std::size_t(level)].stars;
            totalStars += stars;
            // Ends as the last starred level, with gaps allowed: stars on 1, 2 and 5 give 5, which
            // opens levels 1 to 6.
            if (stars > 0)
                highest = level;
        }
    }
    // Sent even without a player or stars; highest is then 0 and only level 1 is open.
    SendToChildren(Message("ActivateBonusButtons", highest + 1));
    int money = 0;
    if (!TryGetInt(message.getVariables(), "Money", money))
        return;
    Message text("AddMoneyText");
    text.getVariables().setInt("Money", money);
    text.getVariables().setFPoint("Position", kBonusMoneyTextPlace);
    text.getVariables().setFPoint("dir", kBonusMoneyTextDirection);
    text.getVariables().setFloat("pause", kBonusMoneyTextPause);
    moneyPanel.AcceptMessage(text);
    moneyPanel.AddMoney(money);
}

void Bonuses::StartLevel(const std::string& iconName)
{
    int n = 0;
    const std::size_t prefix = std::string(kBonusLevelPrefix).size();
    // Reads the number behind the prefix: "BonusLevel_12" gives 12.
    if (iconName.size() > prefix)
        std::sscanf(iconName.c_str() + prefix, "%d", &n);
    const std::string id = gameInfo.GetBonusLevelFileName(n);
    // Both values are stored before the script runs, so that it can read which level to start.
    gameInfo.setLocalInt("BonusLevel", n);
    gameInfo.setLocalString("BonusLevelId", id);
    CallLuaFunction("StartBonusLevel");
}

void Bonuses::Update(float dt)
{
    if (BonusListShared::listProgress < 1.0f)
        BonusListShared::listProgress = std::min(BonusListShared::listProgress + dt, 1.0f);
    moneyPanel.UpdateContent(dt);
    moneyPanel.Update(dt);
    moneyPanel.UpdateFlyTexts(dt);
}

// Empty because DrawWithChildren draws the whole panel itself, in its own order.
void Bonuses::Draw() {}

void Bonuses::DrawWithChildren()
{
    if (!visible)
        return;
    Render::RenderDeviceInterface& device = *Render::device;
    // Set before the children are drawn, so icons of neighbouring pages are cut off at the edges
    // of the list.
    device.PushClipRect(kBonusListClip, true, true, true, true);
    device.PushMatrix();
    device.Translate(math::Vector3(float(position.x), float(position.y), 0.0f));
    for (const auto& child : GetChildren())
        child->DrawWithChildren();
    // The clip ends here but the shift by the panel's position stays, so effects and the star
    // total are unclipped and still placed relative to the panel.
    device.PopClipRect();
    if (effects.Count() > 0)
        effects.Draw();
    DrawStarTotal();
    device.PopMatrix();
    // Drawn after the matrix is restored, so the money counter does not move with the panel's
    // position.
    moneyPanel.Draw(IPoint(0, 0), 1.0f);
    moneyPanel.DrawFlyTexts();
}

void Bonuses::DrawStarTotal()
{
    const std::string text = GetStarText();
    // The 30 pixels are room for the star, so star and text are centred together. For a text 50
    // wide, w is 80: the star starts 40 left of the centre, and the text runs from 10 left to 40
    // right of it.
    const int w = Render::GetStringWidth(text, kBonusStarFont) + 30;
    if (starTextIcon) {
        starTextIcon->Bind(0, 0);
        starTextIcon->Draw(starTextPosition + IPoint(-w / 2, 3));
    }
    Render::BindFont(kBonusStarFont);
    Render::PrintStringIPoint(starTextPosition + IPoint(30 - w / 2, 0), text, 1.0f, Render::AlignLeft, false);
}
