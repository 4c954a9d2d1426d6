/*
 * Shows one sketch large over a darkened area and slides to its neighbours. SetSlide takes the
 * sketch and its half sizes from a gallery item; SlideFromRight and SlideFromLeft swap in another
 * one and need those half sizes, so SetSlide comes first. Update advances the alpha, scale and
 * position tweens and openProgress, from which VisibleWidth works out how wide a strip to show.
 * Draw paints the darkening, then the still or the sliding picture; the panel and buttons are
 * drawn separately by DrawControls, with the same alpha.
 */
#include "extras/ConceptArtWidget.h"

#include "core/math/Color.h"
#include "core/math/FRect.h"
#include "core/math/Vector3.h"
#include "core/xml/XmlReaders.h"
#include "gui/WidgetTextures.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kConceptArtViewerSeconds = 0.5f;
constexpr float kConceptArtRevealSpeed = 1.4f;  // the reveal ends at open progress 1 / 1.4
constexpr float kConceptArtDarkening = 192.0f;  // alpha byte of the darkening at alpha 1

// Fast at first, then slowing: 0.5 gives 0.75.
float ConceptArtEaseOutQuad(float t) { return -t * (t - 2.0f); }

const Xml::TiXmlElement* ConceptArtViewerChild(const Xml::TiXmlElement* element, const char* name)
{
    return element ? element->FirstChildElement(name) : nullptr;
}

// A plain cast rounds toward zero, so -0.5 would become 0 instead of -1 and a picture crossing the
// left edge would stall for a pixel.
int ConceptArtFloor(float value) { return int(std::floor(value)); }

// The part of the picture that falls into the window, drawn with the texture
// coordinates of that part within the picture's rectangle.
void DrawConceptArtClipped(Render::Texture* texture, const IRect& rect, const IRect& window)
{
    if (!texture || rect.width <= 0 || rect.height <= 0)
        return;
    const IRect part = rect.ClippedBy(window);
    if (part.width <= 0 || part.height <= 0)
        return;
    const float width = float(rect.width), height = float(rect.height);
    // Edges of the visible part as fractions of the whole: a picture 200 wide at x 0, seen through
    // a window from 50 to 150, gives u 0.25 to 0.75.
    const FRect uv(float(part.x - rect.x) / width, float(part.x + part.width - rect.x) / width,
                   float(part.y - rect.y) / height, float(part.y + part.height - rect.y) / height);
    texture->DrawRectUVRect(part, uv);
}

}  // namespace

ConceptArtWidget::Viewer::Viewer()
    : alphaTween(&alpha, 0.0f, &ConceptArtEaseOutQuad, 0.0f, kConceptArtViewerSeconds, 0.0f, Tween::kRepeatNone,
                 false),
      scaleTween(&scale, FPoint(1.0f, 1.0f), &ConceptArtEaseOutQuad, 0.0f, kConceptArtViewerSeconds, 0.0f,
                 Tween::kRepeatNone, false),
      positionTween(&position, FPoint(), &ConceptArtEaseOutQuad, 0.0f, kConceptArtViewerSeconds, 0.0f,
                    Tween::kRepeatNone, false)
{
}

void ConceptArtWidget::Viewer::Load(const Xml::TiXmlElement* element, const std::string& prefix)
{
    const Xml::TiXmlElement* panel = ConceptArtViewerChild(element, "PanelContents");
    contentsPanel.texture =
        GUI::FetchTexture(prefix + (panel ? Xml::TiReadStringOr(panel, "textureId", "PanelContents") : "PanelContents"));
    contentsPanel.position =
        panel ? IPoint(Xml::TiReadIntOr(panel, "x", 0), Xml::TiReadIntOr(panel, "y", 0)) : IPoint(0, 0);
    contentsButton.Load(0, ConceptArtViewerChild(element, "ButtonContents"), prefix, "ButtonContentsDefault",
                        IPoint(0, 0), 0.125f);
    // The arrows take no prefix, unlike the panel and the contents button.
    previousButton.Load(0, ConceptArtViewerChild(element, "ButtonPrev"), "", "ButtonPrevDefault", IPoint(0, 0),
                        0.125f);
    nextButton.Load(0, ConceptArtViewerChild(element, "ButtonNext"), "", "ButtonNextDefault", IPoint(0, 0), 0.125f);
}

void ConceptArtWidget::Viewer::SetSlide(const Gallery::Page::PageItem& item, int slide_)
{
    sketch = item.sketch.texture;
    halfWidth = sketch ? float(sketch->imageWidth) / 2.0f : 0.0f;
    halfHeight = sketch ? float(sketch->imageHeight) / 2.0f : 0.0f;
    // home is the centre of the thumbnail, because the picture is scaled about its middle: x 100,
    // image width 800 and scale 0.25 give 100 + 400 * 0.25 = 200.
    home = FPoint(float(item.sketch.position.x) + halfWidth * item.scale.x,
                  float(item.sketch.position.y) + halfHeight * item.scale.y);
    position = home;
    slide = slide_;
}

void ConceptArtWidget::Viewer::Update(float dt, bool opening)
{
    contentsButton.Update(dt);
    nextButton.Update(dt);
    previousButton.Update(dt);
    alphaTween.Update(dt);
    scaleTween.Update(dt);
    positionTween.Update(dt);
    // At 2 per second the progress needs half a second for its full range, as long as the tweens;
    // the clamps keep it within 0 and 1 when dt is large.
    openProgress = opening ? std::min(1.0f, openProgress + 2.0f * dt) : std::max(0.0f, openProgress - 2.0f * dt);
    // Until the position tween ends, sliding stays set and blocks another slide; afterwards Draw
    // returns to the still picture.
    if (sliding && positionTween.IsFinished())
        sliding = 0;
}

bool ConceptArtWidget::Viewer::IsSettled() const
{
    return alphaTween.IsFinished() && scaleTween.IsFinished() && positionTween.IsFinished();
}

void ConceptArtWidget::Viewer::SlideFromRight(const Gallery::Page::PageItem& item, int slide_)
{
    SlideIn(item, slide_, 1.0f);
}

void ConceptArtWidget::Viewer::SlideFromLeft(const Gallery::Page::PageItem& item, int slide_)
{
    SlideIn(item, slide_, -1.0f);
}

// side: +1 the new sketch comes from the right, -1 from the left; the old
// one leaves on the other side, one picture width away.
void ConceptArtWidget::Viewer::SlideIn(const Gallery::Page::PageItem& item, int slide_, float side)
{
    // A request during a slide is ignored, since taking it would replace previousSketch while it
    // is still on screen.
    if (sliding)
        return;
    previousSketch = sketch;
    sliding = 1;
    sketch = item.sketch.texture;
    slide = slide_;
    // home moves to the new sketch's thumbnail, so that closing can lead back to the right cell.
    // The half sizes are not refreshed here, so the new sketch is placed by those already stored.
    home = FPoint(float(item.sketch.position.x) + halfWidth * thumbnailScale.x,
                  float(item.sketch.position.y) + halfHeight * thumbnailScale.y);
    const float previousWidth = previousSketch ? float(previousSketch->imageWidth) : 0.0f;
    oldSlideOffset = -side * previousWidth;
    const float middle = float(area.x) + float(area.width) / 2.0f;
    // With side 1, a previous width of 800 and the middle at 512, the new sketch travels from 1312
    // to 512. The old one is drawn at an offset of -800 from it, so it goes from 512 to -288.
    positionTween.SetStart(FPoint(middle + side * previousWidth, position.y));
    positionTween.SetEnd(FPoint(middle, position.y));
    positionTween.Restart();
}

float ConceptArtWidget::Viewer::VisibleWidth() const
{
    const float whole = sketch ? float(sketch->imageWidth) : 0.0f;
    // In image pixels, so that after scaling the strip is as wide as the cell: 150 / 0.25 = 600.
    // scale.y must not be 0, which Draw checks before calling.
    const float least = float(cell.width) / scale.y;
    const float p = std::clamp(openProgress * kConceptArtRevealSpeed, 0.0f, 1.0f);
    // A quarter sine wave opens the strip quickly and slows it at the end: p 0.5 already gives
    // about 0.71 of the way from least to whole.
    const float s = std::sin(p * 3.14159265f / 2.0f);
    if (s <= 0.0f)
        return least;
    if (s >= 1.0f)
        return whole;
    return least + s * (whole - least);
}

void ConceptArtWidget::Viewer::Draw() const
{
    Render::device->SetTexturing(false);
    // Clamped before the cast to a byte, where a larger value would wrap round; alpha 0.5 gives
    // 96.
    const int darkness = std::clamp(int(alpha * kConceptArtDarkening), 0, 255);
    Render::PushColor(Color::FromRGBA(0, 0, 0, uint8_t(darkness)));
    Render::DrawRect(area);
    Render::PopColor();
    // Texturing is back on before the early return, so later drawing isn't affected when there is
    // no sketch.
    Render::device->SetTexturing(true);
    // A sketch without width or a zero scale has no visible part to compute.
    if (!sketch || sketch->imageWidth <= 0 || scale.y == 0.0f)
        return;
    const float visible = VisibleWidth();
    if (sliding)
        DrawSliding(visible);
    else
        DrawStill(visible);
}

// The middle strip of the picture, V wide, scaled about the position.
void ConceptArtWidget::Viewer::DrawStill(float visible) const
{
    const float whole = float(sketch->imageWidth);
    // Centres the strip: 800 whole and 600 visible give left 100 and u from 0.125 to 0.875.
    const int left = int(whole - visible) / 2;
    Render::device->PushMatrix();
    // The calls take effect on the picture in reverse order: its centre moves to the origin, it is
    // scaled there, then put at position. scale.y serves both axes, which keeps the picture's
    // proportions.
    Render::device->Translate(math::Vector3(position.x, position.y, 0.0f));
    Render::device->Scale(scale.y, scale.y, 1.0f);
    Render::device->Translate(math::Vector3(-halfWidth, -halfHeight, 0.0f));
    sketch->DrawRectUV(IRect(left, 0, int(visible), sketch->imageHeight), float(left) / whole,
                       (float(left) + visible) / whole, 0.0f, 1.0f);
    Render::device->PopMatrix();
}

// Both sketches through one window, unscaled, the old one beside the new.
void ConceptArtWidget::Viewer::DrawSliding(float visible) const
{
    const float whole = float(sketch->imageWidth);
    const int width = ConceptArtFloor(std::floor(visible) * scale.y);
    const int height = ConceptArtFloor(float(sketch->imageHeight) * scale.y);
    // The window's x doesn't depend on position.x, so it stands still while the sketches move
    // behind it.
    const IRect window(ConceptArtFloor(whole / 2.0f - halfWidth) + 35, ConceptArtFloor(position.y - halfHeight), width,
                       height);
    const IRect shown(ConceptArtFloor(position.x - halfWidth - 10.0f), ConceptArtFloor(position.y - halfHeight - 6.0f),
                      width, height);
    DrawConceptArtClipped(sketch, shown, window);
    // The old sketch is drawn in a rectangle of the new one's size, shifted by the fixed offset,
    // so the two move together.
    DrawConceptArtClipped(previousSketch, shown.MovedBy(ConceptArtFloor(oldSlideOffset), 0), window);
}

void ConceptArtWidget::Viewer::DrawControls() const
{
    Render::PushAlpha(alpha);
    contentsPanel.Draw();
    contentsButton.Draw();
    nextButton.Draw();
    previousButton.Draw();
    Render::PopAlpha();
}
