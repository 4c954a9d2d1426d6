/*
 * Prepares the match-3 statistics screen from the level's result message and the XML layout. The
 * constructor runs the building steps in a fixed order: ReadLevel takes the amounts and sizes the
 * panel, BuildRows and BuildBonusRows place the rows from top to bottom, and BuildTotal times the
 * caption and the total. The steps share a row cursor, rowPosition, and a running progress offset,
 * so each starts where the previous one stopped.
 */
#include "statistics/Statistics.h"

#include "core/Log.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "match3fx/Match3TimerPanel.h"
#include "state/GameInfo.h"
#include "statistics/CoinFlight.h"
#include "statistics/CoinMoneyEffect.h"
#include "statistics/LevelCompleteEffect.h"
#include "statistics/StatisticsArtefactsLine.h"
#include "statistics/StatisticsCellsLine.h"
#include "statistics/StatisticsJewelsLine.h"
#include "statistics/StatisticsLetter.h"
#include "statistics/StatisticsPanel.h"
#include "statistics/StatisticsStripe.h"
#include "statistics/StatisticsTiming.h"
#include "statistics/StatisticsTotalMoney.h"
#include "widgets/MessageVariables.h"
#include "widgets/UsualButton.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kEnterKey = 13;
// In progress units like offset; BuildBonusRows turns it into seconds for the timer panel.
constexpr float kDrainUnits = 1.7f;

// Returns a button in every case: with a null root or no such element the lack is logged and the
// button is left unloaded.
std::unique_ptr<UsualButton> MakeButton(const char* name, int keyCode, rapidxml::xml_node<char>* root,
                                        const char* element)
{
    auto button = std::make_unique<UsualButton>(name, false, keyCode);
    rapidxml::xml_node<char>* node = root ? root->first_node(element) : nullptr;
    if (node)
        button->Load(node);
    else
        Core::LogError(std::string("Match3Description.xml: no \"") + element + "\" element; the button \"" + name +
                       "\" has no pictures");
    return button;
}

// A value of the level's record. The record may come from a saved level on
// disk; one that lacks the value or holds another kind there is logged and the
// value read as 0.
int RecordedInt(const VariableSet& record, const std::string& name)
{
    int value = 0;
    if (!TryGetInt(record, name, value))
        Core::LogError("Level statistics: the record's \"" + name + "\" is missing or not a whole number; 0 is used");
    return value;
}

// Unlike RecordedInt this logs nothing, so a record without the flag quietly counts as a coin not
// won.
bool RecordedBool(const VariableSet& record, const char* name)
{
    bool value = false;
    TryGetBool(record, name, value);
    return value;
}

// Passes null through, so lookups can go on from a missing root or layout.
rapidxml::xml_node<char>* Child(rapidxml::xml_node<char>* node, const char* name)
{
    return node ? node->first_node(name) : nullptr;
}

}  // namespace

Statistics::Statistics(rapidxml::xml_node<char>* root, std::shared_ptr<Match3TimerPanel> timerPanel_,
                       const Message& statisticsInformation)
    : buttonOk(MakeButton("StatOk", kEnterKey, root, "buttonOk")),
      buttonReplay(MakeButton("StatReplay", -1, root, "buttonReplay")),
      timerPanel(std::move(timerPanel_))
{
    panel = std::make_unique<StatisticsPanel>();
    if (timerPanel)
        timerPanel->ShowGoldCoin();
    rapidxml::xml_node<char>* layout = Child(root, "Statistics");
    // A null root has already been logged by MakeButton, so only a missing child is reported here.
    if (root && !layout)
        Core::LogError("Match3Description.xml: no \"Statistics\" element; the statistics panel uses its defaults");
    ReadLevel(statisticsInformation, layout);
    BuildRows(root, layout, statisticsInformation);
    BuildBonusRows(root, layout, statisticsInformation);
    // The panel is centred on y = 384, so its top is 384 + height / 2 and the title rests 50 below
    // that. ReadLevel must have set height first.
    titleEffect = std::make_shared<LevelCompleteEffect>(FPoint(512.0f, height / 2.0f + 384.0f - 50.0f));
    BuildTotal(layout);
}

Statistics::~Statistics() = default;

void Statistics::ReadLevel(const Message& statisticsInformation, rapidxml::xml_node<char>* layout)
{
    const VariableSet& variables = statisticsInformation.getVariables();
    cellsMoney = RecordedInt(variables, "totalCellsMoney");
    diamondsMoney = RecordedInt(variables, "totalDiamondsMoney");
    goldMoney = RecordedInt(variables, "totalGoldMoney");
    artefactsMoney = RecordedInt(variables, "totalArtefactMoney");
    allTimeBonus = RecordedInt(variables, "all_time_bonus");
    silverCoinWin = RecordedBool(variables, "silverCoinWin");
    goldCoinWin = RecordedBool(variables, "goldCoinWin");
    relax = gameInfo.getLocalBool("OptionsRelax", false);
    const std::string artefactsVariable =
        Xml::ReadStringOr(Child(layout, "ArtefactsStripe"), "moneyVariableName", "totalArtefactMoney");
    // The layout may name another variable for the artefacts row. That value decides whether the
    // row exists; the total and the jewel shares keep using artefactsMoney.
    artefactsShown = artefactsMoney;
    TryGetInt(variables, artefactsVariable, artefactsShown);
    // Must count by the same conditions that BuildRows and BuildBonusRows use, or the panel's
    // height no longer fits its rows. Cells and diamonds without gold or artefacts, outside relax
    // mode, make 1 + 1 + 1 + 1 = 4 rows.
    int rows = 1;  // the level bonus
    rows += RecordedInt(variables, "goldenCells") > 0 || RecordedInt(variables, "silverCells") > 0;
    rows += diamondsMoney > 0;
    rows += goldMoney > 0;
    rows += artefactsShown > 0;
    rows += relax ? 0 : 1;
    height = 252.0f + kRowHeight * float(rows);
    totalMoney = cellsMoney + diamondsMoney + goldMoney + artefactsMoney + RecordedInt(variables, "levelBonus") +
                 allTimeBonus;
}

void Statistics::BuildRows(rapidxml::xml_node<char>* root, rapidxml::xml_node<char>* layout,
                           const Message& statisticsInformation)
{
    const VariableSet& variables = statisticsInformation.getVariables();
    // Shares of the level money size the jewel rows; with no money at all
    // there are no such rows.
    const int sum = cellsMoney + diamondsMoney + goldMoney + artefactsMoney;
    const float maxShare =
        sum > 0 ? float(std::max({cellsMoney, diamondsMoney, goldMoney, artefactsMoney})) / float(sum) : 0.0f;
    // Scales so that the largest of the four amounts gives 1. Cells 200, diamonds 300, gold 100
    // and artefacts 0: maxShare is 0.5, diamonds get 1 and gold gets 1/3.
    auto ratio = [&](int money) { return maxShare > 0.0f ? float(money) / float(sum) / maxShare : 0.0f; };
    rowPosition = FPoint(20.0f, height - 127.0f);
    offset = 0.0f;
    auto addStripe = [&](const char* name) {
        // The cursor moves only after the stripe is made, so a row's line has to be built before
        // addStripe to share its place.
        stripes.push_back(
            std::make_shared<Stripe>(Child(layout, name), statisticsInformation, rowPosition, &offset, ""));
        rowPosition.y -= kRowHeight;
    };
    int golden = 0, silver = 0;
    TryGetInt(variables, "goldenCells", golden);
    TryGetInt(variables, "silverCells", silver);
    if (golden > 0 || silver > 0) {
        cellsLine = std::make_shared<CellsLine>(Child(layout, "CellsLine"), silver, golden, rowPosition, &offset);
        addStripe("CellsStripe");
    }
    if (diamondsMoney > 0) {
        diamondsLine = std::make_shared<JewelsLine>(root, "DiamondsLine", "DiamondsFlight", "doubleDiamondParticle",
                                                    "diamondParticle", ratio(diamondsMoney), rowPosition, &offset);
        addStripe("DiamondsStripe");
    }
    if (goldMoney > 0) {
        goldLine = std::make_shared<JewelsLine>(root, "GoldLine", "NuggetsFlight", "doubleGoldParticle",
                                                "goldParticle", ratio(goldMoney), rowPosition, &offset);
        addStripe("GoldStripe");
    }
    if (artefactsShown > 0) {
        artefactsLine =
            std::make_shared<ArtefactsLine>(Child(layout, "ArtefactsLine"), statisticsInformation, rowPosition, &offset);
        addStripe("ArtefactsStripe");
    }
    // BuildBonusRows adds position to get screen coordinates, so this has to be set before it
    // runs.
    position.y = 384.0f - height / 2.0f;
}

void Statistics::BuildBonusRows(rapidxml::xml_node<char>* root, rapidxml::xml_node<char>* layout,
                                const Message& statisticsInformation)
{
    // Taken before the cursor moves: both coins fly to the bonus row's place on screen.
    const FPoint target = position + rowPosition + FPoint(481.0f, 0.0f);
    if (silverCoinWin)
        silverCoinFlight = std::make_unique<CoinFlight>(
            timerPanel ? timerPanel->GetSilverCoinPosition() : FPoint(-1, -1), target, Child(root, "fly_silver"));
    auto bonusStripe = [&](const char* name) {
        return std::make_shared<Stripe>(Child(layout, name), statisticsInformation, rowPosition, &offset, "StatLine");
    };
    if (!relax) {
        // One bonus row at most: gold wins over silver, and silver over the plain time bonus. The
        // silver coin's flight above does not depend on this choice.
        if (goldCoinWin) {
            goldBonusStripe = bonusStripe("GoldBonusStripe");
            goldCoinFlight = std::make_unique<CoinFlight>(
                timerPanel ? timerPanel->GetGoldCoinPosition() : FPoint(-1, -1), target, Child(root, "fly_gold"));
        } else if (silverCoinWin) {
            silverBonusStripe = bonusStripe("SilverBonusStripe");
        } else {
            timeBonusStripe = bonusStripe("TimeBonusStripe");
        }
    }
    if (!relax)
        rowPosition.y -= kRowHeight;
    if (timerPanel) {
        // Sent before offset grows further, so the pause matches the progress reached by the rows
        // so far.
        Message start("StatisticStart");
        start.getVariables().setFloat("pause", kSecondsPerUnit * offset);
        start.getVariables().setFloat("duration", kSecondsPerUnit * kDrainUnits);
        timerPanel->AcceptMessage(start);
    }
    offset += 0.5f;
    if (!relax) {
        // The cursor has moved past the bonus row: one row up is its place.
        bonusCounter = std::make_shared<CoinMoneyEffect>(timerPanel, allTimeBonus, rowPosition + FPoint(502.0f, 51.0f),
                                                         offset + 0.8f);
        // If offset is 4 once the bonus row is built, the counter gets 4.5 + 0.8 = 5.3 and the
        // level bonus row starts from 6.3. In relax mode an offset of 4 leads straight to 4.5.
        offset += 1.8f;
    }
    levelBonusStripe = bonusStripe("LevelBonusStripe");
    rowPosition.y -= kRowHeight;
}

void Statistics::BuildTotal(rapidxml::xml_node<char>* layout)
{
    rapidxml::xml_node<char>* frame = Child(layout, "frame");
    // The frame's window is used as written, while the total's window below is shifted by offset
    // so that it follows the rows, however many there are.
    frameStartProgress = Xml::ReadFloatOr(frame, "startProgress", 0.0f);
    frameEndProgress = Xml::ReadFloatOr(frame, "endProgress", 0.0f);
    rapidxml::xml_node<char>* total = Child(layout, "TotalMoney");
    totalStartProgress = Xml::ReadFloatOr(total, "startProgress", 0.0f) + offset;
    totalEndProgress = Xml::ReadFloatOr(total, "endProgress", 0.0f) + offset;
    totalLetters = StatisticsTotalCaption(totalEndProgress - totalStartProgress, TotalCaptionCentre(*panel));
    closeScale = StatisticsCloseScale();
    totalMoneyEffect =
        std::make_shared<NToatalMoneyEffect>(Child(layout, "NTotalMoney"), totalMoney, position, totalEndProgress);
    totalShownProgress = totalMoneyEffect->GetPopupEnd();
}

std::vector<const Statistics::Stripe*> Statistics::GetRowStripes() const
{
    std::vector<const Stripe*> rows;
    for (const auto& stripe : stripes)
        rows.push_back(stripe.get());
    // At most one of the first three is set, so this order still matches the rows from top to
    // bottom. The returned pointers are borrowed and last only as long as the stripes.
    for (const auto* bonus : {&timeBonusStripe, &silverBonusStripe, &goldBonusStripe, &levelBonusStripe})
        if (*bonus)
            rows.push_back(bonus->get());
    return rows;
}
