/*
 * Draws the rank star of the experience bar and combines three animations: a glow that follows the
 * mouse, a swelling started by "XpStarArrived", and the offset, angle and flash read from the bar
 * at each draw. MouseMove and AcceptMessage set hover and pulseVelocity; UpdateContent and Update
 * advance the glow and the pulse by dt; DrawContent and DrawStar turn the results into a scale, a
 * rotation and a second pass over the picture. Load must come before drawing, since it sets the
 * texture, the half sizes and the rank label. The flying texts are a separate list with their own
 * update and draw calls.
 */
#include "tankscreen/ExperienceStarPanel.h"

#include "core/Log.h"
#include "core/messages/Message.h"
#include "core/text/StringUtils.h"
#include "core/xml/XmlReaders.h"
#include "gui/InputSystemImpl.h"
#include "gui/WidgetTextures.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "scene/particles/EffectsContainer.h"
#include "scene/particles/ParticleEffect.h"
#include "state/GameInfo.h"
#include "tankscreen/ExperienceProgressPanel.h"
#include "widgets/FlyText.h"
#include "widgets/MessageVariables.h"
#include "widgets/TextPrinter.h"
#include "widgets/Tooltip.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kStarPi = 3.1415927f;
constexpr float kStarGlowRate = 3.0f;  // per second
const FPoint kStarArrivalPoint(742.0f, 722.0f);

FPoint StarChildPoint(const rapidxml::xml_node<char>* child)
{
    return FPoint(Xml::ReadFloatOr(child, "x", 0.0f), Xml::ReadFloatOr(child, "y", 0.0f));
}

// Logs a missing child and returns null. Load passes that null on to the Xml readers, so their
// defaults decide the point and the text style.
const rapidxml::xml_node<char>* StarPanelChild(const rapidxml::xml_node<char>* element, const char* child)
{
    const rapidxml::xml_node<char>* node = element ? element->first_node(child) : nullptr;
    if (!node)
        Core::LogError(std::string("ExperienceStarPanel: the panel element has no \"") + child +
                       "\"; it is taken at the panel's place");
    return node;
}

}  // namespace

ExperienceStarPanel::ExperienceStarPanel(int id, std::shared_ptr<ExperienceProgressPanel> progressPanel_)
    : Panel(id), effects(std::make_unique<EffectsContainer>()), progressPanel(std::move(progressPanel_))
{
    name = "ExperienceStarPanel";
    // Tests the member, because the constructor's argument has already been moved from. Each later
    // use of progressPanel checks for null as well.
    if (!progressPanel)
        Core::LogError("ExperienceStarPanel: no experience bar was made before the star; the star keeps its place");
}

// Defined here because the header only forward-declares EffectsContainer, and the unique_ptr needs
// the complete type to delete it.
ExperienceStarPanel::~ExperienceStarPanel() = default;

void ExperienceStarPanel::Load(const rapidxml::xml_node<char>* element)
{
    Panel::Load(element);
    name = "ExperienceStarPanel";
    starTexture = GUI::FetchTexture("ExperiencePanelStar");
    const IRect image = starTexture->GetImageRect();
    halfWidth = 0.5f * float(image.width);
    halfHeight = 0.5f * float(image.height);
    const FPoint at(float(position.x), float(position.y));
    // The panel's position is added once, at load time. Drawing and hit testing work from
    // starPosition, so a later change of position does not move the star.
    starPosition = at + StarChildPoint(StarPanelChild(element, "star"));
    const rapidxml::xml_node<char>* rank = StarPanelChild(element, "rank");
    rankLabel = std::make_shared<TextPrinter>(Xml::ReadStringOr(rank, "textId", ""), "", at + StarChildPoint(rank));
    // This is the resting state: a velocity of -1 pushes the pulse down and the clamp in Update
    // holds it at exactly 0.
    pulse = 0.0f;
    pulseVelocity = -1.0f;
}

FPoint ExperienceStarPanel::GetStarOffset() const
{
    return progressPanel ? progressPanel->GetStarOffset() : FPoint();
}

bool ExperienceStarPanel::HitTest(const IPoint& point)
{
    if (GetState() == kDisappearing || GetState() == kGoingBack || !starTexture)
        return false;
    // The corner is rounded to whole pixels and the mouse point made relative to it, so a star at
    // x = 700.4 tests a mouse at 710 as picture column 10. The bar's star offset is not added: the
    // area tested is the star's resting place.
    const IPoint corner(int(std::lround(starPosition.x)), int(std::lround(starPosition.y)));
    const IRect image = starTexture->GetImageRect();
    const IPoint p(point.x - corner.x, point.y - corner.y);
    // The bounds are checked before IsOpaqueAt, which gets pixels inside the picture only;
    // transparent corners then do not count as the star.
    if (p.x < 0 || p.y < 0 || p.x >= image.width || p.y >= image.height)
        return false;
    return starTexture->IsOpaqueAt(p);
}

void ExperienceStarPanel::MouseMove(const IPoint& point)
{
    hover = HitTest(point) || (progressPanel && progressPanel->HitTest(point));
}

bool ExperienceStarPanel::MouseDown(const IPoint& point)
{
    if (!HitTest(point))
        return false;
    // Cuts the glow to a short remainder, which fades in 0.05 / 3, about 0.017 s. The next
    // MouseMove over the star lights it again.
    hoverGlow = 0.05f;
    hover = false;
    Message click("ExperienceProgressPanelClick");
    gameInfo.SendToWidget("TankLayer", "TankWidget", click);
    return false;
}

int ExperienceStarPanel::GetCursorState(const IPoint& point)
{
    return HitTest(point) ? 1 : 0;
}

void ExperienceStarPanel::UpdateContent(float dt)
{
    Panel::UpdateContent(dt);
    // The sound must be tested before the glow rises: a glow of exactly 0 marks the start of a
    // hover. If the mouse returns while the glow is still fading, no sound plays. The clamp below
    // makes the exact comparison with 0 work.
    if (hover && hoverGlow == 0.0f)
        PlaySound("ExpPanelMove");
    if (hover)
        hoverGlow = std::min(1.0f, hoverGlow + kStarGlowRate * dt);
    else
        hoverGlow = std::max(0.0f, hoverGlow - kStarGlowRate * dt);
}

void ExperienceStarPanel::Update(float dt)
{
    Panel::Update(dt);
    Tooltip* tooltip = Tooltip::Global();
    if (tooltip && HitTest(Core::inputSystem.GetMousePos()))
        tooltip->ShowById("TankExp", "TankExpTooltip", 0.7f);
    // An arrival sets the velocity to 2, and it loses 15 per second. The pulse therefore climbs
    // for 2 / 15 = 0.13 s to about 5 * 2 * 2 / 30 = 0.67, then sinks back to 0 in roughly 0.17 s.
    pulseVelocity = std::clamp(pulseVelocity - 15.0f * dt, -1.0f, 10.0f);
    pulse = std::clamp(pulse + 5.0f * dt * pulseVelocity, 0.0f, 1.0f);
}

void ExperienceStarPanel::AcceptMessage(const Message& message)
{
    Panel::AcceptMessage(message);
    if (message.is("AddExperienceText")) {
        FPoint at;
        int amount = 0;
        if (!TryGetFPoint(message.getVariables(), "Position", at) || !TryGetInt(message.getVariables(), "Exp", amount)) {
            Core::LogError("ExperienceStarPanel: \"AddExperienceText\" without an FPoint \"Position\" and an int \"Exp\"; no text");
            return;
        }
        texts.push_back(std::make_shared<FlyText>(at, amount,
                                                  FPoint(0.0f, kTextRise), kTextIcon, 0.0f,
                                                  FlyText::Look{kTextStyle, 10.0f}));
    } else if (message.is("XpStarArrived")) {
        // The pulse itself is not reset, so stars arriving close together swell the picture
        // further, up to the clamp at 1.
        pulseVelocity = 2.0f;
        if (ParticleEffect* effect = effects->AddEffect("XpStarEnd")) {
            effect->SetPos(kStarArrivalPoint + GetStarOffset());
            effect->Reset();
        }
    }
}

void ExperienceStarPanel::UpdateTexts(float dt)
{
    for (const std::shared_ptr<FlyText>& text : texts)
        text->Update(dt);
    // remove_if keeps the order of the remaining texts, so the list stays oldest first and newer
    // texts are drawn over older ones.
    texts.erase(std::remove_if(texts.begin(), texts.end(),
                               [](const std::shared_ptr<FlyText>& text) { return text->IsFinished(); }),
                texts.end());
}

void ExperienceStarPanel::DrawTexts()
{
    if (!Render::device)
        return;
    for (const std::shared_ptr<FlyText>& text : texts)
        text->Draw();
}

void ExperienceStarPanel::DrawContent(const IPoint&, float)
{
    if (!Render::device || !starTexture)
        return;
    effects->Draw();
    if (pulse == 0.0f) {
        DrawStar();
        return;
    }
    const IRect image = starTexture->GetImageRect();
    // Scaling happens about the middle of the resting star: move it to the origin, scale, move
    // back. A pulse of 0.67 gives a factor of about 1.13.
    const math::Vector3 middle(starPosition.x + float(image.width / 2), starPosition.y + float(image.height / 2), 0.0f);
    Render::RenderDeviceInterface& device = *Render::device;
    device.PushMatrix();
    device.Translate(middle);
    device.ScaleUniform(1.0f + 0.2f * pulse);
    device.Translate(middle * -1.0f);
    DrawStar();
    device.PopMatrix();
}

// The star about its centre, moved, turned and flashed by the bar; the rank
// number on it turns with it.
void ExperienceStarPanel::DrawStar()
{
    Render::RenderDeviceInterface& device = *Render::device;
    const FPoint centre = starPosition + FPoint(halfWidth, halfHeight) + GetStarOffset();
    device.PushMatrix();
    device.Translate(math::Vector3(centre.x, centre.y, 0.0f));
    const float angle = progressPanel ? progressPanel->GetStarAngle() : 0.0f;
    if (angle != 0.0f)
        device.Rotate(math::Vector3(0.0f, 0.0f, 1.0f), angle);
    // Hover adds up to 0.3 and the flash up to 0.3, so the second pass has an alpha of at most
    // 0.6. The sine makes the flash strongest at 0.5 and fades it out towards 0 and 1.
    float glow = 0.3f * hoverGlow;
    const float flash = progressPanel ? progressPanel->GetStarFlash() : 0.0f;
    if (flash > 0.0f)
        glow += 0.3f * std::sin(kStarPi * flash);
    const FPoint corner(-halfWidth, -halfHeight);
    starTexture->DrawF(corner);
    if (glow > 0.0f) {
        device.SetBlendMode(2);
        Render::PushAlpha(glow);
        starTexture->DrawF(corner);
        Render::PopAlpha();
        // The alpha and blend mode are put back before the number is printed, so the glow does not
        // affect it.
        device.SetBlendMode(0);
    }
    rankLabel->text = Core::IntToString(gameInfo.getLocalInt("Rank", 0));
    rankLabel->DrawAt(FPoint());
    device.PopMatrix();
}
