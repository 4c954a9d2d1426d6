/*
 * Moves a coin along a spline read from XML and draws it with its trail. The constructor builds
 * the path and the offsets that fit it to the two end points; after Start, Update advances the
 * time and position, and Draw shows the result until the time passes 1.
 */
#include "statistics/CoinFlight.h"

#include "core/math/Easing.h"
#include "core/xml/XmlReaders.h"
#include "render/DrawHelpers.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "scene/particles/EffectsContainer.h"
#include "scene/particles/ParticleEffect.h"

#include <algorithm>

CoinFlight::CoinFlight(const FPoint& from, const FPoint& to, rapidxml::xml_node<char>* element, float defaultTimeScale)
    : effects(std::make_unique<EffectsContainer>()), timeScale(defaultTimeScale)
{
    const rapidxml::xml_node<char>* spline = element ? element->first_node("spline") : nullptr;
    for (auto* key = spline ? spline->first_node("key") : nullptr; key; key = key->next_sibling("key"))
        path.addKey(FPoint(Xml::ReadFloatOr(key, "x", 0.0f), Xml::ReadFloatOr(key, "y", 0.0f)));
    // Has to follow the last key and precede the first getGlobalFrame call below.
    path.CalculateGradient(false);
    timeScale = Xml::ReadFloatOr(element, "timeScale", defaultTimeScale);
    const std::string textureId = Xml::ReadStringOr(element, "texture", "");
    if (!textureId.empty())
        texture = Core::resourceManager.GetTexture(textureId);
    const std::string trailName = Xml::ReadStringOr(element, "sheif_effect", "");
    if (!trailName.empty())
        trail = effects->AddEffect(trailName);
    if (trail) {
        trail->SetPos(currentPosition);
        trail->Reset();
    }
    startOffset = from - path.getGlobalFrame(0.0f);
    endOffset = to - path.getGlobalFrame(1.0f);
}

CoinFlight::~CoinFlight() = default;

bool CoinFlight::Update(float dt)
{
    if (!started)
        return true;
    time += timeScale * dt;
    const float a = ease(std::clamp(time, 0.0f, 1.0f), 0.1f, 0.7f);
    // The shift blends from the start to the end offset, so the curve keeps its shape while both
    // ends meet their targets: at a = 0.5 it is the mean of the two.
    currentPosition = path.getGlobalFrame(a) + startOffset + (endOffset - startOffset) * a;
    if (trail && effects->IsAlive(trail))
        trail->SetPos(currentPosition);
    return time > 1.0f;
}

void CoinFlight::Draw()
{
    if (!IsDrawn())
        return;
    // Fades out over the last tenth of the flight: opaque up to time 0.9, half visible at 0.95.
    Render::PushAlpha(std::clamp(1.0f - (time - 0.9f) / 0.1f, 0.0f, 1.0f));
    effects->Draw();
    if (texture) {
        const IRect image = texture->GetImageRect();
        texture->DrawF(FPoint(currentPosition.x - image.width * 0.5f, currentPosition.y - image.height * 0.5f));
    }
    Render::PopAlpha();
}
