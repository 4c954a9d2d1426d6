#include "statistics/Statistics.h"

#include "core/math/Vector3.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "statistics/CoinFlight.h"
#include "statistics/CoinMoneyEffect.h"
#include "statistics/LevelCompleteEffect.h"
#include "statistics/StatisticsArtefactsLine.h"
#include "statistics/StatisticsCellsLine.h"
#include "statistics/StatisticsJewelsLine.h"
#include "statistics/StatisticsLetter.h"
#include "statistics/StatisticsStripe.h"
#include "statistics/StatisticsTiming.h"
#include "statistics/StatisticsTotalMoney.h"
#include "widgets/UsualButton.h"

#include <algorithm>

namespace {

// Rows of the background picture kept at their size at its bottom and top.
constexpr float kBottomBand = 149.0f;
constexpr float kTopBand = 102.0f;
// Half the width by which the body is narrower when the frame starts opening.
constexpr float kFrameOpening = 165.0f;

enum FramePiece { kLU, kLD, kRU, kRD, kDown, kUp, kLeft, kRight };

IPoint ImageSize(const Render::Texture* texture)
{
    return texture ? IPoint(texture->GetImageRect().width, texture->GetImageRect().height) : IPoint(0, 0);
}

void DrawPicture(Render::Texture* texture, float x, float y)
{
    if (texture)
        texture->DrawF(FPoint(x, y));
}

// The picture repeated over the rectangle along its length.
void DrawTiled(Render::Texture* texture, float x, float y, float width, float height)
{
    const IPoint size = ImageSize(texture);
    if (!texture || size.x <= 0 || size.y <= 0 || width <= 0.0f || height <= 0.0f)
        return;
    texture->DrawTiledF(FPoint(x, y), width / float(size.x), height / float(size.y));
}

}  // namespace

float Statistics::PanelScale() const
{
    return totalMoneyEffect->PanelScale(progress) * closeScale.getGlobalFrame(std::clamp(closeProgress, 0.0f, 1.0f));
}

void Statistics::DrawBody(float left, float right) const
{
    if (!backgroundTexture)
        return;
    const float width = BackgroundWidth();
    const float textureHeight = float(std::max(ImageSize(backgroundTexture).y, 1));
    const float x = left * width, w = (right - left) * width;
    backgroundTexture->Bind(0, 0);
    const float bottomV = kBottomBand / textureHeight, topV = 1.0f - kTopBand / textureHeight;
    Render::DrawRectFUV(x, 0.0f, w, kBottomBand, FRect(0.0f, 1.0f, 0.0f, bottomV));
    Render::DrawRectFUV(x, kBottomBand, w, height - kBottomBand - kTopBand, FRect(0.0f, 1.0f, bottomV, topV));
    Render::DrawRectFUV(x, height - kTopBand, w, kTopBand, FRect(0.0f, 1.0f, topV, 1.0f));
}

void Statistics::DrawRowBands(float left, float right) const
{
    const IPoint small = ImageSize(stripeSmallTexture);
    const std::size_t rows = GetRowStripes().size();
    if (stripeSmallTexture)
        for (std::size_t k = 0; k < rows; k += 2) {
            stripeSmallTexture->Bind(0, 0);
            Render::DrawRectF(left * small.x, height - kTopBand - float(k + 1) * small.y + 1.0f,
                              (right - left) * small.x, float(small.y));
        }
    if (rows % 2 == 0 && stripeBigTexture)
        DrawPicture(stripeBigTexture, 0.0f, kBottomBand - ImageSize(stripeBigTexture).y + 1.0f);
}

void Statistics::DrawFrame(float left, float right) const
{
    const float width = BackgroundWidth();
    const float l = left * width - 8.0f, r = right * width - 26.0f;
    DrawPicture(frameTextures[kLU], l, height - 30.0f);
    DrawPicture(frameTextures[kLD], l, -40.0f);
    DrawPicture(frameTextures[kRU], r, height - 30.0f);
    DrawPicture(frameTextures[kRD], r, -40.0f);
    const IPoint lu = ImageSize(frameTextures[kLU]), ld = ImageSize(frameTextures[kLD]);
    const IPoint ru = ImageSize(frameTextures[kRU]);
    const IPoint up = ImageSize(frameTextures[kUp]), down = ImageSize(frameTextures[kDown]);
    const IPoint leftEdge = ImageSize(frameTextures[kLeft]), rightEdge = ImageSize(frameTextures[kRight]);
    // The edges run between the corners; the side bars keep to the outer
    // sides of their corners, so the frame is as wide on both sides.
    DrawTiled(frameTextures[kUp], l + lu.x, height - 30.0f, r - l - lu.x, float(up.y));
    DrawTiled(frameTextures[kDown], l + ld.x, -40.0f, r - l - ld.x, float(down.y));
    const float sideBottom = -40.0f + ld.y, sideLength = height - 30.0f - sideBottom;
    DrawTiled(frameTextures[kLeft], l, sideBottom, float(leftEdge.x), sideLength);
    DrawTiled(frameTextures[kRight], r + ru.x - rightEdge.x, sideBottom, float(rightEdge.x), sideLength);
}

void Statistics::DrawRows()
{
    for (const auto& stripe : stripes)
        stripe->Draw();
    if (cellsLine)
        cellsLine->Draw(progress);
    for (const auto* line : {&diamondsLine, &goldLine})
        if (*line)
            (*line)->Draw(progress);
    if (artefactsLine)
        artefactsLine->Draw(progress);
    for (const auto* bonus : {&timeBonusStripe, &silverBonusStripe, &goldBonusStripe, &levelBonusStripe})
        if (*bonus)
            (*bonus)->Draw();
    if (bonusCounter)
        bonusCounter->Draw(progress);
    const float t = StatisticsTiming::WindowShare(progress, totalStartProgress, totalEndProgress);
    for (const auto& letter : totalLetters)
        letter->Draw(false, t);
}

void Statistics::Draw()
{
    Render::RenderDeviceInterface& device = *Render::device;
    Render::PushAlpha(std::clamp(1.0f - closeProgress, 0.0f, 1.0f));
    Render::PushAlpha(titleEffect->GetScreenAlpha());
    const FPoint half(BackgroundWidth() / 2.0f, height / 2.0f);
    const float scale = PanelScale();
    device.PushMatrix();
    device.Translate(math::Vector3(position.x + half.x, position.y + half.y, 0.0f));
    device.ScaleUniform(scale);
    device.Translate(math::Vector3(-half.x, -half.y, 0.0f));
    const float f = StatisticsTiming::WindowShare(progress, frameStartProgress, frameEndProgress);
    const float opening = kFrameOpening / BackgroundWidth() * (1.0f - f);
    const float left = opening, right = 1.0f - opening;
    DrawBody(left, right);
    DrawRowBands(left, right);
    DrawRows();
    buttonOk->SetOffset(FPoint(0.0f, position.y - 40.0f));
    buttonReplay->SetOffset(FPoint(0.0f, position.y - 40.0f));
    DrawFrame(left, right);
    device.PopMatrix();
    Render::PopAlpha();
    // The title and the total stand in screen coordinates, scaled with the panel.
    device.PushMatrix();
    device.Translate(math::Vector3(position.x + half.x, position.y + half.y, 0.0f));
    device.ScaleUniform(scale);
    device.Translate(math::Vector3(-position.x - half.x, -position.y - half.y, 0.0f));
    titleEffect->Draw();
    totalMoneyEffect->Draw(progress);
    device.PopMatrix();
    for (const auto* flight : {&silverCoinFlight, &goldCoinFlight})
        if (*flight)
            (*flight)->Draw();
    Render::PushAlpha(std::clamp(buttonsTime * 3.1415927f, 0.0f, 1.0f));
    buttonOk->Draw();
    buttonReplay->Draw();
    Render::PopAlpha();
    Render::PopAlpha();
}
