#pragma once

#include "core/math/FPoint.h"
#include "widgets/Panel.h"

#include <memory>
#include <string>
#include <vector>

class EffectsContainer;
class FlyText;
class TextPrinter;
namespace Render {
class Texture;
}

// The tank screen's coin counter ("money"). The player's record keeps the
// money ("Money"); the counter rolls toward it a decade at a time (10 coins
// a second while less than 10 are missing, 100 while less than 100, ...)
// with the looping "MoneyCounter" sound while the panel is shown. It also
// adds money for the screen (clamped to 0..10,000,000), keeps the flying
// amount texts of collected coins, shows the "TankCoinEnd" effect when a
// coin from the tank arrives and blinks for the tutorial.
class MoneyPanel : public Panel {
public:
    static constexpr int kShellLimit = 1000;

    explicit MoneyPanel(int id);
    ~MoneyPanel() override;

    // Children "background" and "coin" ("textureId", default
    // "MoneyPanelBackground" and "CoinWithShade"; "x", "y" from the panel's
    // position) and "money" ("textId", "x", "y": the number's label).
    void Load(const rapidxml::xml_node<char>* element) override;
    void DrawContent(const IPoint& offset, float factor) override;
    void Update(float dt) override;
    // Ignores the point: the background is not transparent under the mouse.
    bool HitTest(const IPoint& point) override;
    // Developer shortcut: with "devMode" on and M held, each notch adds (or
    // takes) 1000 coins and 10 shells.
    void MouseWheel(int steps) override;
    void AcceptMessage(const Message& message) override;
    // The roll of the counter; the screen calls it every frame, also while
    // the panel is hidden.
    void UpdateContent(float dt) override;

    // The player's "Money" += amount, clamped; the statistic "MoneyEarned"
    // and the money achievement (22) count the whole amount.
    void AddMoney(int amount);
    // The player's "Shells" += delta, clamped to 0..1000.
    void ChangeShells(int delta);
    void UpdateFlyTexts(float dt);
    void DrawFlyTexts();

    double GetShownMoney() const { return shownMoney; }
    // The looping counting sound's volume; 0 while it does not play.
    float GetCounterVolume() const { return counterVolume; }
    bool IsCounting() const { return counterSound != -1; }
    const std::vector<std::shared_ptr<FlyText>>& GetFlyTexts() const { return flyTexts; }
    // The number as drawn: the shown money truncated toward zero.
    std::string GetMoneyText() const;
    bool IsBlinking() const { return blinking; }

protected:
    void DrawBlinking(Render::Texture* picture, const FPoint& at) const;
    void StartEffect(EffectsContainer& container, const char* name, const FPoint& at);
    void StopCounterSound();

private:
    void RollCounter(double target, float dt);

    int counterSound = -1;
    float counterVolume = 0.0f;
    Render::Texture* backgroundTexture = nullptr;
    FPoint backgroundPos;
    Render::Texture* coinTexture = nullptr;
    FPoint coinPos;
    std::shared_ptr<TextPrinter> moneyText;
    std::vector<std::shared_ptr<FlyText>> flyTexts;
    std::unique_ptr<EffectsContainer> effects;
    double shownMoney = 0.0;
    float blinkTime = 0.0f;
    bool blinking = false;
};

// The counter of the hidden-object mode: the coins and the player's shells
// (child "shells": "textureId", "x", "y" and the label's child "text").
class JewelryPanel : public MoneyPanel {
public:
    explicit JewelryPanel(int id);
    ~JewelryPanel() override;

    void Load(const rapidxml::xml_node<char>* element) override;
    void DrawContent(const IPoint& offset, float factor) override;
    void AcceptMessage(const Message& message) override;
    void UpdateContent(float dt) override;

    // The player's "Shells" += amount, without limits.
    void AddShells(int amount);
    std::string GetShellText() const;
    // Where the shell picture's corner and the shells' number stand.
    FPoint GetShellPos() const { return shellPos; }
    FPoint GetShellTextPos() const;

private:
    Render::Texture* shellTexture = nullptr;
    FPoint shellPos;
    std::shared_ptr<TextPrinter> shellText;
    std::unique_ptr<EffectsContainer> shellEffects;
};
