#pragma once

#include "core/curves/KeyFrameSpline.h"
#include "core/math/FPoint.h"
#include "core/math/FRect.h"

#include <array>
#include <memory>
#include <vector>

#include "statistics/Statistics.h"

namespace Render {
class Texture;
}

// The body and frame of a statistics panel, shared by the match-3 and the
// hidden-object screens: the background picture stretched to the panel's
// height, opening from the middle with the frame's progress, the row bands
// and the corner pieces with their tiled edges. Drawn panel-relative.
class StatisticsPanel {
public:
    StatisticsPanel();

    float BackgroundWidth() const;
    // The body's left and right edge (shares of its width) at the share f
    // of the frame's window.
    void Opening(float f, float& left, float& right) const;
    void DrawBody(float left, float right, float height) const;
    // The alternating small bands behind the rows, and the big band when
    // the count of rows is even.
    void DrawRowBands(float left, float right, float height, std::size_t rows) const;
    // The slot of row k (0 at the top) of a panel of that height, opened
    // fully: the place of its band, whether drawn or not. The rows are
    // centred on their slots.
    FRect RowSlot(std::size_t k, float height) const;
    // The place of the big band under the total, drawn or not; the total
    // caption is centred on it.
    FRect TotalSlot() const;
    // upperY, lowerY: the panel-relative y of the upper and lower corners.
    void DrawFrame(float left, float right, float upperY, float lowerY) const;

private:
    Render::Texture* backgroundTexture = nullptr;
    Render::Texture* stripeSmallTexture = nullptr;
    Render::Texture* stripeBigTexture = nullptr;
    std::array<Render::Texture*, 8> frameTextures{};
};

// The size curve of a closing panel over its closing progress (0..1).
KeyFrameSpline<float> StatisticsCloseScale();

// The letters of the total caption ("Match3StatisticsTotalMoney") centred
// on the point (panel-relative; the middle of its line): the outer letters
// start first, the middle ones last, each taking 0.5 of the caption's window
// of the given length.
std::vector<std::shared_ptr<Statistics::Letter>> StatisticsTotalCaption(float length, const FPoint& centre);
// Where the total caption is centred: the middle of the panel's band under the total.
FPoint TotalCaptionCentre(const StatisticsPanel& panel);

// Pushes a transform that scales about centre by scale, drawing in the frame
// whose origin is origin.
void PushStatisticsScale(const FPoint& centre, float scale, const FPoint& origin);
