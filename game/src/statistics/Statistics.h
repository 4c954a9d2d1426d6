#pragma once

#include "core/curves/KeyFrameSpline.h"
#include "core/math/FPoint.h"
#include "core/math/IPoint.h"

#include <memory>
#include <vector>

class CoinFlight;
class CoinMoneyEffect;
class LevelCompleteEffect;
class Match3TimerPanel;
class StatisticsPanel;
class Message;
class UsualButton;
namespace rapidxml {
template <class Ch>
class xml_node;
}

// The level-complete panel shown over the match-3 board after a win: the
// level's money totals, the drain of the time left and the buttons "StatOk"
// and "StatReplay". The field owns it, forwards update, drawing, the mouse
// and "CloseStat" to it, and drops it once Update answers false.
class Statistics {
public:
    // The parts of the rows, each in its own header.
    class Letter;
    class Stripe;
    class CellsLine;
    class JewelsLine;
    class ArtefactsLine;
    class NToatalMoneyEffect;

    // root: the root of "Match3Description.xml" (the panel's element
    // "Statistics", the buttons' "buttonOk" and "buttonReplay");
    // statisticsInformation: the field's "StatisticsInformation" message.
    Statistics(rapidxml::xml_node<char>* root, std::shared_ptr<Match3TimerPanel> timerPanel,
               const Message& statisticsInformation);
    ~Statistics();
    Statistics(const Statistics&) = delete;
    Statistics& operator=(const Statistics&) = delete;

    // False once the closing animation has ended.
    bool Update(float dt);
    void Draw();
    // True when a live button took the press; otherwise the press skips
    // the waiting for the title.
    bool MouseDown(const IPoint& point);
    void MouseUp(const IPoint& point);
    void MouseMove(const IPoint& point);
    // The larger hover state of the two buttons (0 none, 1 over, 2 pressed).
    int GetButtonsState(const IPoint& point) const;
    // "CloseStat": the first one starts the closing and plays "StatHide".
    void AcceptMessage(const Message& message);

    int GetTotalMoney() const { return totalMoney; }
    float GetHeight() const { return height; }
    bool IsClosing() const { return closing; }
    bool ButtonsLive() const { return buttonsTime > 0.0f && !closing; }
    float GetProgress() const { return progress; }
    float GetTotalEndProgress() const { return totalEndProgress; }
    const FPoint& GetPosition() const { return position; }
    // The rows' stripes in drawing order (cells, diamonds, gold, artefacts,
    // the bonus row, the level bonus).
    std::vector<const Stripe*> GetRowStripes() const;
    const ArtefactsLine* GetArtefactsLine() const { return artefactsLine.get(); }
    const CoinMoneyEffect* GetBonusCounter() const { return bonusCounter.get(); }
    const CoinFlight* GetSilverCoinFlight() const { return silverCoinFlight.get(); }
    const CoinFlight* GetGoldCoinFlight() const { return goldCoinFlight.get(); }
    const LevelCompleteEffect& GetTitle() const { return *titleEffect; }
    const StatisticsPanel& GetPanel() const { return *panel; }
    const std::vector<std::shared_ptr<Letter>>& GetTotalLetters() const { return totalLetters; }

    static constexpr float kSecondsPerUnit = 0.7f;
    static constexpr float kRowHeight = 51.0f;

private:
    void ReadLevel(const Message& statisticsInformation, rapidxml::xml_node<char>* layout);
    void BuildRows(rapidxml::xml_node<char>* root, rapidxml::xml_node<char>* layout,
                   const Message& statisticsInformation);
    void BuildBonusRows(rapidxml::xml_node<char>* root, rapidxml::xml_node<char>* layout,
                        const Message& statisticsInformation);
    void BuildTotal(rapidxml::xml_node<char>* layout);
    void ScrubForDeveloper();
    void TakeCoins();
    void SkipShow();
    float PanelScale() const;
    void DrawRows();

    std::unique_ptr<UsualButton> buttonOk, buttonReplay;
    bool statShown = false;
    bool silverCoinWin = false, goldCoinWin = false;
    int allTimeBonus = 0;
    float clock = 0.0f;
    float clockSpeed = 1.0f;
    bool closing = false;
    float progress = 0.0f;
    std::unique_ptr<StatisticsPanel> panel;
    FPoint position{237.0f, 530.0f};
    float height = 252.0f;
    std::shared_ptr<NToatalMoneyEffect> totalMoneyEffect;
    std::vector<std::shared_ptr<Stripe>> stripes;
    std::shared_ptr<CellsLine> cellsLine;
    std::shared_ptr<ArtefactsLine> artefactsLine;
    std::shared_ptr<JewelsLine> diamondsLine, goldLine;
    std::shared_ptr<Stripe> timeBonusStripe, goldBonusStripe, silverBonusStripe, levelBonusStripe;
    float frameStartProgress = 0.0f, frameEndProgress = 0.0f;
    std::shared_ptr<CoinMoneyEffect> bonusCounter;
    std::shared_ptr<LevelCompleteEffect> titleEffect;
    std::shared_ptr<Match3TimerPanel> timerPanel;
    bool silverCoinTaken = false, goldCoinTaken = false;
    float totalStartProgress = 0.0f, totalEndProgress = 0.0f;
    std::vector<std::shared_ptr<Letter>> totalLetters;
    float closeProgress = 0.0f;
    KeyFrameSpline<float> closeScale;
    float buttonsTime = 0.0f;
    float totalShownProgress = 0.0f;
    std::unique_ptr<CoinFlight> goldCoinFlight, silverCoinFlight;
    int totalMoney = 0;
    // Working state of the construction: the next row's place and the
    // running progress offset.
    FPoint rowPosition;
    float offset = 0.0f;
    int cellsMoney = 0, diamondsMoney = 0, goldMoney = 0, artefactsMoney = 0;
    // The artefacts row's money, read once so that the panel's height and its
    // rows agree.
    int artefactsShown = 0;
    bool relax = false;
};
