#pragma once

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "core/math/IRect.h"
#include "core/math/Vector3.h"
#include "popups/LogoBubble.h"
#include "popups/LogoLetter.h"
#include "scene/particles/EffectsContainer.h"
#include "widgets/Panel.h"

#include <memory>
#include <vector>

class LogoTank;
class ParticleEffect;
namespace Render {
class Target;
class Texture;
}  // namespace Render

// The main menu's animated logo of the 3D edition (panels-file entry
// "Quillar3D"): logo words whose letters fly in inside bubbles and then
// float on a strip of animated water with rising bubbles, a ship crossing
// the water (match-3 mode) or a tank logo moving in (hidden-object mode), a
// shadow, and in the collector's edition a logo picture uncovered behind a
// particle trail.
//
// Each word draws its letters' bases and its water into two render targets
// in Update, once a frame, and DrawContent lays them over each other as the
// water strip. Nothing is updated or drawn until a start message: ("Init",
// "Quillar3DPanel") or "Set_STATE_APPEARANCE", for an active player that is
// not the default one. The ship's timer runs in UpdateContent regardless.
class Quillar3DPanel : public Panel {
public:
    // One "logoWord": its pictures, its letters and its two render targets,
    // which the panel makes once when loading and deletes when destroyed.
    struct LogoWord {
        Render::Texture* background = nullptr;    // "texFon", behind the ship
        Render::Texture* water = nullptr;         // "texWater", scrolling, wraps
        std::vector<LogoLetter> letters;
        Render::Target* lettersTarget = nullptr;  // 1024 x 350: the letters' bases
        Render::Target* waterTarget = nullptr;    // 800 x 200: the water picture
    };

    explicit Quillar3DPanel(int id = 0);
    ~Quillar3DPanel() override;

    // The Panel's part, then shown at once; "start_effect", "start_effect2",
    // "texture", "textureShadow", the "logoWord"s with their "literal"s,
    // "collect_info", and in the hidden-object mode "logoTank".
    void Load(const rapidxml::xml_node<char>* element) override;
    void DrawContent(const IPoint& offset, float factor) override;
    bool MouseDown(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    // Letters, tank logo, bubbles and wave by dt seconds, and the words'
    // render targets drawn again; only once started.
    void Update(float dt) override;
    bool HitTest(const IPoint& point) override;
    // Starts (again) on a start message; an integer parameter 1 also loads
    // the effects file that holds "LogoCollect".
    void AcceptMessage(const Message& message) override;
    // The ship's timer, every frame.
    void UpdateContent(float dt) override;
    int GetCursorState(const IPoint& point) override;

    bool IsStarted() const { return started; }
    float GetShipTimer() const { return shipTimer; }
    // Where the ship is drawn in the water target (x 1000 while it waits).
    FPoint ShipPosition() const;
    float GetWaveTime() const { return time; }
    float GetPanelAlpha() const { return panelAlpha; }
    float GetShadowAlpha() const { return shadowAlpha; }
    float GetBubbleTimer() const { return bubbleTimer; }
    const std::vector<LogoBubble>& GetBubbles() const { return bubbles; }
    const std::vector<LogoWord>& GetWords() const { return words; }
    const LogoTank* GetTankLogo() const { return tankLogo.get(); }
    bool IsCollectEffectRunning() const { return collectEffect != nullptr; }
    int GetLogoSound() const { return logoSound; }  // -1 before the first start

private:
    bool IsStartMessage(const Message& message) const;
    void Start(int parameter);
    void UpdateLetters(float dt);
    void UpdateBubbles(float dt);
    void LoadWord(const rapidxml::xml_node<char>* element);
    void ReadCollectInfo(const rapidxml::xml_node<char>* element);
    void FreeTargets();
    LogoLetter::Look LetterLook() const;
    void DrawLetters(int mode) const;
    void DrawLettersTarget(const LogoWord& word) const;
    void DrawWaterTarget(const LogoWord& word) const;
    void DrawShip() const;
    void DrawShadow() const;
    void DrawCollectorsLogo();
    void RunCollectEffect();
    void DrawRevealedLogo(float r) const;
    void DrawWaterStrip(const LogoWord& word) const;

    bool hiddenObject = false;  // the game mode when loaded
    bool started = false;
    bool firstStart = true;
    int logoSound = -1;
    float shadowAlpha = 0.0f;
    float panelAlpha = 0.0f;
    IPoint shipOffset{-54, -8};
    float shipTimer = 2.0f;
    float bubbleTimer = 0.0f;
    std::vector<LogoBubble> bubbles;
    float time = 0.0f;
    Render::Texture* shadowTexture = nullptr;
    math::Vector3 shadowPos;
    EffectsContainer collectEffects;
    ParticleEffect* collectEffect = nullptr;
    Render::Texture* logoTexture = nullptr;
    IPoint logoPos;
    IRect logoRect;
    Render::Texture* shipTexture = nullptr;
    std::vector<LogoWord> words;
    std::unique_ptr<LogoTank> tankLogo;
    float clock = 100.0f;
    float pause = 0.0f;
    float timeScale = 0.0f;
    float effPause = 0.0f;
    float effScale = 0.0f;
    float effLength = 0.0f;
    float effOffset = 0.0f;
    float bandWidth = 0.0f;
    float clockScale = 0.0f;
};
