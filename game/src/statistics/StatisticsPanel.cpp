/*
 * Draws a statistics panel in layers and lays out its total caption. Opening turns the frame's
 * progress into a left and a right share of the width, and the body, the row bands and the frame
 * take these same shares so that they widen together. Coordinates are relative to the panel with y
 * growing upward from its bottom edge. Textures are looked up once in the constructor; one that is
 * null is not drawn, and its size counts as zero or is replaced by a fallback. The caption letters
 * are placed on the slot that TotalSlot reports.
 */
#include "statistics/StatisticsPanel.h"

#include "core/math/Vector3.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "statistics/StatisticsLetter.h"
#include "widgets/TextPrinter.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int kPanelWrapAddressing = 0;
// Rows of the background picture kept at their size at its bottom and top.
constexpr float kPanelBottomBand = 149.0f;
constexpr float kPanelTopBand = 102.0f;
// Heights of a row's band and of the band under the total without their pictures.
constexpr float kPanelRowSlot = 51.0f;
constexpr float kPanelTotalSlot = 60.0f;
// Half the width by which the body is narrower when the frame starts opening.
constexpr float kPanelFrameOpening = 165.0f;
const char* const kPanelTotalCaptionId = "Match3StatisticsTotalMoney";

// The order matches frameNames in the constructor, and the four edges must stay together at the
// end because the constructor loops from kDown to kRight.
enum PanelFramePiece { kLU, kLD, kRU, kRD, kDown, kUp, kLeft, kRight };

IPoint PanelImageSize(const Render::Texture* texture)
{
    // A missing picture has size 0, which the slot methods test for and which lets the frame's
    // edges run on into a missing corner.
    return texture ? IPoint(texture->GetImageRect().width, texture->GetImageRect().height) : IPoint(0, 0);
}

void DrawPanelPicture(Render::Texture* texture, float x, float y)
{
    if (texture)
        texture->DrawF(FPoint(x, y));
}

// The picture repeated over the rectangle along its length.
void DrawPanelTiled(Render::Texture* texture, float x, float y, float width, float height)
{
    const IPoint size = PanelImageSize(texture);
    // Prevents a division by zero, and skips an edge whose length is not positive because the
    // corners leave no room for it.
    if (!texture || size.x <= 0 || size.y <= 0 || width <= 0.0f || height <= 0.0f)
        return;
    // The call takes repeat counts, not pixels: 502 pixels of a picture 64 wide give about 7.84
    // repeats, so the last one is cut.
    texture->DrawTiledF(FPoint(x, y), width / float(size.x), height / float(size.y));
}

}  // namespace

StatisticsPanel::StatisticsPanel()
{
    backgroundTexture = Core::resourceManager.GetTexture("Match3StatisticsBackground");
    const char* frameNames[8] = {"LU", "LD", "RU", "RD", "Down", "Up", "Left", "Right"};
    for (int i = 0; i < 8; ++i)
        frameTextures[i] = Core::resourceManager.GetTexture(std::string("Match3StatisticsBigFrame") + frameNames[i]);
    // The four edges are tiled between the corners.
    for (int i = kDown; i <= kRight; ++i)
        if (frameTextures[i])
            frameTextures[i]->SetAddressMode(kPanelWrapAddressing);
    stripeSmallTexture = Core::resourceManager.GetTexture("Match3StatisticsStripeSmall");
    stripeBigTexture = Core::resourceManager.GetTexture("Match3StatisticsStripeBigInsideBig");
}

float StatisticsPanel::BackgroundWidth() const
{
    // The fallback keeps the width above zero, which Opening relies on when dividing by it.
    return backgroundTexture && backgroundTexture->GetImageRect().width > 0
               ? float(backgroundTexture->GetImageRect().width)
               : 550.0f;
}

void StatisticsPanel::Opening(float f, float& left, float& right) const
{
    // At a width of 550, f = 0 gives 165 / 550 = 0.3, so the body spans 0.3 to 0.7; f = 0.5 gives
    // 0.15 to 0.85, and f = 1 the full width.
    const float opening = kPanelFrameOpening / BackgroundWidth() * (1.0f - f);
    left = opening;
    right = 1.0f - opening;
}

void StatisticsPanel::DrawBody(float left, float right, float height) const
{
    if (!backgroundTexture)
        return;
    const float width = BackgroundWidth();
    // At least 1, because the band heights are divided by it below.
    const float textureHeight = float(std::max(PanelImageSize(backgroundTexture).y, 1));
    const float x = left * width, w = (right - left) * width;
    backgroundTexture->Bind(0, 0);
    // Only the middle slice stretches with the height; the bottom and top slices keep their pixel
    // heights so their artwork is not distorted. A panel 400 high leaves 400 - 149 - 102 = 149 for
    // the middle, and a height under 251 would make it negative. Horizontally the whole picture is
    // squeezed into w, not cropped.
    const float bottomV = kPanelBottomBand / textureHeight, topV = 1.0f - kPanelTopBand / textureHeight;
    Render::DrawRectFUV(x, 0.0f, w, kPanelBottomBand, FRect(0.0f, 1.0f, 0.0f, bottomV));
    Render::DrawRectFUV(x, kPanelBottomBand, w, height - kPanelBottomBand - kPanelTopBand,
                        FRect(0.0f, 1.0f, bottomV, topV));
    Render::DrawRectFUV(x, height - kPanelTopBand, w, kPanelTopBand, FRect(0.0f, 1.0f, topV, 1.0f));
}

// The bands stand centred on the panel and open with it.
void StatisticsPanel::DrawRowBands(float left, float right, float height, std::size_t rows) const
{
    if (stripeSmallTexture)
        for (std::size_t k = 0; k < rows; k += 2) {
            // Even rows carry a band, counted from 0 at the top. The slot is for the open panel,
            // so its width is scaled here and the band centred again on the slot's middle.
            const FRect slot = RowSlot(k, height);
            const float width = (right - left) * (slot.xEnd - slot.xStart);
            stripeSmallTexture->Bind(0, 0);
            Render::DrawRectF((slot.xStart + slot.xEnd - width) / 2.0f, slot.yStart, width, slot.yEnd - slot.yStart);
        }
    // With an even count the last row has no band, so the alternation goes on with the big band
    // under the total; with an odd count the last row already has one.
    if (rows % 2 == 0 && stripeBigTexture) {
        const FRect slot = TotalSlot();
        DrawPanelPicture(stripeBigTexture, slot.xStart, slot.yStart);
    }
}

FRect StatisticsPanel::RowSlot(std::size_t k, float height) const
{
    const IPoint size = PanelImageSize(stripeSmallTexture);
    const float bandHeight = size.y > 0 ? float(size.y) : kPanelRowSlot;
    const float x = (BackgroundWidth() - float(size.x)) / 2.0f;
    // Slots stack downward from the top band. With a height of 500 and bands of 51, row 0 spans
    // 500 - 102 - 51 + 1 = 348 to 399, reaching one pixel into the top band. Without a picture the
    // slot has no width, but its middle is still the panel's middle.
    const float y = height - kPanelTopBand - float(k + 1) * bandHeight + 1.0f;
    return FRect(x, x + float(size.x), y, y + bandHeight);
}

FRect StatisticsPanel::TotalSlot() const
{
    const IPoint size = PanelImageSize(stripeBigTexture);
    const float bandHeight = size.y > 0 ? float(size.y) : kPanelTotalSlot;
    const float x = (BackgroundWidth() - float(size.x)) / 2.0f;
    // The slot's upper edge lies one pixel above the bottom band: a band of 60 spans 90 to 150.
    const float y = kPanelBottomBand - bandHeight + 1.0f;
    return FRect(x, x + float(size.x), y, y + bandHeight);
}

void StatisticsPanel::DrawFrame(float left, float right, float upperY, float lowerY) const
{
    const float width = BackgroundWidth();
    // The corners are placed by their left edges, so the two offsets differ. With the panel open
    // at a width of 550, l is -8 and r is 524.
    const float l = left * width - 8.0f, r = right * width - 26.0f;
    DrawPanelPicture(frameTextures[kLU], l, upperY);
    DrawPanelPicture(frameTextures[kLD], l, lowerY);
    DrawPanelPicture(frameTextures[kRU], r, upperY);
    DrawPanelPicture(frameTextures[kRD], r, lowerY);
    const IPoint lu = PanelImageSize(frameTextures[kLU]), ld = PanelImageSize(frameTextures[kLD]);
    const IPoint ru = PanelImageSize(frameTextures[kRU]);
    const IPoint up = PanelImageSize(frameTextures[kUp]), down = PanelImageSize(frameTextures[kDown]);
    const IPoint leftEdge = PanelImageSize(frameTextures[kLeft]), rightEdge = PanelImageSize(frameTextures[kRight]);
    // The edges run between the corners; the side bars keep to the outer
    // sides of their corners, so the frame is as wide on both sides.
    DrawPanelTiled(frameTextures[kUp], l + lu.x, upperY, r - l - lu.x, float(up.y));
    DrawPanelTiled(frameTextures[kDown], l + ld.x, lowerY, r - l - ld.x, float(down.y));
    // The side bars fill the gap from the top of the lower left corner to the foot of the upper
    // corners.
    const float sideBottom = lowerY + ld.y, sideLength = upperY - sideBottom;
    DrawPanelTiled(frameTextures[kLeft], l, sideBottom, float(leftEdge.x), sideLength);
    // Aligned to the right side of the corner picture: with a corner 34 wide and a bar 10 wide it
    // starts at r + 24.
    DrawPanelTiled(frameTextures[kRight], r + ru.x - rightEdge.x, sideBottom, float(rightEdge.x), sideLength);
}

KeyFrameSpline<float> StatisticsCloseScale()
{
    // The panel swells slightly to 1.01 at 0.3 of the closing, then shrinks to 0.8.
    KeyFrameSpline<float> scale;
    scale.addKey(0.0f, 1.0f);
    scale.addKey(0.3f, 1.01f);
    scale.addKey(1.0f, 0.8f);
    scale.CalculateGradient(false);
    return scale;
}

std::vector<std::shared_ptr<Statistics::Letter>> StatisticsTotalCaption(float length, const FPoint& centre)
{
    std::vector<std::shared_ptr<Statistics::Letter>> letters;
    const std::string caption = Core::resourceManager.GetText(kPanelTotalCaptionId)->GetPlainText();
    // The full line is laid out only to learn its width and vertical offsets; the letters get
    // printers of their own.
    const TextPrinter line(kPanelTotalCaptionId, caption, FPoint());
    const float width = float(line.GetTextWidth());
    // A printer draws the middle of its line this far above its anchor.
    const float anchorY = centre.y - (std::floor(line.GetVerticalOffset()) + line.GetAlignmentOffset().y);
    std::string before;
    for (const std::string& character : SplitCharacters(caption)) {
        const float w0 = StyleTextWidth(kPanelTotalCaptionId, before);
        const float w1 = StyleTextWidth(kPanelTotalCaptionId, before + character);
        before += character;
        const float c = (w0 + w1) / 2.0f - width / 2.0f;
        const float delay = width > 0.0f ? (width / 2.0f - std::fabs(c)) * (length - 0.5f) / (width / 2.0f) : 0.0f;
        const float start = length > 0.0f ? std::clamp(delay / length, 0.0f, 1.0f) : 0.0f;
        const float end = length > 0.0f ? std::clamp((delay + 0.5f) / length, 0.0f, 1.0f) : 1.0f;
        // Make expects the glyph's left edge, so half its width is taken off its middle.
        letters.push_back(Statistics::Letter::Make(kPanelTotalCaptionId, character,
                                                   FPoint(centre.x + c - (w1 - w0) / 2.0f, anchorY), start, end, 1.2f));
    }
    return letters;
}

FPoint TotalCaptionCentre(const StatisticsPanel& panel)
{
    const FRect slot = panel.TotalSlot();
    return FPoint(panel.BackgroundWidth() / 2.0f, (slot.yStart + slot.yEnd) / 2.0f);
}

// A local point p lands at centre + scale * (origin + p - centre), so the centre itself stays put.
// With centre x 100, origin x 20 and scale 0.8, local x 0 lands at 36. The matrix is left pushed,
// and the caller must pop it after drawing.
void PushStatisticsScale(const FPoint& centre, float scale, const FPoint& origin)
{
    Render::RenderDeviceInterface& device = *Render::device;
    device.PushMatrix();
    device.Translate(math::Vector3(centre.x, centre.y, 0.0f));
    device.ScaleUniform(scale);
    device.Translate(math::Vector3(origin.x - centre.x, origin.y - centre.y, 0.0f));
}
