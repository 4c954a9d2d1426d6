#pragma once

#include "core/math/FPoint.h"

#include <memory>
#include <string>
#include <vector>

class Match3EffectLayers;
class Match3MoneyTextureParticle;
namespace rapidxml {
template <class Ch>
class xml_node;
}

// A treasure freed on the match-3 board, as the flight needs it: the text id
// of its name, its picture's texture id and its price in coins.
struct Match3FlightArtefact {
    std::string nameTextId;
    std::string textureId;
    int price = 0;
};

// The pieces of one cell's treasure flying to the money panel. Each child
// of the description named childName ("x", "y" offset from the anchor,
// "textureId", "valuable") becomes a piece bursting out on its own side of
// the cell and landing up to 120 px beside the target; an artefact rises,
// pulses and swings to the panel on a wavy path, spelling out its name
// (a FieldTextAnimation in effect layer 5) when it lands. The money flight
// effect derives it.
class Match3MoneyParticleManager {
public:
    // artefact and effectLayers may be null; soundName plays when the
    // artefact's name appears.
    Match3MoneyParticleManager(const FPoint& anchor, const FPoint& target,
                               const rapidxml::xml_node<char>* description, const std::string& childName,
                               const std::string& tailEffectName, const Match3FlightArtefact* artefact,
                               Match3EffectLayers* effectLayers, const std::string& soundName);
    Match3MoneyParticleManager(const Match3MoneyParticleManager&) = delete;
    Match3MoneyParticleManager& operator=(const Match3MoneyParticleManager&) = delete;

    // Each piece moves; a finished piece is dropped at once.
    virtual void Update(float dt);
    // No piece left.
    virtual bool IsFinished();
    // A piece has landed or is gone.
    virtual bool HasStartedArriving();

    // Pieces still flying, then pieces that have landed, in list order.
    void DrawFirstPhase();
    void DrawSecondPhase();

    const std::vector<std::shared_ptr<Match3MoneyTextureParticle>>& GetPieces() const { return particles; }

protected:
    ~Match3MoneyParticleManager();

private:
    void BuildFlight(const IPoint& offset, const FPoint& anchor, const FPoint& target);
    void BuildArtefact(const FPoint& anchor, const FPoint& target, const rapidxml::xml_node<char>* description,
                       const std::string& tailEffectName, const Match3FlightArtefact& artefact,
                       Match3EffectLayers* effectLayers, const std::string& soundName);

    std::vector<std::shared_ptr<Match3MoneyTextureParticle>> particles;
    int initialCount = 0;
};

// a + (r1 (b.x - a.x), r2 (b.y - a.y)), r2 drawn before r1.
FPoint RandomPointBetween(const FPoint& a, const FPoint& b);
