/*
 * Opens a popup on "Init", shows the rank, the icons it unlocks and a coin award, and pays that
 * award when the popup is confirmed. AcceptMessage starts both ends: it calls OpenPopup while the
 * popup is closed, and Confirm when an Ok has just closed it. OpenPopup fills the strip first,
 * because its contents decide which of two popups appears, then reads the positions, the font and
 * the amount that DrawPopups uses every frame. The amount shown is fixed at opening, while Confirm
 * works it out again from "Rank", so the two agree as long as the rank stays unchanged in between.
 */
#include "popups/RankUpPopupWidget.h"

#include "MM/Manager.h"
#include "core/Log.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "render/Texture.h"
#include "render/text/Font.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "widgets/MessageVariables.h"
#include "widgets/Popup.h"
#include "widgets/PopupsFile.h"

namespace {

constexpr char kRankUpLayer[] = "RankUpPopupLayer";
constexpr char kRankUpReader[] = "RankUpPopupWidget";
constexpr char kRankUpAmountFont[] = "a_RoundSans16";
// The tank icons of this strip sit this far from their slot.
const FPoint kRankUpTankShift(-75.0f, -20.0f);

// The coins awarded for reaching rank R: those of leaving rank R - 1.
int RankUpAward()
{
    return gameInfo.GetRankUpCoins(gameInfo.getLocalInt("Rank", 0) - 1);
}

// The picture's surface width; its image width until it has a surface.
int RankUpCoinWidth(const Render::Texture* coin)
{
    // Without a picture the coin takes no room, and the amount follows the text directly.
    if (!coin)
        return 0;
    return coin->surfaceWidth > 0 ? coin->surfaceWidth : coin->imageWidth;
}

}  // namespace

RankUpPopupWidget::AwardLayout RankUpPopupWidget::LayOutAward(const FPoint& centre, int e, int g, int f)
{
    // The half width is an integer division that drops the fraction: with e 100, g 20 and f 31 it
    // is -75, so around centre.x 400 the text starts at 325, the coin at 429 and the amount at
    // 445. The coin's shift of 4 does not widen the row.
    const float x = centre.x + float((f + g + e) / -2);
    AwardLayout row;
    row.text = FPoint(x, centre.y);
    row.coin = FPoint(x + float(e) + 4.0f, centre.y + 1.0f);
    row.amount = FPoint(x + float(e + g), centre.y);
    return row;
}

RankUpPopupWidget::RankUpPopupWidget(const std::string& name_, const Xml::TiXmlElement& element)
    : UnlockStripPopupWidget(name_, element, kRankUpReader)
{
}

RankUpPopupWidget::~RankUpPopupWidget() = default;

GUI::Widget* RankUpPopupWidget::Create(const Xml::TiXmlElement& element)
{
    return new RankUpPopupWidget(Xml::TiReadString(&element, "name"), element);
}

FPoint RankUpPopupWidget::FirstPosition() const
{
    return popups.empty() ? FPoint(0.0f, 0.0f) : popups.front()->GetPosition();
}

void RankUpPopupWidget::AcceptMessage(const Message& message)
{
    // Taken before the strip handles the message, since that call may close the popup and clear
    // isActive.
    const bool wasOpen = isActive;
    AcceptStripMessage(message);
    if (message.is(kRankUpLayer, "Init") && !isActive) {
        OpenPopup(message);
        return;
    }
    // Only the Ok that closes the open popup counts: a click replayed while
    // it shrinks would pay the award twice.
    if (wasOpen && !isActive && (message.is("RankUpPopupOk", "up") || message.is("RankUpPopup2Ok", "up")))
        Confirm(message);
}

void RankUpPopupWidget::Confirm(const Message& ok)
{
    Message forwarded = ok;
    gameInfo.SendToWidget("TankLayer", "TankWidget", forwarded);
    Message award("AddTankCoins", RankUpAward());
    gameInfo.SendToWidget("TankLayer", "TankWidget", award);
}

void RankUpPopupWidget::OpenPopup(const Message& message)
{
    MM::manager.PlaySample("RankUp", false);
    // Must come before HasIcons, whose answer selects the popup. "Rank" has to hold the new rank
    // by now.
    strip.CollectIcons(gameInfo.getLocalInt("Rank", 0));
    listShown = strip.HasIcons();
    if (listShown) {
        PopupGroupWidget::OpenPopup(message);
    } else {
        Message second(kRankUpLayer, "Init");
        VariableSet& variables = second.getVariables();
        variables.setString("name", "RankUpPopup2");
        variables.setString("callingLayerName", "TankLayer");
        variables.setString("callingWidgetName", "TankWidget");
        IPoint centre;
        // Copied only if the request carries the point; otherwise the second message goes out
        // without one.
        if (TryGetPoint(message.getVariables(), "scaleCenter", centre))
            variables.setPoint("scaleCenter", centre);
        PopupGroupWidget::OpenPopup(second);
    }
    const PopupsFileElement popup(popupName, kRankUpReader);
    if (listShown)
        strip.BuildList(popup.Get(), "listTop", popupName, TopPosition());
    awardText = Core::resourceManager.GetText("TextRankUpAwardCoin");
    ReadRankAndMoney(popup.Get());
    coinTexture = Core::resourceManager.GetTexture("SpongePanelSmallTankCoin");
    // The spaces are part of the measured string, so they also count in the row's width: 50 coins
    // give " 50 ".
    awardAmount = " " + std::to_string(RankUpAward()) + " ";
}

void RankUpPopupWidget::ReadRankAndMoney(const rapidxml::xml_node<char>* popup)
{
    const rapidxml::xml_node<char>* rank = popup ? popup->first_node("rank") : nullptr;
    const rapidxml::xml_node<char>* money = popup ? popup->first_node("money") : nullptr;
    // A missing popup element is not reported here; only a popup that lacks one of the two
    // children is. Either way the positions fall back to 0, 0.
    for (const auto& [node, child] : {std::pair{rank, "rank"}, std::pair{money, "money"}})
        if (popup && !node)
            Core::LogError(std::string(kRankUpReader) + ": the popup \"" + popupName + "\" has no \"" + child +
                           "\"; it is drawn at the popup's corner");
    rankPos = FPoint(Xml::ReadFloatOr(rank, "x", 0.0f), Xml::ReadFloatOr(rank, "y", 0.0f));
    rankFont = Xml::ReadStringOr(rank, "font", "default");
    moneyPos = FPoint(Xml::ReadFloatOr(money, "x", 0.0f), Xml::ReadFloatOr(money, "y", 0.0f));
}

RankUpPopupWidget::AwardLayout RankUpPopupWidget::CurrentAwardLayout() const
{
    const int textWidth = awardText ? awardText->GetSize().x : 0;
    // The amount is measured in the rank's font although it is printed in another.
    return LayOutAward(FirstPosition() + moneyPos, textWidth, RankUpCoinWidth(coinTexture),
                       Render::GetStringWidth(awardAmount, rankFont));
}

void RankUpPopupWidget::DrawPopups()
{
    PopupGroupWidget::DrawPopups();
    DrawStrip(kRankUpTankShift);
    if (popups.empty())
        return;
    // The rank number needs its own font bound, and the amount binds another one further down.
    Render::BindFont(rankFont);
    Render::PrintStringAt(FirstPosition() + rankPos, std::to_string(gameInfo.getLocalInt("Rank", 0)), 1.0f,
                          Render::AlignCenter, true);
    const AwardLayout row = CurrentAwardLayout();
    if (awardText)
        awardText->Draw(row.text.x, row.text.y);
    if (coinTexture)
        coinTexture->DrawF(row.coin);
    Render::BindFont(kRankUpAmountFont);
    Render::PrintStringAt(row.amount, awardAmount, 1.0f, Render::AlignLeft, false);
}
