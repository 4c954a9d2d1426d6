/*
 * Lays out and draws two overlapping piles of icons, silver then golden, with a count on the last
 * icon of each. The constructor decides how many icons stand for the real counts, places them and
 * hands each place to AddCell, which derives the icon's time window and curves from it. Draw then
 * needs only the panel's progress. Nothing moves on a clock of its own, and the one state that
 * drawing changes is the flag that keeps the row's sound to a single playing.
 */
#include "statistics/StatisticsCellsLine.h"

#include "core/Log.h"
#include "core/math/Vector3.h"
#include "core/xml/XmlReaders.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "statistics/StatisticsTiming.h"
#include "widgets/TextPrinter.h"

#include <algorithm>
#include <string>

namespace {

constexpr float kPileStep = 6.0f;
constexpr float kPileGap = 26.0f;
using StatisticsTiming::kRowLength;
constexpr float kIconLength = 0.25f;

float ImageWidth(const Render::Texture* texture)
{
    return texture ? float(texture->GetImageRect().width) : 0.0f;
}

}  // namespace

Statistics::CellsLine::CellsLine(rapidxml::xml_node<char>* element, int silverCells, int goldenCells,
                                 const FPoint& rowPosition_, float* offset)
    : rowPosition(rowPosition_)
{
    lineStart = Xml::ReadFloatOr(element, "startProgress", 0.0f) + *offset;
    lineEnd = Xml::ReadFloatOr(element, "endProgress", 0.0f) + *offset;
    Render::Texture* silver = Core::resourceManager.GetTexture("Match3StatisticsSilverCell");
    Render::Texture* golden = Core::resourceManager.GetTexture("Match3StatisticsGoldenCell");
    // Negative counts are treated as zero, which also keeps the divisions below to a positive
    // total.
    const int s = std::max(silverCells, 0), g = std::max(goldenCells, 0);
    int silverIcons = s, goldenIcons = g;
    if (s + g > kMostIcons) {
        // The cap keeps one silver icon, and one golden icon when there are any.
        silverIcons = std::max(1, s * kMostIcons / (s + g));
        // Both divisions round down: 50 silver and 30 golden cells give 22 and 13 icons, 35 in
        // all.
        goldenIcons = std::max(g > 0 ? 1 : 0, g * kMostIcons / (s + g));
    }
    const float silverWidth = ImageWidth(silver);
    const FPoint base = rowPosition + FPoint(silverWidth / 2.0f, 0.0f);
    // The index i runs on across both piles and already adds one kPileStep, which is why a step is
    // subtracted here. The first golden centre thus lies silverWidth + 26 to the right of the last
    // silver one.
    const FPoint goldenShift(silverWidth + kPileGap - kPileStep, 0.0f);
    for (int i = 0; i < silverIcons + goldenIcons; ++i) {
        const bool isGolden = i >= silverIcons;
        const FPoint place = base + FPoint(kPileStep * float(i), 0.0f) + (isGolden ? goldenShift : FPoint());
        AddCell(isGolden, place);
        cells.back().texture = isGolden ? golden : silver;
    }
    if (silverIcons > 0) {
        // This reference stays valid because no cell is added after the loop. The printed number
        // is the full count, even when the pile has been cut down to fewer icons.
        Cell& last = cells[silverIcons - 1];
        last.silverCount = std::make_shared<TextPrinter>("Match3StatisticsNCells", std::to_string(s), FPoint(1, -1));
        // The plus sign stands halfway between the last silver centre and the first golden one:
        // half of silverWidth + 26.
        if (g > 0)
            last.plus = std::make_shared<TextPrinter>("Match3StatisticsPlus", "+",
                                                      FPoint(13.0f + silverWidth / 2.0f, 0.0f));
    }
    if (goldenIcons > 0)
        cells.back().goldenCount =
            std::make_shared<TextPrinter>("Match3StatisticsNCells", std::to_string(g), FPoint(1, -1));
}

void Statistics::CellsLine::AddCell(bool golden, const FPoint& place)
{
    Cell cell;
    cell.golden = golden;
    cell.place = place;
    // The window follows the icon's x along the row.
    const float x = place.x - rowPosition.x;
    // Icons further to the right start later, and one at x = kRowLength would end exactly at
    // lineEnd. With a window of 0 to 1.25, an icon halfway along the row runs from 0.5 to 0.75.
    cell.start = lineStart + (lineEnd - lineStart - kIconLength) * x / kRowLength;
    cell.end = cell.start + kIconLength;
    cell.position.addKey(0.0f, place + FPoint(20.0f, 0.0f));
    cell.position.addKey(1.0f, place);
    cell.position.CalculateGradient(false);
    cell.scale.addKey(0.0f, 1.5f);
    cell.scale.addKey(1.0f, 1.0f);
    cell.scale.CalculateGradient(false);
    cell.alpha.addKey(0.0f, 0.0f);
    cell.alpha.addKey(1.0f, 1.0f);
    cell.alpha.CalculateGradient(false);
    cells.push_back(std::move(cell));
}

void Statistics::CellsLine::Draw(float progress)
{
    Render::RenderDeviceInterface& device = *Render::device;
    bool anyShown = false;
    // Drawing in pile order puts each later icon on top of its left neighbour, as they stand only
    // kPileStep apart.
    for (const Cell& cell : cells) {
        const float t = StatisticsTiming::WindowShare(progress, cell.start, cell.end);
        anyShown = anyShown || t > 0.0f;
        Render::PushAlpha(std::clamp(cell.alpha.getGlobalFrame(t), 0.0f, 1.0f));
        device.PushMatrix();
        const FPoint at = cell.position.getGlobalFrame(t);
        device.Translate(math::Vector3(at.x, at.y, 0.0f));
        device.ScaleUniform(cell.scale.getGlobalFrame(t));
        if (cell.texture) {
            const IRect image = cell.texture->GetImageRect();
            cell.texture->DrawF(FPoint(-image.width * 0.5f, -image.height * 0.5f));
        }
        // Drawn inside the icon's matrix and alpha, the texts slide, shrink and fade in together
        // with it.
        for (const auto& printer : {cell.silverCount, cell.goldenCount, cell.plus})
            if (printer)
                printer->Draw();
        device.PopMatrix();
        Render::PopAlpha();
    }
    if (anyShown && !linePlayed) {
        linePlayed = true;
        StatisticsTiming::PlaySample("StatLine");
    }
}
