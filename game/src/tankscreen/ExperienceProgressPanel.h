#pragma once

#include "core/math/FPoint.h"
#include "widgets/Panel.h"

#include <memory>
#include <string>

class ProgressBarEx;
class TankWidget;
class TextPrinter;

// The experience bar of the tank screen ("experienceProgress"): the share of
// the current rank's span that the player's "Experience" covers, and the
// experience total. It owns the rank rules: reaching need(Rank) fills the
// bar, runs the rank star's flight along it, opens the rank-up popup and
// raises "Rank"; falling under need(Rank - 1) empties the bar and lowers
// it. need(r) is the experience at which rank r ends. A rank whose next
// rank has no span (need(r + 1) <= need(r), as an empty or flat rank
// table gives) is not left upwards: the player stays there.
class ExperienceProgressPanel : public Panel {
public:
    // levelState: what the bar waits for.
    enum LevelState { kFollowing = 0, kRankUpPending = 1, kRankDownPending = 2, kWaitingForPopup = 3 };
    // rankUpPhase: the rank star's flight.
    enum RankUpPhase { kIdle = 0, kFlight = 1, kAtBarEnd = 2, kReturning = 3 };

    // widget: the screen whose open store and tank tutorial hold a rank
    // change back; null outside a tank screen (nothing holds it then).
    ExperienceProgressPanel(int id, TankWidget* widget);
    ~ExperienceProgressPanel() override;

    // "progressBar", "experienceText" ("textId", "x", "y") and two "popup"
    // children: the experience popup's and the rank-up popup's "name".
    void Load(const rapidxml::xml_node<char>* element) override;
    void DrawContent(const IPoint& offset, float factor) override;
    bool MouseDown(const IPoint& point) override;
    void Update(float dt) override;
    bool HitTest(const IPoint& point) override;
    void MouseWheel(int steps) override;
    void AcceptMessage(const Message& message) override;
    // Every frame whatever the state: the bar's easing and the total's text.
    void UpdateContent(float dt) override;
    int GetCursorState(const IPoint& point) override;

    // (Experience - need(Rank - 1)) / (need(Rank) - need(Rank - 1)); 1 for a
    // rank without span.
    float GetExperienceFraction() const;
    // Experience = max(0, Experience + n), without overflow.
    static void AddExperience(int n);
    FPoint GetStarOffset() const { return FPoint(starOffset, 0.0f); }
    float GetStarAngle() const { return starAngle; }
    float GetStarFlash() const { return starFlash; }

    int GetLevelState() const { return levelState; }
    int GetRankUpPhase() const { return rankUpPhase; }
    float GetGlowAlpha() const { return glowAlpha; }
    float GetBarWidth() const { return barWidth; }
    const ProgressBarEx* GetBar() const { return bar.get(); }
    const std::string& GetPopupName() const { return popupName; }
    const std::string& GetRankUpPopupName() const { return rankUpPopupName; }
    const TextPrinter* GetExperienceLabel() const { return experienceLabel.get(); }

private:
    void UpdateStar(float dt, int& rank);
    void UpdateFlight(float dt, int& rank);
    void RaiseRank(int& rank);
    void PublishTextVariables(int rank, int experience);
    void UpdateBarAndRank(float fraction, int& rank);
    bool MayChangeRank() const;
    void CheckThresholds(float fraction, int rank);
    void OpenExperiencePopup();
    void RankReachedForAchievement();
    void SettleRankForPlayer();
    void DeveloperKey(const Message& message);

    std::shared_ptr<ProgressBarEx> bar;
    std::shared_ptr<TextPrinter> experienceLabel;
    std::string popupName;
    std::string rankUpPopupName;
    TankWidget* widget;
    int levelState = kFollowing;
    int rankUpPhase = kIdle;
    float phaseTime = 0.0f;
    float glowAlpha = 0.0f;
    float starOffset = 0.0f;  // pixels along the bar
    float starAngle = 0.0f;   // degrees
    float starFlash = 0.0f;   // 0..1
    float starReturnStart = 0.0f;
    float barWidth = 0.0f;
};

// need(rank): the experience at which the rank ends (GameInfo's table).
int ExperienceForRank(int rank);
// The rank after this one has a span, so experience can lead out of it.
bool RankCanRise(int rank);
