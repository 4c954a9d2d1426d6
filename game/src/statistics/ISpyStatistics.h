#pragma once

#include "core/curves/KeyFrameSpline.h"
#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "statistics/LevelCompleteEffect.h"
#include "statistics/Statistics.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <vector>

class Message;
class StatisticsPanel;
class TextPrinter;

// The statistics screen that ends a won hidden-object level. Built like the
// match-3 screen: the title plays, the panel opens, the rows (found items,
// time bonus, level bonus, the no-hint bonus when earned) count their money
// one after another, the total caption assembles and the total pops up, with
// the shells found beside it when there were any. No buttons: a press first
// skips ahead and, once the rows are done, posts ("Statistics", "Close")
// once. The screen never removes itself; its owner drops it.
class ISpyStatistics {
public:
    using Stripe = Statistics::Stripe;
    using Letter = Statistics::Letter;
    using NToatalMoneyEffect = Statistics::NToatalMoneyEffect;

    // settingsRoot: the root of "ISpySettings.xml", whose child "Statistics"
    // lays the screen out; results: the level end's "StatisticsInformation".
    ISpyStatistics(const rapidxml::xml_node<char>* settingsRoot, const Message& results);
    ~ISpyStatistics();
    ISpyStatistics(const ISpyStatistics&) = delete;
    ISpyStatistics& operator=(const ISpyStatistics&) = delete;

    void Update(float dt);
    void Draw();
    // True only for the press that closes the screen.
    bool MouseDown(const IPoint& point);

    // The panel's lower-left corner and height (screen pixels, y up).
    const FPoint& GetPosition() const { return position; }
    float GetHeight() const { return height; }
    int GetTotalMoney() const { return totalMoney; }
    bool IsClosing() const { return closing; }
    float GetProgress() const { return progress; }
    float GetTotalEndProgress() const { return totalEndProgress; }
    float GetTotalShownProgress() const { return totalShownProgress; }
    float GetClickTime() const { return clickTime; }
    const FPoint& GetTitlePosition() const { return titlePosition; }
    const LevelCompleteEffect& GetTitle() const { return *titleEffect; }
    const StatisticsPanel& GetPanel() const { return *panel; }
    const std::vector<std::shared_ptr<Letter>>& GetTotalLetters() const { return totalLetters; }
    // The rows present, top first.
    std::vector<const Stripe*> GetRowStripes() const;
    const NToatalMoneyEffect* GetMoneyEffect() const { return totalMoneyEffect.get(); }
    const std::vector<std::shared_ptr<NToatalMoneyEffect>>& GetShellEffects() const { return shellEffects; }

    static constexpr float kSecondsPerUnit = 0.7f;

private:
    void ReadResults(const Message& results);
    void BuildRows(rapidxml::xml_node<char>* layout, const Message& results);
    void BuildTotal(rapidxml::xml_node<char>* layout);
    void BuildMoneyEffects(rapidxml::xml_node<char>* layout);
    void BuildClickText(rapidxml::xml_node<char>* layout);
    void JumpToTotal();
    float PanelScale() const;
    void DrawPanel(const FPoint& centre, float scale);
    void DrawClickText();

    float clock = 0.0f;
    bool closing = false;
    float progress = 0.0f;
    float closeProgress = 0.0f;
    float clickTime = 0.0f;
    std::unique_ptr<StatisticsPanel> panel;
    FPoint position;
    float height = 405.0f;
    int totalMoney = 0, shells = 0, noHint = 0;
    std::shared_ptr<Stripe> foundItemsStripe, timeBonusStripe, levelBonusStripe, noHintStripe;
    FPoint titlePosition;
    std::shared_ptr<ISpyLevelCompleteEffect> titleEffect;
    float frameStartProgress = 0.0f, frameEndProgress = 0.0f;
    float totalStartProgress = 0.0f, totalEndProgress = 0.0f;
    std::vector<std::shared_ptr<Letter>> totalLetters;
    KeyFrameSpline<float> closeScale;
    std::shared_ptr<NToatalMoneyEffect> totalMoneyEffect;
    std::vector<std::shared_ptr<NToatalMoneyEffect>> shellEffects;
    std::shared_ptr<TextPrinter> clickPrinter;
    float totalShownProgress = 0.0f;
    // Working state of the construction: the next row's place and the
    // running progress offset.
    FPoint rowPosition;
    float offset = 0.0f;
};
