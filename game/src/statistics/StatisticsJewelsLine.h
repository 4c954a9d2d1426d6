#pragma once

#include "core/curves/KeyFrameSpline.h"
#include "core/math/FPoint.h"
#include "statistics/Statistics.h"
#include "widgets/PeriodicEvent.h"

#include <rapidxml/rapidxml.hpp>

#include <string>
#include <vector>

namespace Render {
class Texture;
}

// The diamonds or gold row: groups of pieces, as many as the row's share of
// the level's money, popping in one after another and sparkling now and then.
class Statistics::JewelsLine {
public:
    struct Piece {
        Render::Texture* texture = nullptr;
        Render::Texture* glowTexture = nullptr;
        FPoint offset;  // of the piece kind
        float sparkleClock = 100.0f;
        float sparklePeriod = 1.0f;
        PeriodicEvent sparkle{0.0f, 12.0f, 1.0f};
        KeyFrameSpline<FPoint> position;
        KeyFrameSpline<float> scale, alpha, glow;
        float start = 0.0f, end = 0.0f;
    };

    // ratio: the row's money share divided by the largest share.
    JewelsLine(rapidxml::xml_node<char>* root, const char* lineName, const char* flightName, const char* doubleName,
               const char* singleName, float ratio, const FPoint& rowPosition, float* offset);
    void UpdateSparkles(float dt);
    void Draw(float progress);

    const std::vector<Piece>& GetDoublePieces() const { return doublePieces; }
    const std::vector<Piece>& GetSinglePieces() const { return singlePieces; }

private:
    struct Kind {
        Render::Texture* texture = nullptr;
        Render::Texture* glowTexture = nullptr;
        FPoint offset;
    };
    Piece MakePiece(const Kind& kind, const FPoint& place, float x0, float along) const;
    void DrawPiece(const Piece& piece, float progress);

    std::vector<Piece> doublePieces, singlePieces;
    float lineStart = 0.0f, lineEnd = 0.0f;
    float rowLength = 0.0f;
    bool linePlayed = false;
};
