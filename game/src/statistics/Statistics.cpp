#include "statistics/Statistics.h"

#include "MM/Manager.h"
#include "core/Log.h"
#include "core/messages/Message.h"
#include "match3fx/Match3TimerPanel.h"
#include "render/DrawHelpers.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "widgets/MessageVariables.h"
#include "widgets/UsualButton.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kRowHeight = 51.0f;
constexpr int kEnterKey = 13;
// Progress units from the start of the drain to the total being shown.
constexpr float kTotalUnits = 3.0f;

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
int RecordedInt(const VariableSet& record, const char* name)
{
    int value = 0;
    if (!TryGetInt(record, name, value))
        Core::LogError(std::string("Level statistics: the record's \"") + name +
                       "\" is missing or not a whole number; 0 is used");
    return value;
}

}  // namespace

Statistics::Statistics(rapidxml::xml_node<char>* root, std::shared_ptr<Match3TimerPanel> timerPanel,
                       const Message& statisticsInformation)
    : buttonOk(MakeButton("StatOk", kEnterKey, root, "buttonOk")),
      buttonReplay(MakeButton("StatReplay", -1, root, "buttonReplay")),
      timerPanel(std::move(timerPanel))
{
    if (root && !root->first_node("Statistics"))
        Core::LogError("Match3Description.xml: no \"Statistics\" element; the statistics panel uses its defaults");
    backgroundTexture = Core::resourceManager.GetTexture("Match3StatisticsBackground");
    if (this->timerPanel)
        this->timerPanel->ShowGoldCoin();
    const VariableSet& variables = statisticsInformation.getVariables();
    const int cells = RecordedInt(variables, "totalCellsMoney"),
              diamonds = RecordedInt(variables, "totalDiamondsMoney"),
              gold = RecordedInt(variables, "totalGoldMoney"), artefacts = RecordedInt(variables, "totalArtefactMoney");
    int rows = 1;  // the level bonus
    rows += RecordedInt(variables, "goldenCells") > 0 || RecordedInt(variables, "silverCells") > 0;
    rows += diamonds > 0;
    rows += gold > 0;
    rows += artefacts > 0;
    if (!gameInfo.getLocalBool("OptionsRelax", false))
        ++rows;
    height = 252.0f + kRowHeight * float(rows);
    position = FPoint(237.0f, 384.0f - height / 2.0f);
    totalMoney = cells + diamonds + gold + artefacts + RecordedInt(variables, "levelBonus") +
                 RecordedInt(variables, "all_time_bonus");
    totalShownProgress = kTotalUnits;
    if (this->timerPanel) {
        Message start("StatisticStart");
        start.getVariables().setFloat("pause", 0.0f);
        start.getVariables().setFloat("duration", kSecondsPerUnit * kDrainUnits);
        this->timerPanel->AcceptMessage(start);
    }
}

Statistics::~Statistics() = default;

bool Statistics::Update(float dt)
{
    if (closing) {
        closeProgress += 1.5f * dt;
        return closeProgress < 1.0f;
    }
    titleTime += dt;
    if (titleTime >= kTitleTime) {
        clock += clockSpeed * dt;
        if (timerPanel)
            timerPanel->DrainTime(dt);
        if (!statShown) {
            statShown = true;
            MM::manager.PlaySample("StatShow", false);
        }
    }
    progress = clock / kSecondsPerUnit;
    if (progress > totalShownProgress)
        buttonsTime += clockSpeed * dt;
    buttonOk->Update(dt);
    buttonReplay->Update(dt);
    return true;
}

void Statistics::Draw()
{
    Render::PushAlpha(std::clamp(1.0f - closeProgress, 0.0f, 1.0f));
    if (backgroundTexture) {
        backgroundTexture->Bind(0, 0);
        Render::DrawRectF(position.x, position.y, 550.0f, height);
    }
    Render::PushAlpha(std::clamp(buttonsTime * 3.1415927f, 0.0f, 1.0f));
    buttonOk->SetOffset(FPoint(0.0f, position.y - 40.0f));
    buttonReplay->SetOffset(FPoint(0.0f, position.y - 40.0f));
    buttonOk->Draw();
    buttonReplay->Draw();
    Render::PopAlpha();
    Render::PopAlpha();
}

bool Statistics::MouseDown(const IPoint& point)
{
    if (ButtonsLive() && (buttonOk->MouseDown(point) || buttonReplay->MouseDown(point)))
        return true;
    if (titleTime < kTitleTime || progress < totalShownProgress) {
        // The click skips the show to its end.
        if (titleTime < kTitleTime && timerPanel)
            timerPanel->DrainTime(10000000.0f);
        titleTime = kTitleTime;
        clockSpeed = 2.0f;
        clock = totalShownProgress * kSecondsPerUnit;
        progress = totalShownProgress;
    }
    return false;
}

void Statistics::MouseUp(const IPoint& point)
{
    if (!ButtonsLive())
        return;
    buttonOk->MouseUp(point);
    buttonReplay->MouseUp(point);
}

void Statistics::MouseMove(const IPoint& point)
{
    const IPoint target = ButtonsLive() ? point : IPoint(-1, -1);
    buttonOk->MouseMove(target);
    buttonReplay->MouseMove(target);
}

int Statistics::GetButtonsState(const IPoint& point) const
{
    return std::max({0, buttonOk->GetCursorState(point), buttonReplay->GetCursorState(point)});
}

void Statistics::AcceptMessage(const Message& message)
{
    if (!message.is("CloseStat") || closing)
        return;
    closing = true;
    MM::manager.PlaySample("StatHide", false);
}
