#pragma once

#include "core/math/FPoint.h"
#include "core/math/IRect.h"
#include "match3fx/EffectBase.h"
#include "match3fx/Match3MoneyParticleManager.h"
#include "render/text/Font.h"

#include <memory>
#include <string>

class Match3MoneyPanel;
namespace Render {
class Texture;
}

// A board effect that owes an amount to the match-3 money panel and pays it
// exactly once: when IsMoneyDue first holds in an update, or at once on
// "GiveMoney" (the level is won; the message is never consumed, so every
// such effect pays). An amount of 0 never calls the panel; an effect
// deleted before paying pays nothing.
class BaseMoneyGivingEffect : public EffectBase {
public:
    BaseMoneyGivingEffect(int amount, std::shared_ptr<Match3MoneyPanel> moneyPanel);
    ~BaseMoneyGivingEffect() override;

    void Update(float dt) override;
    bool UsesLayeredDraw() override { return true; }
    bool AcceptMessage(const Message& message) override;
    virtual bool IsMoneyDue() = 0;

    int GetAmountOwed() const { return amount; }

private:
    void Pay();

    int amount;
    std::shared_ptr<Match3MoneyPanel> moneyPanel;
};

// Treasure flying from its cell to the money panel (the pieces live in the
// manager base); it pays when the first piece lands. At construction it
// adds its caption to the layers: the amount rising over the cell (layer 3)
// or, for an artefact, a coin badge with the artefact's price (layer 4),
// both after the settings' "pause". The flying pieces are drawn by the
// layer pass, the landed ones by the second pass (between the money panel's
// passes). settings: "NuggetsFlight", "DiamondsFlight" or "ArtefactFlight"
// of "Match3Description.xml", with "particlesTailName" and "pause".
class NuggetsFlight : public BaseMoneyGivingEffect, public Match3MoneyParticleManager {
public:
    // An artefact: pays its price; its name is spelt out where it lands,
    // with soundName.
    NuggetsFlight(std::shared_ptr<Match3MoneyPanel> moneyPanel, const FPoint& anchor, const FPoint& target,
                  const Match3FlightArtefact& artefact, const rapidxml::xml_node<char>* settings,
                  const std::string& pieceName, Match3EffectLayers& effectLayers, const std::string& soundName);
    // Gold or diamonds worth amount.
    NuggetsFlight(std::shared_ptr<Match3MoneyPanel> moneyPanel, const FPoint& anchor, const FPoint& target,
                  int amount, const rapidxml::xml_node<char>* settings, const std::string& pieceName,
                  Match3EffectLayers& effectLayers);
    ~NuggetsFlight() override;

    void Update(float dt) override;
    // A piece has landed, or the flight has no piece at all (it pays at once
    // rather than losing its amount).
    bool IsMoneyDue() override;
    bool IsFinished() override;
    void Draw() override {}
    void DrawLayered() override;
    void DrawSecondPass() override;
};

// A coin-and-amount badge popping up over a cell after a pause: it swells
// from half to three times its size, rises by 50 px and fades within one
// second.
class ShowPlashka : public EffectBase {
public:
    ShowPlashka(const FPoint& position, int amount, float pause);

    void Update(float dt) override;
    bool IsFinished() override { return done; }
    void Draw() override;

    float GetT() const { return t; }
    // The scale and opacity at badge time t (0..1).
    static float ScaleAt(float t);
    static float AlphaAt(float t);

private:
    void DrawBadge();

    FPoint position;
    Render::Texture* coin = nullptr;  // owned by the resource manager
    std::string amountText;
    int badgeWidth = 0;
    IRect coinRect;
    Render::FontRef font;
    bool done = false;
    float t;
};
