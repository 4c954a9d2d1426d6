#pragma once

#include "core/math/FPoint.h"
#include "widgets/Panel.h"

#include <memory>
#include <string>
#include <vector>

class EffectsContainer;
class ExperienceProgressPanel;
class FlyText;
class TextPrinter;
namespace Render {
class Texture;
}

// The rank star at the end of the experience bar ("experienceStar"): the
// player's "Rank" printed on the star "ExperiencePanelStar", moved, turned
// and flashed by the bar's rank-up flight; lit while the mouse is over the
// star or the bar, swelling when an experience star arrives ("XpStarArrived"
// also starts "XpStarEnd" where the star is drawn). A click on it opens the
// experience popup through the tank screen and is not taken. It owns the
// rising "+N" texts of collected stars ("AddExperienceText"), which the tank
// screen advances and draws whatever the panel's state. Without a bar (an
// "experienceStar" before "experienceProgress" in the file) the star keeps
// its place, does not turn or flash, and the bar does not light it.
class ExperienceStarPanel : public Panel {
public:
    static constexpr float kTextRise = 50.0f;  // pixels
    static constexpr const char* kTextStyle = "XpStar_Experience";
    static constexpr const char* kTextIcon = "SpongePanelSmallXpStar";

    ExperienceStarPanel(int id, std::shared_ptr<ExperienceProgressPanel> progressPanel);
    ~ExperienceStarPanel() override;

    // The children "star" ("x", "y": the picture's corner, relative to the
    // panel) and "rank" ("textId": the number's style).
    void Load(const rapidxml::xml_node<char>* element) override;
    void DrawContent(const IPoint& offset, float factor) override;
    // Never taken: the click reaches the panels below too.
    bool MouseDown(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;
    void Update(float dt) override;
    bool HitTest(const IPoint& point) override;
    void AcceptMessage(const Message& message) override;
    // Every frame: the hover glow and its sound.
    void UpdateContent(float dt) override;
    int GetCursorState(const IPoint& point) override;

    void DrawTexts();
    void UpdateTexts(float dt);

    const std::vector<std::shared_ptr<FlyText>>& GetTexts() const { return texts; }
    bool IsHovered() const { return hover; }
    float GetHoverGlow() const { return hoverGlow; }
    float GetPulse() const { return pulse; }
    float GetPulseVelocity() const { return pulseVelocity; }
    const FPoint& GetStarPosition() const { return starPosition; }
    const EffectsContainer& GetEffects() const { return *effects; }
    // The bar's star offset; (0, 0) without a bar.
    FPoint GetStarOffset() const;

private:
    void DrawStar();

    bool hover = false;
    Render::Texture* starTexture = nullptr;  // the resource manager's
    float hoverGlow = 0.0f;
    FPoint starPosition;
    std::shared_ptr<TextPrinter> rankLabel;
    std::vector<std::shared_ptr<FlyText>> texts;  // oldest first
    float pulse = 0.0f;
    float pulseVelocity = 0.0f;
    std::unique_ptr<EffectsContainer> effects;
    std::shared_ptr<ExperienceProgressPanel> progressPanel;
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
};
