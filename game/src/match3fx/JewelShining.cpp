/*
 * Makes treasure shine from time to time in two ways that share a base. The base owns a particle
 * effect and draws it at the cell. One derived class keeps separate jewels, each with its own
 * delay and glint; the other runs a band of light over a single picture. Both pick a random pause
 * whenever a shine starts and refuse a new one while the last still runs. Update drives the
 * timing, and Draw shows the state it finds.
 */
#include "match3fx/JewelShining.h"

#include "core/Log.h"
#include "core/math/Random.h"
#include "core/xml/XmlReaders.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "scene/particles/EffectLibrary.h"
#include "scene/particles/ParticleEffect.h"

#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kCell = 60.0f;
constexpr std::size_t kGlintKeys = 3;  // dark, peak, dark

// rand() / 32768 x size, truncated: an integer 0..size - 1.
int RandomBelow(int size)
{
    return static_cast<int>(Core::RandUnit() * size);
}

Render::Texture* TextureOrNull(const std::string& id)
{
    return id.empty() ? nullptr : Core::resourceManager.GetTexture(id);
}

void DrawCentred(Render::Texture& texture, const FPoint& centre)
{
    const IRect image = texture.GetImageRect();
    texture.DrawF(centre - FPoint(image.width / 2.0f, image.height / 2.0f));
}

}  // namespace

// JewelShiningBase.

JewelShiningBase::JewelShiningBase(const rapidxml::xml_node<char>* element)
    : shiningEffectName(element ? Xml::ReadStringOr(element, "shiningEffect", "") : "")
{
}

JewelShiningBase::~JewelShiningBase() = default;

void JewelShiningBase::Update(float dt)
{
    if (IsEffectRunning())
        shiningEffect->Update(dt);
}

void JewelShiningBase::Draw(const FPoint& position)
{
    if (!IsEffectRunning())
        return;
    Render::RenderDeviceInterface& device = *Render::device;
    device.PushMatrix();
    device.Translate(position.ToVector3());
    shiningEffect->Draw();
    device.PopMatrix();
}

bool JewelShiningBase::IsEffectRunning()
{
    // An ended effect is neither updated nor drawn, but its object stays for StartEffect to use
    // again.
    return shiningEffect && !shiningEffect->finished;
}

void JewelShiningBase::StartEffect()
{
    ParticleEffect* prototype = shiningEffectName.empty() ? nullptr : Core::EffectLibrary::FindEffect(shiningEffectName);
    if (!prototype) {
        if (shiningEffectName.empty())
            Core::LogError("JewelShining: the treasure's element names no \"shiningEffect\"");
        shiningEffect.reset();
        return;
    }
    // An effect object left from an earlier start is offered the prototype first; a new copy is
    // made only when there is none or TakeOver refuses.
    if (!shiningEffect || !shiningEffect->TakeOver(*prototype))
        shiningEffect = std::make_unique<ParticleEffect>(*prototype);
    // The position is relative to the cell's corner, because Draw moves the device to the cell
    // before drawing the effect.
    shiningEffect->SetPos(FPoint(kCell / 2.0f, kCell / 2.0f));
    shiningEffect->Reset();
}

// JewelShining::Jewel.

JewelShining::Jewel::Jewel(const rapidxml::xml_node<char>* element)
    : texture(TextureOrNull(Xml::ReadStringOr(element, "textureId", ""))),
      glowTexture(TextureOrNull(Xml::ReadStringOr(element, "glowTextureId", ""))),
      position(element)
{
    brightness.Reserve(kGlintKeys);  // each glint sets its keys anew
}

// Cases 0 to 3 sweep along the diagonals and 4 to 7 along the sides; 0 and 3, 1 and 2, 4 and 5, 6
// and 7 are opposite directions whose values add up to 1. A jewel at (15, 45) gives 30 / 120 =
// 0.25 for case 0 and 60 / 120 = 0.5 for case 2. The clamp covers jewels placed outside the cell.
float JewelShining::Jewel::SweepValue(int k) const
{
    const float x = position.x, y = position.y, c = kCell;
    float value;
    switch (k) {
    case 0: value = (x + c - y) / (2.0f * c); break;
    case 1: value = (2.0f * c - x - y) / (2.0f * c); break;
    case 2: value = (x + y) / (2.0f * c); break;
    case 3: value = (y + c - x) / (2.0f * c); break;
    case 4: value = x / c; break;
    case 5: value = (c - x) / c; break;
    case 6: value = (c - y) / c; break;
    case 7: value = y / c; break;
    default: return -1.0f;
    }
    return std::clamp(value, 0.0f, 1.0f);
}

void JewelShining::Jewel::Start(float delay)
{
    // A jewel still waiting for its delay counts as shining too, so a second call cannot put its
    // glint off.
    if (IsShining())
        return;
    duration = std::max(0.4f + Core::RandUnit() * 0.3f, minimumDuration);
    // The delay is kept as negative time: with a delay of 0.5 and a duration of 0.6 the jewel
    // counts as shining for 1.1 s and is bright only in the last 0.6.
    time = -delay;
    const float peak = 0.6f + Core::RandUnit() * 0.4f;
    brightness.Clear();
    brightness.addKey(0.0f, 0.0f);
    brightness.addKey(0.5f, peak);
    brightness.addKey(1.0f, 0.0f);
    brightness.CalculateGradient(false);
}

float JewelShining::Jewel::Brightness() const
{
    if (time < 0.0f)
        return 0.0f;
    // Time is scaled to the curve's 0 to 1: 0.15 s into a glint of 0.6 s reads the curve at 0.25,
    // half way in time to the peak at 0.5.
    return std::clamp(brightness.getGlobalFrame(std::clamp(time / duration, 0.0f, 1.0f)), 0.0f, 1.0f);
}

void JewelShining::Jewel::Draw(const FPoint& cell)
{
    if (!IsShining())
        return;
    // This is 0 while the jewel waits, so the glow is invisible then, but the plain picture below
    // is already drawn.
    const float b = Brightness();
    const FPoint centre = cell + position;
    Render::RenderDeviceInterface& device = *Render::device;
    if (glowTexture) {
        Render::PushAlpha(0.35f * b);
        device.PushMatrix();
        device.Translate(centre.ToVector3());
        device.ScaleUniform(1.0f + 0.3f * b);
        DrawCentred(*glowTexture, FPoint());
        device.PopMatrix();
        Render::PopAlpha();
    }
    if (!texture)
        return;
    DrawCentred(*texture, centre);
    // A second pass over the plain picture, as strong as the glint is bright. Blend mode 0 is set
    // again afterwards so that later drawing does not inherit mode 2.
    Render::PushAlpha(b);
    device.SetBlendMode(2);
    DrawCentred(*texture, centre);
    device.SetBlendMode(0);
    Render::PopAlpha();
}

// JewelShining.

JewelShining::JewelShining(const rapidxml::xml_node<char>* element, const std::string& jewelElementName)
    : JewelShiningBase(element), countdown(-(4.0f + RandomBelow(6)))
{
    if (!element) {
        // Without an element there are no jewels: IsShining stays false and each StartShine only
        // picks a new pause.
        Core::LogError("JewelShining: no element for the jewels \"" + jewelElementName + "\"");
        return;
    }
    for (auto* node = element->first_node(jewelElementName.c_str()); node;
         node = node->next_sibling(jewelElementName.c_str()))
        jewels.push_back(std::make_shared<Jewel>(node));
}

JewelShining::~JewelShining() = default;

void JewelShining::Update(float dt)
{
    JewelShiningBase::Update(dt);
    for (const auto& jewel : jewels)
        jewel->Update(dt);
    countdown += dt;
    // If the jewels still shine at this point, StartShine returns without touching the countdown,
    // so it is tried again on each update until they are done.
    if (countdown > 0.0f)
        StartShine();
}

bool JewelShining::IsShining()
{
    return std::any_of(jewels.begin(), jewels.end(), [](const auto& jewel) { return jewel->IsShining(); });
}

void JewelShining::StartShine()
{
    if (IsShining())
        return;
    // A pause of 4 to 7 whole seconds, counted from the start of this shine and not from its end.
    countdown = -(4.0f + RandomBelow(4));
    // The factor is the sweep's length in seconds, 0.6 to 1.5. With 1.2 a jewel at sweep value
    // 0.25 starts after 0.3 s and one at 1 after 1.2 s, which makes the glint travel.
    const float factor = 0.6f + Core::RandUnit() * 0.9f;
    const int direction = RandomBelow(8);
    for (const auto& jewel : jewels)
        jewel->Start(jewel->SweepValue(direction) * factor);
}

void JewelShining::Draw(const FPoint& position)
{
    for (const auto& jewel : jewels)
        jewel->Draw(position);
    JewelShiningBase::Draw(position);
}

// JewelShiningDiagonal.

JewelShiningDiagonal::JewelShiningDiagonal(const rapidxml::xml_node<char>* element, Render::Texture* texture)
    : JewelShiningBase(element), artefactTexture(texture), countdown(-(5.0f + RandomBelow(15)))
{
    const auto* node = element ? element->first_node("offset") : nullptr;
    const IRect surface = artefactTexture ? artefactTexture->GetSurfaceRect() : IRect();
    // Half the surface size is taken off so that the offset marks the picture's centre: (30, 30)
    // with a surface of 80 x 60 becomes (-10, 0).
    offset = FPoint(node) - FPoint(surface.width / 2.0f, surface.height / 2.0f);
}

JewelShiningDiagonal::~JewelShiningDiagonal() = default;

void JewelShiningDiagonal::StartShine()
{
    if (IsShining())
        return;
    phase = 2.0f;
    countdown = -(2.0f + RandomBelow(4));
}

void JewelShiningDiagonal::Update(float dt)
{
    // A shine runs from phase 2 down to 0 at 0.5 per second, so it lasts 4 s. The phase then falls
    // by 1 per second while idle, and with a countdown of -3 the next shine begins about 3 s
    // later.
    if (phase > 0.0f) {
        phase -= dt * speed;
    } else {
        phase -= dt;
        if (countdown > phase) {
            StartShine();
            // About three shines in ten started here also start the particle effect, unless the
            // last one is still running.
            if (RandomBelow(100) < 30 && !IsEffectRunning())
                StartEffect();
        }
    }
    JewelShiningBase::Update(dt);
}

void JewelShiningDiagonal::Draw(const FPoint& position)
{
    if (artefactTexture && phase > 0.0f && phase < 2.0f) {
        // Runs from 1 to -1 during the shine and sets the strength: 0 at both ends, 0.3 at v = 0.5
        // and the peak of 0.6 half way through.
        const float v = phase - 1.0f;
        Render::RenderDeviceInterface& device = *Render::device;
        device.PushMatrix();
        device.Translate((position + offset).ToVector3());
        Render::DrawDiagonalShine(*artefactTexture, -10, 10, 5.0f, (1.0f - std::fabs(v)) * 0.6f, 255, Color(),
                                  false);
        device.PopMatrix();
    }
    JewelShiningBase::Draw(position);
}
