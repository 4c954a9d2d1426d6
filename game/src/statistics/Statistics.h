#pragma once

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"

#include <memory>

class Match3TimerPanel;
class Message;
class UsualButton;
namespace Render {
class Texture;
}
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

    static constexpr float kSecondsPerUnit = 0.7f;
    // Seconds the title letters take before the show's clock runs.
    static constexpr float kTitleTime = 3.15f;
    // Progress units of the time drain.
    static constexpr float kDrainUnits = 1.7f;

private:
    std::unique_ptr<UsualButton> buttonOk, buttonReplay;
    std::shared_ptr<Match3TimerPanel> timerPanel;
    Render::Texture* backgroundTexture = nullptr;
    FPoint position;
    float height = 252.0f;
    float titleTime = 0.0f;
    float clock = 0.0f;
    float clockSpeed = 1.0f;
    float progress = 0.0f;
    float totalShownProgress = 0.0f;
    float buttonsTime = 0.0f;
    float closeProgress = 0.0f;
    bool closing = false;
    bool statShown = false;
    int totalMoney = 0;
};
