/*
 * Shows a particle effect as one piece of a decoration. Restart copies the library's prototype
 * into the piece, and the constructor calls it for a known name. Drawing, updating and texture
 * handling depend on that copy being present, while saving works without it.
 */
#include "decor/EffectBeauty.h"

#include "decor/DecorationXml.h"

#include "core/xml/XmlReaders.h"
#include "scene/particles/EffectLibrary.h"

namespace {

// These defaults serve both reading and writing: a pause left out of the saved element reads back
// as the same value.
constexpr float kDefaultMinPause = 5.0f;
constexpr float kDefaultMaxPause = 10.0f;
constexpr float kShowingStep = 0.0001f;  // seconds

}  // namespace

EffectBeauty::EffectBeauty(const rapidxml::xml_node<char>* element)
    : BaseBeauty(element), name(Xml::ReadStringOr(element, "name", "")),
      minPause(Xml::ReadFloatOr(element, "minPause", kDefaultMinPause)),
      maxPause(Xml::ReadFloatOr(element, "maxPause", kDefaultMaxPause))
{
    // The attribute check comes first, so a missing name is reported and no lookup is made.
    if (CheckDecoration(Xml::HasAttribute(element, "name"),
                        "Decorations.xml error: attribute 'name' of effect wasn't found", __LINE__) &&
        Core::EffectLibrary::FindEffect(name))
        Restart();
}

void EffectBeauty::Restart()
{
    const ParticleEffect* prototype = name.empty() ? nullptr : Core::EffectLibrary::FindByName(name);
    if (!prototype) {
        effect.reset();
        return;
    }
    // The assignment replaces the whole previous copy, including its position and fog setting, so
    // both are set again at each restart.
    effect = *prototype;
    effect->SetPos(FPoint(float(position.x), float(position.y)));
    effect->Reset();
    effect->SetNoFog(1);
    effect->Update(kShowingStep);
}

void EffectBeauty::Draw()
{
    if (!effect)
        return;
    SetBeautyShaderMatrices();
    effect->Draw();
}

void EffectBeauty::Update(float dt)
{
    if (effect)
        effect->Update(dt);
}

void EffectBeauty::UploadResources()
{
    if (effect)
        Core::EffectLibrary::UploadEffectTextures(name);
}

void EffectBeauty::ReleaseResources()
{
    if (effect)
        Core::EffectLibrary::ReleaseEffectTextures(name);
}

void EffectBeauty::WriteDescription(rapidxml::xml_node<char>* element, rapidxml::memory_pool<char>& pool) const
{
    BaseBeauty::WriteDescription(element, pool);
    SetDecorationAttribute(element, pool, "name", name);
    // A pause of 5 is left out, while 7.5 is written as 7.500000.
    if (minPause != kDefaultMinPause)
        SetDecorationFloatAttribute(element, pool, "minPause", minPause);
    if (maxPause != kDefaultMaxPause)
        SetDecorationFloatAttribute(element, pool, "maxPause", maxPause);
}
