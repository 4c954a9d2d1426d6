#pragma once

#include "core/curves/KeyFrameSpline.h"
#include "core/math/FPoint.h"
#include "statistics/Statistics.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <vector>

class TextPrinter;
namespace Render {
class Texture;
}

// The cells row: a pile of silver cell icons, then a pile of golden ones,
// each icon flying in from the right in its own window; the last icon of
// each pile carries its count.
class Statistics::CellsLine {
public:
    struct Cell {
        std::shared_ptr<TextPrinter> silverCount, goldenCount, plus;
        Render::Texture* texture = nullptr;
        bool golden = false;
        FPoint place;
        KeyFrameSpline<FPoint> position;
        KeyFrameSpline<float> scale, alpha;
        float start = 0.0f, end = 0.0f;
    };

    CellsLine(rapidxml::xml_node<char>* element, int silverCells, int goldenCells, const FPoint& rowPosition,
              float* offset);
    void Draw(float progress);

    const std::vector<Cell>& GetCells() const { return cells; }

    // The piles are capped at this many icons in all.
    static constexpr int kMostIcons = 36;

private:
    void AddCell(bool golden, const FPoint& place);

    std::vector<Cell> cells;
    float lineStart = 0.0f, lineEnd = 0.0f;
    FPoint rowPosition;
    bool linePlayed = false;
};
