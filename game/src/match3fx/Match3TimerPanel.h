#pragma once

#include "core/curves/KeyFrameSpline.h"
#include "core/math/Color.h"
#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "core/math/IRect.h"
#include "resources/TextureRef.h"
#include "sprites/VisualObject.h"
#include "widgets/Panel.h"

#include <functional>
#include <vector>
#include <memory>
#include <string>
#include <vector>

class Bubble2D;
class Distortion;
class ParticleEffect;
class PeriodicEvent;
class TextPrinter;
namespace Render {
class Animation;
class Target;
class Texture;
}  // namespace Render

// A colour whose every channel (red, green, blue, alpha, in that order) is
// a + trunc(r x (b - a)) with a fresh r = rand() / 32768 per channel.
Color RandomColorBetween(const Color& a, const Color& b);

// The hourglass beside the match-3 board: a coloured liquid stands at the
// height of the level's remaining time, a gold and a silver coin on its scale
// are lost one after the other as the liquid sinks past them, a float bobs on
// the surface, bubbles rise, and the liquid turns from green through orange
// to red and pulses when time runs short. The field starts each level
// (StartLevel) and counts down every frame of play (CountDown); the
// statistics screen drains the rest of the time into the time bonus
// ("StatisticStart", DrainTime) and pays for the coins still held.
class Match3TimerPanel : public Panel {
public:
    static constexpr float kSilverOffsetY = 21.0f;  // the coins stand this far above their scale point

    // The level clock, shared by the panel, both coins and the float.
    struct Timer {
        float timeLimit = -1.0f;  // seconds; -1 until a level starts
        // The liquid-surface points (panel coordinates) of an empty glass
        // (share 0) and of a full one (share 1); also the float's floor.
        FPoint scaleStart;
        FPoint scaleEnd;
        bool statisticsMode = false;  // the level is over: the clock no longer runs
        bool statisticsSoundPlayed = false;
        float statisticsDelay = 0.0f;      // negative pause before the drain
        float statisticsDrainRate = 0.0f;  // seconds of time left per second
        float timeLeft = -1.0f;            // never negative once a level runs

        // Time left / time limit in [0, 1]; 0 before a level starts.
        float Share() const;
        // The surface point for a remaining share.
        FPoint SurfacePoint(float share) const;
    };

    // A coin on the scale: lost once the liquid sinks below its threshold,
    // it then falls, spinning, off the screen.
    class Coin : public VisualObject {
    public:
        // sound plays a sample once ("Match3Money" when the coin is lost).
        Coin(std::shared_ptr<Timer> timer, std::function<void(const std::string&)> sound);
        ~Coin() override;

        // "glow", the children "tooltip", "top" and "coin"; a missing part is
        // empty (a coin without "coin" is never drawn).
        void Load(const rapidxml::xml_node<char>* element);
        // Back on the scale at the share (negative: the current share).
        void Reset(float threshold);
        // The tooltip, the fall once lost, and the loss itself.
        void Update(float dt, const IPoint& panelPosition);
        // Nothing: the panel steps its coins with its own position (above).
        void Update(float) override {}
        void Draw() override;
        void DrawTop();
        bool MouseDown(const IPoint&) override { return true; }
        // The tooltip shows while the point (relative to the panel) is on the coin.
        void MouseMove(const IPoint& point) override;

        // The threshold is above 0 and above the remaining share.
        bool IsBelowSurface() const;
        bool IsLost() const { return lost; }
        void SetLost(bool value) { lost = value; }
        bool HasAnimation() const { return animation != nullptr; }
        void DropAnimation() { animation.reset(); }
        float GetThreshold() const { return threshold; }
        FPoint GetScaleOffset() const { return scaleOffset; }
        FPoint GetPosition() const { return position; }
        float GetTooltipTimer() const { return tooltipTimer; }
        // Position + scale offset to whole pixels (halves away from zero).
        IPoint CoinPoint() const;

    private:
        std::function<void(const std::string&)> sound;
        std::unique_ptr<ParticleEffect> glow;
        std::string glowName;
        std::shared_ptr<Timer> timer;
        Core::TextureRef topTexture;
        FPoint topOffset;
        std::shared_ptr<Render::Animation> animation;
        std::string animationId;
        FPoint basePosition;
        FPoint position;
        FPoint scaleOffset;
        float threshold = -1.0f;
        float angle = 0.0f;      // degrees
        float spinSpeed = 0.0f;  // degrees a second
        FPoint velocity;
        float timeSinceLost = 0.0f;
        float tooltipTimer = -1.0f;
        float tooltipTime = 0.0f;
        std::string tooltipText;
        IPoint tooltipOffset;
        IRect hitRect;
        bool lost = false;
    };

    // The float on the liquid surface: it drops in, splashes and bobs.
    class Float {
    public:
        static constexpr float kFadeInTime = 0.3f;  // also the length of the splash
        static constexpr float kDropHeight = 130.0f;

        explicit Float(std::shared_ptr<Timer> timer);
        ~Float();

        void Load(const rapidxml::xml_node<char>* element);
        void Reset();
        void Update(float dt);
        // At the surface with the fade f of the liquid (1, or less at the end
        // of the statistics drain).
        void Draw(float fade);
        // The drawn centre and angle (degrees) for a fade; advances the state.
        FPoint PlaceFor(float fade, float& drawnAngle);
        // "m:ss" of the time left.
        static std::string TimeText(float seconds);

        int state = 0;  // 0 fading in, 1 floating, 2 time out
        float angle = 0.0f;
        float clock = 0.0f;
        float splashTime = 0.0f;
        float fallSpeed = 0.0f;
        float height = kDropHeight;
        float surfaceLine = 0.0f;  // lowest y the float may take

    private:
        // The splash over its progress 0..1: (0, 0), (0, -5) at 0.3, (0, 2) at 0.7, (0, 0).
        KeyFrameSpline<FPoint> splash;
        std::shared_ptr<Timer> timer;
        std::unique_ptr<TextPrinter> timeText;
        Core::TextureRef floating{"Match3TimerFloat"}, flying{"Match3TimerFloatFly"};
    };

    Match3TimerPanel();
    ~Match3TimerPanel() override;

    void Load(const rapidxml::xml_node<char>* element) override;
    void DrawContent(const IPoint& offset, float factor) override;
    bool MouseDown(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;
    void MouseUp(const IPoint&) override {}
    void Update(float dt) override;
    bool HitTest(const IPoint&) override { return false; }
    void AcceptMessage(const Message& message) override;
    int GetCursorState(const IPoint&) override { return 0; }

    // A new level of timeLimit seconds; the gold coin falls after the share
    // 1 - goldShare of the time has passed and the silver one after 1 -
    // silverShare. A bonus level shows the coins at their real shares, a
    // normal one at 0.7 and 0.4 and drains faster or slower to match.
    void StartLevel(float timeLimit, float goldShare, float silverShare, bool bonusLevel);
    // One frame of play. Relaxed play never lets the time run out once
    // both coins are lost.
    void CountDown(float dt, bool relaxed);
    bool IsTimeOut() const;
    bool IsLowTime() const { return lowTime; }
    float GetTimeLeftFraction() const { return timer->Share(); }
    void ShowGoldCoin() { goldCoinVisible = true; }
    // Screen points of the coins; (-1, -1) once lost.
    FPoint GetGoldCoinPosition() const;
    FPoint GetSilverCoinPosition() const;
    bool IsGoldCoinLost() const { return goldCoin->IsBelowSurface(); }
    bool IsSilverCoinLost() const { return silverCoin->IsBelowSurface(); }
    void HideGoldCoin() { goldCoin->DropAnimation(); }
    void HideSilverCoin() { silverCoin->DropAnimation(); }
    // Takes the coin off the panel as it flies into the statistics screen:
    // no fall and no sample; its position reads (-1, -1) from then on.
    void RemoveGoldCoin() { RemoveCoin(*goldCoin); }
    void RemoveSilverCoin() { RemoveCoin(*silverCoin); }
    // One step of the statistics screen's drain of the time left.
    void DrainTime(float dt);

    // The saved field keeps the clock and the coins' flags.
    float GetTimeLeft() const { return timer->timeLeft; }
    void SetTimeLeft(float seconds);
    float GetTimeLimit() const { return timer->timeLimit; }
    void SetTimeLimit(float seconds) { timer->timeLimit = seconds; }
    bool GetGoldCoinLostFlag() const { return goldCoin->IsLost(); }
    void SetGoldCoinLostFlag(bool value) { goldCoin->SetLost(value); }
    bool GetSilverCoinLostFlag() const { return silverCoin->IsLost(); }
    void SetSilverCoinLostFlag(bool value) { silverCoin->SetLost(value); }

    // The liquid: its colour and height, which may start the low time.
    void UpdateLiquidColour();
    void UpdateBubbles(float dt);
    // Ends the bubbles rising and keeps, for the level, as many spare
    // bubbles as can rise at once (see the source), so that no frame of the
    // level makes one.
    void KeepSpareBubbles();
    std::size_t GetSpareBubbleCount() const { return spareBubbles.size(); }
    void RenderLiquid(float dt);
    void DrawGlassAndLiquid();

    const Timer& GetTimer() const { return *timer; }
    float GetLiquidHeight() const { return liquidHeight; }
    const Color& GetLiquidColour() const { return liquidColour; }
    float GetShinePhase() const { return shinePhase; }
    float GetReliefFloor() const { return reliefFloor; }
    float GetGoldRate() const { return goldRate; }
    float GetSilverRate() const { return silverRate; }
    float GetFinalRate() const { return finalRate; }
    Coin& GetGoldCoin() { return *goldCoin; }
    Coin& GetSilverCoin() { return *silverCoin; }
    Float& GetFloat() { return *floatObject; }
    const Distortion* GetLiquidGrid() const { return liquidGrid.get(); }
    bool HasRenderTargets() const { return liquidTarget != nullptr; }
    std::size_t GetBubbleCount() const { return bubbles.size(); }

    // The liquid picture's size; (0, 0) without a device.
    virtual IPoint LiquidSize() const;

protected:
    // One play of a sample at a volume; tests record it.
    virtual void PlaySampleAt(const std::string& id, float volume);

private:
    // One vertex of the liquid grid: its shimmer phases and colour drift.
    struct LiquidWaveVertex {
        LiquidWaveVertex();
        void NextColour();
        float phases[4];
        Color current;
        Color target;
        float colourDuration = 0.0f;
        float colourTime = 0.0f;
    };

    void MakeTargets();
    // Every bubble is pushed away from the point (panel coordinates).
    void RepelBubbles(const IPoint& point);
    void ReleaseTargets();
    // The rows of one variant in the liquid's target.
    int LiquidHalfHeight() const;
    void MakeGrid();
    // Moves and colours the grid for variant A (dt advances the colours) or B.
    void AnimateGrid(bool variantB, float dt);
    void DrawLiquidBody(const IPoint& size);
    void DrawGlowColumn(float alpha, const IPoint& size);
    void DrawSurfaceQuad(float heightShare, float phase, Core::TextureRef& texture);
    static FPoint CoinScreenPoint(const Coin& coin, const IPoint& panelPosition);
    static void RemoveCoin(Coin& coin);

    float goldRate = 1.0f, silverRate = 1.0f, finalRate = 1.0f;
    float liquidHeight = 0.0f;
    Color liquidColour;
    float shinePhase = 0.0f;
    float elapsed = 0.0f;
    float reliefFloor = 1000.0f;
    std::shared_ptr<Timer> timer;
    bool goldCoinVisible = true;
    std::shared_ptr<Coin> goldCoin, silverCoin;
    std::shared_ptr<Float> floatObject;
    bool lowTime = false;
    Render::Target* liquidTarget = nullptr;  // the liquid's two variants, one above the other
    std::unique_ptr<Distortion> liquidGrid;
    std::vector<LiquidWaveVertex> waveVertices;
    std::vector<std::unique_ptr<Bubble2D>> bubbles;  // in drawing order
    std::vector<std::unique_ptr<Bubble2D>> spareBubbles;  // risen out or made ahead, reused by new ones
    static constexpr float kLongestBubblePeriod = 1.5f;      // seconds between two bubbles, at most
    std::unique_ptr<PeriodicEvent> bubbleTimer;
    // The panel's pictures, looked up at their first use.
    struct Pictures {
        Core::TextureRef glassTop{"Match3TimerGlassTop"}, glassBottom{"Match3TimerGlassBottom"};
        Core::TextureRef liquid{"Match3TimerLiquid"};
        Core::TextureRef bottomGlow{"Match3TimerLiquidBottomGlow"}, middleGlow{"Match3TimerLiquidMiddleGlow"},
            topGlow{"Match3TimerLiquidTopGlow"};
        Core::TextureRef surface{"Match3TimerLiquidCut"}, surfaceTop{"Match3TimerLiquidCut2"};
    };
    mutable Pictures pictures;
};
