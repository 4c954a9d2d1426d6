#pragma once

#include "core/curves/SplinePath.h"
#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "core/math/Vector3.h"
#include "gui/Widget.h"
#include "scene/particles/EffectsContainer.h"
#include "widgets/CupItems.h"

#include <array>
#include <string>
#include <vector>

namespace Render {
class Texture;
}

// The award of a pulchritude cup, over the whole screen (layer type
// "CupWidget"): the screen darkens, a panel with the cup's caption,
// description and fish line grows in, the cup flies in with a glow while
// fireworks burst on both sides; a press (after the first two seconds) or
// "OnHideCupWidget" sends the cup along its hiding path to its thumbnail,
// where it turns into the small cup, and "HideCupWidget" is posted. The
// layout is the "info" of the description document ("TankMatch3Settings.xml")
// named by the widget's "name"; without it the widget draws nothing and a
// start posts "HideCupWidget" at once, so that its layer still goes away.
class CupWidget : public GUI::Widget {
public:
    enum Phase { kAppearing = 0, kShown = 1, kHiding = 2, kIdle = 3 };

    // A firework's sounds: the shot after its delay, then the explosion,
    // panned to the firework's side, once the shot has ended. A sound still
    // playing when its entry goes fades out over 0.3 s.
    class FireworkSound {
    public:
        FireworkSound(float delay, float x);
        ~FireworkSound();
        FireworkSound(FireworkSound&& other) noexcept;
        FireworkSound& operator=(FireworkSound&& other) noexcept;
        FireworkSound(const FireworkSound&) = delete;
        FireworkSound& operator=(const FireworkSound&) = delete;

        // True once the explosion has started: the entry is done.
        bool Update(float dt);
        float GetDelay() const { return delay; }
        int GetSample() const { return sample; }

    private:
        void FadeOut();

        float delay;   // negative while waiting for the shot
        int sample = -1;  // the shot's handle while it plays
        float x;       // screen x of the firework
    };

    CupWidget(const std::string& name, const Xml::TiXmlElement& element);
    ~CupWidget() override;
    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    // Every press is taken; one after the first two seconds of the shown
    // phase starts the hiding.
    bool MouseDown(const IPoint& p) override;
    bool MouseDoubleClick(const IPoint& p) override;
    bool MouseWheel(int notches) override;
    void Draw() override;
    void Update(float dt) override;
    // "InitShowCupWidget" (integer parameter: the cup, 0..2; FPoint
    // "end_pos": the thumbnail) starts the show; "OnHideCupWidget" hides.
    void AcceptMessage(const Message& message) override;

    // The designed hiding keys bent so that the path starts at start and
    // ends at end, the correction blending in with the eased key index.
    // Fewer than two keys give the straight path from start to end.
    static void BuildHidePath(const std::vector<FPoint>& keys, const FPoint& start, const FPoint& end,
                              SplinePath<FPoint>& path);
    // The stereo position of an explosion at screen x: (x - 512) / 512.
    static float ExplosionPan(float x);
    // A firework's screen coordinate: 0.5 ± cos(o) / 2 (o = pi r - pi/2) of
    // the shared generator, so that values cluster about the middle.
    static float DrawClusteredUnit();

    bool HasLayout() const { return hasLayout; }
    int GetPhase() const { return phase; }
    int GetCupIndex() const { return cupIndex; }
    float GetPhaseProgress() const { return phaseProgress; }
    float GetShownTime() const { return shownTime; }
    const FPoint& GetEndPos() const { return endPos; }
    const SplinePath<FPoint>& GetHidePath() const { return hidePath; }
    const std::vector<FireworkSound>& GetFireworkSounds() const { return fireworkSounds; }
    std::size_t GetFireworkCount() const { return fireworkEffects.Count(); }
    const std::string& GetFishInfoText() const { return fishInfoText; }
    const IPoint& GetFishTextPos() const { return fishTextPos; }
    const IPoint& GetFishPicturePos() const { return fishPicturePos; }
    // The darkening's alpha (0..150) as it is drawn now.
    int GetDarknessAlpha() const;

private:
    // What Draw shows at this moment of the show.
    struct Look {
        float panelScale = 1.0f, panelAlpha = 1.0f;
        float cupScale = 1.0f, smallCupScale = 1.0f;
        float bigCupAlpha = 1.0f, smallCupAlpha = 0.0f;
        float glow = 0.0f, darkness = 1.0f, effectAlpha = 1.0f;
        math::Vector3 cupPosition, panelPosition{512.0f, 386.0f, 0.0f};
    };

    void ReadLayout(const rapidxml::xml_node<char>* info);
    void StartShow(const Message& message);
    void UpdatePhase(float dt);
    void UpdateFireworks(float dt);
    void LaunchFirework();
    void PlaceFishLine();
    Look CurrentLook() const;
    void DrawPanel(const Look& look);
    void DrawCup(const Look& look);

    std::string fishInfoText;
    std::vector<FireworkSound> fireworkSounds;
    float fireworksTime = 0.0f;
    float nextShotTimer = 0.0f;
    EffectsContainer appearEffects;
    EffectsContainer fireworkEffects;
    FPoint endPos;
    SplinePath<FPoint> hidePath;
    CupPictureItem back;
    std::array<CupPictureItem, 3> bigCups;
    std::array<CupPictureItem, 3> smallCups;
    std::array<CupTextItem, 7> texts;
    Render::Texture* fishTexture = nullptr;
    IPoint fishPos;
    IPoint fishPicturePos;
    IPoint fishTextPos;
    float phaseProgress = 0.0f;
    int cupIndex = 0;
    int phase = kIdle;
    float shownTime = 0.0f;
    SplinePath<float> panelScaleCurve;
    SplinePath<float> cupScaleCurve;
    SplinePath<math::Vector3> panelPathCurve;
    SplinePath<math::Vector3> cupPathCurve;
    float appearTimeScale = 0.0f;
    float hideTimeScale = 0.0f;
    std::vector<FPoint> hideKeys;
    bool hasLayout = false;
};
