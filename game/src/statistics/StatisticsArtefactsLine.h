#pragma once

#include "core/curves/KeyFrameSpline.h"
#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "statistics/Statistics.h"

#include <rapidxml/rapidxml.hpp>

#include <string>
#include <vector>

class Message;
namespace Render {
class Texture;
}

// The artefacts row: the level's artefacts ("artefact0", "artefact1", ...
// of the statistics information) popping in with two shine sweeps; a
// pointer resting on one shows its name.
class Statistics::ArtefactsLine {
public:
    struct Artefact {
        Render::Texture* texture = nullptr;
        std::string nameTextId;
        FPoint imageSize;
        KeyFrameSpline<FPoint> position;
        KeyFrameSpline<float> scale, alpha;
        float phase1 = 0.0f, phase2 = 0.0f;
        float lastT = 0.0f;
        FPoint hoverPoint{-1.0f, -1.0f};
        float start = 0.0f, end = 0.0f;
    };

    ArtefactsLine(rapidxml::xml_node<char>* element, const Message& statisticsInformation, const FPoint& rowPosition,
                  float* offset);
    void Update(float dt);
    void Draw(float progress);
    void MouseMove(const IPoint& point, const FPoint& panelOrigin);

    const std::vector<Artefact>& GetArtefacts() const { return artefacts; }

    static constexpr int kMostArtefacts = 7;  // trunc(273 / 35)

private:
    std::vector<Artefact> artefacts;
    float lineStart = 0.0f, lineEnd = 0.0f;
    float clock = 0.0f;
    bool linePlayed = false;
};
