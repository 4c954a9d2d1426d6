/*
 * Draws a fish's caption and, when asked, its satiety bar at a size that doesn't depend on depth
 * or panel scale for the text. UpdatePanel moves the bar on and takes the colour from it, and
 * DrawContent uses that colour, so an update should come before the draw.
 */
#include "SatietyProgressBar.h"

#include "aquarium/ThreeD.h"
#include "widgets/ProgressBarEx.h"

#include "core/math/Interpolation.h"
#include "core/math/MathFunctions.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/text/Font.h"

namespace {

const Color kRed = Color::FromRGB(255, 0, 0);
const Color kYellow = Color::FromRGB(255, 255, 0);
const Color kGreen = Color::FromRGB(0, 189, 9);

Color SatietyColour(float fraction)
{
    if (fraction < 0.25f)
        return math::LerpColor(kRed, kYellow, 4.0f * fraction);
    if (fraction < 0.5f)
        return math::LerpColor(kYellow, kGreen, 4.0f * (fraction - 0.25f));
    return kGreen;
}

}  // namespace

SatietyProgressBar::SatietyProgressBar(const PathPoint& anchor, const rapidxml::xml_node<char>* barElement,
                                       float progress, const math::Vector3& offset, bool removeWhenHidden,
                                       const std::string& caption, float scale, float appearTime,
                                       float disappearTime)
    : FishPanel(true, anchor, offset, removeWhenHidden, scale, appearTime, disappearTime, -1.0f,
                "REMOVE_CONDITION_NEVER"),
      bar(std::make_shared<ProgressBarEx>(barElement, progress, true, 0.2f, 0.8f, 0.3f)),
      caption(caption)
{
    bar->SetProgress(progress, false);
}

SatietyProgressBar::~SatietyProgressBar() = default;

void SatietyProgressBar::ShowSatiety(float delay, bool withBar)
{
    showBar = withBar;
    Show(withBar ? delay : delay + 0.7f);
}

void SatietyProgressBar::SetSatiety(float fraction)
{
    bar->SetProgress(fraction, false);
}

void SatietyProgressBar::UpdatePanel(float dt, const PathPoint& newAnchor)
{
    FishPanel::UpdatePanel(dt, newAnchor);
    bar->Update(dt, true);
    // The colour follows the bar's own progress after its update, not the fraction last set, so it
    // changes along with the moving bar.
    barColour = SatietyColour(math::Clamp(0.0f, 1.0f, bar->GetProgress()));
}

void SatietyProgressBar::DrawContent()
{
    Render::RenderDeviceInterface& device = *Render::device;
    device.PushMatrix();
    // The font height is turned into panel units because the text below is drawn without the
    // panel's scale: height 24 at scale 2 gives a lift of 14.
    const float lift = float(Render::GetFontHeight(kFont)) / GetScale() + 2.0f;
    // Undoes the shrinking or growing by depth at the anchor.
    device.ScaleUniform(1.0f / TankView().GetPerspectiveScale(GetAnchor().position));
    const Render::Texture* bottom = bar->GetBottom();
    const int halfWidth = bottom ? bottom->GetImageRect().width / 2 : 0;
    const int halfHeight = bottom ? bottom->GetImageRect().height / 2 : 0;
    device.Translate(math::Vector3(0.0f, float(halfHeight + 5), 0.0f));

    device.PushMatrix();
    // The caption also drops the panel's scale; the inner push and pop keep that from reaching the
    // bar.
    device.ScaleUniform(1.0f / GetScale());
    Render::BindFont(kFont);
    Render::PrintString(0, 0, caption, 1.0f, Render::AlignCenter, false);
    device.PopMatrix();

    if (showBar) {
        device.PushMatrix();
        // Half the bottom picture's width to the left centres the bar over the caption.
        device.Translate(math::Vector3(float(-halfWidth), lift + 5.0f, 0.0f));
        bar->Draw(FPoint(0.0f, 0.0f), barColour, 0.0f);
        device.PopMatrix();
    }
    device.PopMatrix();
}
