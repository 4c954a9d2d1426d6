/*
 * Runs the results screen of a hidden-object level. The constructor reads the results, then builds
 * the rows, the total, the money figures and the click text from the XML layout, each step using
 * positions or times left by the one before. Update turns elapsed time into a single progress
 * value that the rows and figures follow. MouseDown first hurries the show to its total and then
 * closes the screen with a message.
 */
#include "statistics/ISpyStatistics.h"

#include "core/Log.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/xml/XmlReaders.h"
#include "gui/InputSystemImpl.h"
#include "state/GameInfo.h"
#include "statistics/StatisticsLetter.h"
#include "statistics/StatisticsPanel.h"
#include "statistics/StatisticsStripe.h"
#include "statistics/StatisticsTiming.h"
#include "statistics/StatisticsTotalMoney.h"
#include "widgets/GameUtilities.h"
#include "widgets/MessageVariables.h"
#include "widgets/TextPrinter.h"

#include <algorithm>

namespace {

constexpr float kISpyRowStep = 51.0f;  // pixels between rows
constexpr float kISpyPanelLeft = 237.0f;
const char* const kISpyMoneyStyle = "ISpyStatisticsNTotalMoney";
const char* const kISpyClickTextId = "Match3StatisticsClickToContinue";

// A layout element; a missing one is logged, and the part it lays out is left out.
rapidxml::xml_node<char>* ISpyLayoutElement(rapidxml::xml_node<char>* layout, const std::string& name)
{
    rapidxml::xml_node<char>* element = layout ? layout->first_node(name.c_str()) : nullptr;
    // A layout missing altogether is reported once by the constructor, so nothing is logged here
    // for each of its parts.
    if (!element && layout)
        Core::LogError("ISpySettings.xml: the statistics layout has no \"" + name + "\"; that part is left out");
    return element;
}

// A result of the level's record; one missing or of another kind is logged and read as 0.
int ISpyResult(const Message& results, const char* name)
{
    int value = 0;
    if (!TryGetInt(results.getVariables(), name, value))
        Core::LogError(std::string("Hidden-object statistics: the record has no whole number \"") + name +
                       "\"; 0 is shown");
    return value;
}

}  // namespace

ISpyStatistics::ISpyStatistics(const rapidxml::xml_node<char>* settingsRoot, const Message& results)
    : panel(std::make_unique<StatisticsPanel>()), closeScale(StatisticsCloseScale())
{
    rapidxml::xml_node<char>* layout =
        settingsRoot ? settingsRoot->first_node("Statistics") : nullptr;
    if (!layout)
        Core::LogError("ISpySettings.xml: no \"Statistics\" layout; the statistics screen shows its panel only");
    // Comes before the sizes and the rows, since the no-hint bonus decides whether there is a
    // fourth row.
    ReadResults(results);
    // The taller panel has room for exactly one more row step: 405 + 51 = 456.
    height = noHint > 0 ? 456.0f : 405.0f;
    // Centres the panel on y 384: a height of 456 puts its lower edge at 156 and its upper edge at
    // 612, with the title 50 below that.
    position = FPoint(kISpyPanelLeft, 384.0f - height / 2.0f);
    // The order of the Build calls matters: the rows settle the offset, BuildTotal adds it to its
    // times, and BuildMoneyEffects starts from the total's end.
    BuildRows(layout, results);
    titlePosition = FPoint(512.0f, height / 2.0f + 384.0f - 50.0f);
    titleEffect = std::make_shared<ISpyLevelCompleteEffect>(titlePosition);
    BuildTotal(layout);
    BuildMoneyEffects(layout);
    BuildClickText(layout);
}

ISpyStatistics::~ISpyStatistics() = default;

void ISpyStatistics::ReadResults(const Message& results)
{
    shells = ISpyResult(results, "shellsFound");
    noHint = ISpyResult(results, "noHintBonus");
    // Shells are a currency of their own: they are not added to the money.
    totalMoney = ISpyResult(results, "totalItemsMoney") + ISpyResult(results, "timeBonus") +
                 ISpyResult(results, "levelBonus") + noHint;
}

void ISpyStatistics::BuildRows(rapidxml::xml_node<char>* layout, const Message& results)
{
    rowPosition = FPoint(20.0f, height - 127.0f);
    offset = 0.0f;
    auto addStripe = [&](std::shared_ptr<Stripe>& stripe, const char* name) {
        // Every stripe gets the address of the same offset, so what one leaves there reaches the
        // next and finally BuildTotal.
        if (rapidxml::xml_node<char>* element = ISpyLayoutElement(layout, name))
            stripe = std::make_shared<Stripe>(element, results, rowPosition, &offset, "", Stripe::Screen::HiddenObject);
        // Moves down even when the element is missing, so the remaining rows keep their places. In
        // a panel of 456 the rows stand at 329, 278, 227 and 176.
        rowPosition.y -= kISpyRowStep;
    };
    addStripe(foundItemsStripe, "FoundItemsStripe");
    addStripe(timeBonusStripe, "TimeBonusStripe");
    addStripe(levelBonusStripe, "LevelBonusStripe");
    if (noHint > 0)
        addStripe(noHintStripe, "NoHintBonus");
}

void ISpyStatistics::BuildTotal(rapidxml::xml_node<char>* layout)
{
    rapidxml::xml_node<char>* frame = ISpyLayoutElement(layout, "frame");
    frameStartProgress = Xml::ReadFloatOr(frame, "startProgress", 0.0f);
    frameEndProgress = Xml::ReadFloatOr(frame, "endProgress", 0.0f);
    rapidxml::xml_node<char>* total = ISpyLayoutElement(layout, "TotalMoney");
    totalStartProgress = Xml::ReadFloatOr(total, "startProgress", 0.0f) + offset;
    totalEndProgress = Xml::ReadFloatOr(total, "endProgress", 0.0f) + offset;
    // The caption receives the length of its time span, in which the offset cancels out.
    totalLetters = StatisticsTotalCaption(totalEndProgress - totalStartProgress, TotalCaptionCentre(*panel));
}

// With shells the money figure stands left of the point its element names and
// the shells' right of it; the pair is moved right by about half the money
// figure so that it stays near the middle.
void ISpyStatistics::BuildMoneyEffects(rapidxml::xml_node<char>* layout)
{
    const bool hasShells = shells > 0;
    NToatalMoneyEffect::Figure money;
    money.styleId = kISpyMoneyStyle;
    money.hiddenObject = true;
    if (hasShells) {
        std::string figure = FormatNumberWithCommas(totalMoney);
        // The last character is left out of the measured text, so the shift is half the width of
        // the rest plus 2 pixels.
        figure.pop_back();
        money.offsetX = StyleTextWidth(kISpyMoneyStyle, figure) * 0.5f + 2.0f;
        money.side = 1;
    }
    // The fallback when the money element is missing: whatever follows then starts at the total's
    // end.
    totalShownProgress = totalEndProgress;
    if (rapidxml::xml_node<char>* element = ISpyLayoutElement(layout, "NTotalMoney")) {
        totalMoneyEffect = std::make_shared<NToatalMoneyEffect>(element, totalMoney, position, totalEndProgress, money);
        totalShownProgress = totalMoneyEffect->GetPopupEnd();
    }
    if (!hasShells)
        return;
    rapidxml::xml_node<char>* element = ISpyLayoutElement(layout, "ShellEff1");
    if (!element)
        return;
    // Copied from the money figure so that both share the style and the shift; only the picture
    // and the side differ.
    NToatalMoneyEffect::Figure shell = money;
    shell.textureId = "ISpyStatisticsShell";
    shell.side = -1;
    // Starts when the money figure's popup ends, so the two appear one after the other, and the
    // click text then waits for this one.
    shellEffects.push_back(std::make_shared<NToatalMoneyEffect>(element, shells, position, totalShownProgress, shell));
    totalShownProgress = shellEffects.back()->GetPopupEnd();
}

void ISpyStatistics::BuildClickText(rapidxml::xml_node<char>* layout)
{
    rapidxml::xml_node<char>* element = ISpyLayoutElement(layout, "clickToContinue");
    if (!element)
        return;
    const FPoint at(Xml::ReadFloatOr(element, "x", 0.0f), Xml::ReadFloatOr(element, "y", 0.0f));
    clickPrinter = std::make_shared<TextPrinter>(kISpyClickTextId, PlainTextOf(kISpyClickTextId), at);
}

std::vector<const ISpyStatistics::Stripe*> ISpyStatistics::GetRowStripes() const
{
    std::vector<const Stripe*> rows;
    // Goes from the top row down and passes over rows that were not built. The pointers are
    // borrowed from the screen and must not outlive it.
    for (const auto* stripe : {&foundItemsStripe, &timeBonusStripe, &levelBonusStripe, &noHintStripe})
        if (*stripe)
            rows.push_back(stripe->get());
    return rows;
}

void ISpyStatistics::Update(float dt)
{
    // Asked before the title is updated, so the clock starts on the frame after the title becomes
    // nearly done.
    if (titleEffect->IsNearlyDone())
        clock += dt;
    titleEffect->Update(dt);
    // Recomputed from the clock each frame, so a value written to progress alone lasts until the
    // next Update.
    progress = clock / kSecondsPerUnit;
    // In developer mode the right button held down sets the progress from
    // the pointer's x, 512 px a unit, while the clock stands.
    if (Core::inputSystem.IsRightButtonDown() && gameInfo.getGlobalBool("devMode", false))
        progress = float(Core::inputSystem.GetMousePos().x) / 512.0f;
    for (const auto* stripe : {&foundItemsStripe, &timeBonusStripe, &levelBonusStripe, &noHintStripe})
        if (*stripe)
            (*stripe)->Update(progress);
    // Grows by 1.5 a second once closing has begun, passing 1 after two thirds of a second.
    if (closing)
        closeProgress += 1.5f * dt;
    if (totalMoneyEffect)
        totalMoneyEffect->Update(dt, progress);
    for (const auto& effect : shellEffects)
        effect->Update(dt, progress);
    // Time for the click text runs only after the last figure has finished its popup.
    if (progress > totalShownProgress)
        clickTime += dt;
}

void ISpyStatistics::JumpToTotal()
{
    // Sets the clock as well as the progress, because Update would otherwise undo the jump. The
    // money and shell popups start at or after this point and still play.
    clock = totalEndProgress * kSecondsPerUnit;
    progress = clock / kSecondsPerUnit;
}

bool ISpyStatistics::MouseDown(const IPoint&)
{
    // A click during the title skips it and the counting of the rows together; one during the
    // counting skips the rest of that. Neither closes the screen, so a hasty player still sees the
    // total.
    if (!titleEffect->IsNearlyDone()) {
        titleEffect->Skip();
        JumpToTotal();
        return false;
    }
    if (progress < totalEndProgress) {
        JumpToTotal();
        return false;
    }
    // Further clicks while the screen closes are ignored, so the Close message goes out once; true
    // is returned just for the click that sends it.
    if (closing)
        return false;
    Core::messageManager.putMessage(Message("Statistics", "Close"));
    closing = true;
    return true;
}
