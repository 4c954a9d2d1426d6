#pragma once

#include "core/curves/TimeSpline.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <vector>

class BackgroundBasic;
class BackgroundUpgrades;
class Message;
struct IPoint;

namespace Render {
class Target;
class Texture;
}  // namespace Render

// The scenery of a tank, read from the backgrounds file named by the global
// "TankBackgrounds" under the element named after the background: the
// "DefaultBackground" layer drawn behind everything, the upgrades that are
// not in front, the "DefaultForeground" layer, then the front upgrades. A
// default sprite that carries the name of a bought upgrade (or of "Palisade"
// while its upgrade is previewed) is neither drawn, updated nor hit.
// A background without sprites draws its preview picture over the screen.
class TankBackground {
public:
    using Upgrades = std::vector<std::shared_ptr<BackgroundUpgrades>>;

    // A file that cannot be read or has no element for the name is logged;
    // the background then has no sprites. A background used for a purchase
    // animation gets a screen-sized render target (never as a screensaver or
    // with "match3_only").
    explicit TankBackground(const std::string& name, bool withRenderTarget = false);
    ~TankBackground();
    TankBackground(const TankBackground&) = delete;
    TankBackground& operator=(const TankBackground&) = delete;

    const std::string& GetName() const { return name; }
    void Draw();
    // Steps above 0.05 s are taken as 0.05 s.
    void Update(float dt);
    // "UpgradeAppear", "UpgradeDisappear" and "UpgradeBought" for this
    // background, the upgrade named by the variable "UpgradeName".
    void AcceptMessage(const Message& message);
    bool MouseDown(const IPoint& point);
    void MouseUp(const IPoint& point);
    void MouseMove(const IPoint& point);
    void MouseWheel(int steps);
    bool HitTest(const IPoint& point);
    int GetCursorKind(const IPoint& point);

    // The preview picture over the screen, fading out as k goes to 1.
    void DrawScreenOverlay(float k);
    // The purchase effects at progress t (0 to 1): the picture zooms into
    // its centre over the last 30% while the render target shows through
    // the "BackgroundBuyTank" mask (DrawTransition), or over the last 20%
    // through "BackgroundPreviewBackground" (DrawTransitionMultitextured).
    void DrawTransition(float t);
    void DrawTransitionMultitextured(float t);
    static float TransitionMargin(float t);
    static float MultitexturedMargin(float t);
    float TransitionScale(float t) const { return scaleCurve.GetValue(t); }
    void SetTransitionPicture(Render::Texture* picture) { transitionPicture = picture; }
    Render::Target* GetRenderTarget() const { return renderTarget; }
    void StartGlow();
    bool IsGlowing() const { return glowOn; }

    // A level's backdrop: its upgrades are replaced by static ones that draw
    // whoever owns them.
    void ClearUpgrades();
    void AddUpgrade(const std::string& upgradeName);
    const Upgrades& GetUpgrades() const { return upgrades; }
    std::vector<std::string> GetUpgradeNames() const;
    const std::vector<std::string>& GetHiddenSprites() const { return hiddenSprites; }
    std::size_t GetSpriteCount() const;

private:
    using Element = rapidxml::xml_node<char>;

    void Load();
    const Element* Root() const { return document.first_node(); }
    void UnhideSprite(const std::string& spriteName);
    void AcceptUpgradeMessage(const Message& message, const std::string& upgradeName);
    void DrawUpgrades(bool front);
    void DrawGlow();
    void DrawPreview();

    std::string name;
    std::string descriptionFile;
    std::unique_ptr<char[]> fileBytes;  // the parsed file, kept for the upgrades built later
    rapidxml::xml_document<char> document;
    std::shared_ptr<BackgroundBasic> backgroundLayer;
    std::shared_ptr<BackgroundBasic> foregroundLayer;
    Upgrades upgrades;
    Render::Texture* transitionPicture = nullptr;
    Render::Target* renderTarget = nullptr;
    math::TimeSpline scaleCurve;
    float glowPhase = 0.0f;
    bool glowOn = false;
    bool reloadArmed = true;
    std::vector<std::string> hiddenSprites;
};
