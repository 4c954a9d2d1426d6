// The sprite loader's effect factory: which effect an effect element makes
// and which slot of the sprite receives it.
#include "core/Log.h"
#include "core/xml/XmlReaders.h"
#include "sprites/BlinkEffects.h"
#include "sprites/CausticEffects.h"
#include "sprites/DistortionAnimations.h"
#include "sprites/HideAndLantern.h"
#include "sprites/MouseMotionEffects.h"
#include "sprites/PlantDistortion.h"
#include "sprites/RibbonDistortion.h"
#include "sprites/SimpleAnimations.h"
#include "sprites/Sprite2D_Eff.h"
#include "sprites/SpriteEffects.h"
#include "sprites/SpriteLoader.h"
#include "sprites/TurnAndWinkEffects.h"

#include <memory>
#include <string>

namespace {

using Element = SpriteLoader::Element;
using Sprite = std::shared_ptr<Sprite2D_Eff>;
using MakeEffect = void (*)(const Sprite& sprite, const Element* element);

void MakeParticles(const Sprite& sprite, const Element* element)
{
    // The constructor starts the effect at the element's own offset, and AddParticles then shifts
    // it to the sprite's origin. Emitters add up, whereas the single slots below keep the last
    // effect given.
    sprite->AddParticles(std::make_shared<SE_ParticleAnim>(element));
}

void MakeBlink(const Sprite& sprite, const Element* element)
{
    // Shares the alphaAnim slot with MakeAlpha, so the later of two such elements wins.
    sprite->SetAlphaAnim(std::make_shared<SEAA_Blink>(element));
}

void MakeAlpha(const Sprite& sprite, const Element* element)
{
    // The loader's result goes straight into the slot; a null would empty it.
    sprite->SetAlphaAnim(LoadAlphaAnimation(element));
}

void MakeHoverBlink(const Sprite& sprite, const Element* element)
{
    // GetEffectAlpha asks this slot after alphaAnim, posAlphaScale and alphaScale, so the hover
    // blink does not show while one of those is set.
    sprite->SetAlphaMouse(std::make_shared<SEAM_Blink>(element));
}

void MakeCircle(const Sprite& sprite, const Element* element)
{
    // Circle, swing and rotation compete for one slot, and that slot outranks both the ray and the
    // pointer rotations in GetEffectAngle.
    sprite->SetRotationAnim(std::make_shared<SERA_Circle>(element));
}

void MakeSwing(const Sprite& sprite, const Element* element)
{
    sprite->SetRotationAnim(std::make_shared<SERA_Swing>(element));
}

void MakeRotation(const Sprite& sprite, const Element* element)
{
    sprite->SetRotationAnim(LoadRotationAnimation(element));
}

// The pointer effects take copies of the sprite's origin and rectangle now.
void MakeMouseSwing(const Sprite& sprite, const Element* element)
{
    // SetOrigin later refreshes the effect's origin, but not the rectangle it was built with.
    sprite->SetRotationMouse(std::make_shared<SERM_Swing>(sprite->origin, sprite->GetLocalRect(), element));
}

// The element is not used, yet the parameter must stay for the function to fit MakeEffect and the
// table.
void MakeFollow(const Sprite& sprite, const Element*)
{
    sprite->SetRotationMouse(std::make_shared<SERM_Follow>(sprite->origin));
}

void MakeWink(const Sprite& sprite, const Element* element)
{
    // Wink and scale share the slot that GetEffectScale asks first.
    sprite->SetScaleAnim(std::make_shared<SESA_Wink>(element));
}

void MakeScale(const Sprite& sprite, const Element* element)
{
    sprite->SetScaleAnim(LoadScaleAnimation(element));
}

void MakeAlphaWink(const Sprite& sprite, const Element* element)
{
    // Supplies alpha and scale together, but each is used only if no earlier slot answers it: a
    // ScaleAnim beside it leaves just its alpha in effect.
    sprite->SetAlphaScale(std::make_shared<SEAS_Wink>(element));
}

void MakePosition(const Sprite& sprite, const Element* element)
{
    // A position and a path fill the same slot, so only the last one loaded moves the sprite.
    sprite->SetPositionAnim(LoadPositionAnimation(element));
}

void MakePath(const Sprite& sprite, const Element* element)
{
    sprite->SetPositionAnim(LoadPathAnimation(element));
}

void MakeWaves(const Sprite& sprite, const Element* element)
{
    // The full effect is asked last by all four getters, and its presence stops Update from
    // advancing the sprite's children.
    sprite->SetFullEffect(std::make_shared<SEF_Waves>(sprite->origin, sprite->GetLocalRect(), element));
}

// The grid effects take the sprite's own grid and a copy of its origin now.
template <class Effect>
void AddGridEffect(const Sprite& sprite, const Element* element)
{
    // GetDistortion is null before CreateGrid, so rows using this template depend on the grid
    // being made first.
    sprite->AddDistortionAnim(std::make_shared<Effect>(sprite->GetDistortion(), sprite->origin, element));
}

// A mouse distortion that the list effects present now are linked to.
template <class Effect>
void SetLinkedMouseDistortion(const Sprite& sprite, const Element* element)
{
    // Setting comes first because it drops links to the former effect; LinkDistortions then points
    // the list at the new one. A list effect loaded after this element stays unlinked.
    sprite->SetMouseDistortion(std::make_shared<Effect>(sprite->GetDistortion(), sprite->origin, element));
    sprite->LinkDistortions();
}

void MakeLantern(const Sprite& sprite, const Element* element)
{
    // No LinkDistortions here: the list effects run without the lantern, and those linked to a
    // previous mouse distortion have lost that link.
    sprite->SetMouseDistortion(std::make_shared<SEDM_Lantern>(sprite->GetDistortion(), sprite->origin, element));
}

void MakeRay(const Sprite& sprite, const Element* element)
{
    // Needs no grid: it answers alpha, scale, offset and angle through a single slot.
    sprite->SetPosAlphaScale(std::make_shared<SEPAS_CausticRay>(element));
}

// A wave first, then the mouse distortion linked to it.
template <class Effect>
void MakeWaveWith(const Sprite& sprite, const Element* element)
{
    // The order matters, since linking walks the list as it stands; the other way round this wave
    // would be left out.
    AddGridEffect<SEDA_Wave>(sprite, element);
    SetLinkedMouseDistortion<Effect>(sprite, element);
}

// The hidden-object caustics: the overlay's values read with a suffix.
void MakeCausticsOverlay(const Sprite& sprite, const Element* element, const char* style, const std::string& suffix)
{
    // With the suffix "_add", "speed" is read from "speed_add"; with an empty suffix the plain
    // name is used. The joined string is a temporary that lives until the read returns.
    auto read = [&](const char* name, float fallback) {
        return Xml::ReadFloatOr(element, (name + suffix).c_str(), fallback);
    };
    // Both styles share these fallbacks, so an overlay that names none of the attributes still
    // gets a full set.
    const float speed = read("speed", 1.0f), dx = read("dx", 1.0f), dy = read("dy", 1.0f);
    const float intensity = read("intensity", 2.0f), multiplier = read("multiplier", 0.25f);
    const float shiftX = read("shift_x", 0.01f), shiftY = read("shift_y", 0.04f);
    // Passes the values one by one, because the constructor that takes an element is not told of
    // the suffix.
    sprite->AddDistortionAnim(std::make_shared<SEDA_CausticsOver>(sprite->GetDistortion(), sprite->origin, style, speed,
                                                                  dx, dy, intensity, multiplier, shiftX, shiftY));
}

void MakeCaustics(const Sprite& sprite, const Element* element)
{
    MakeCausticsOverlay(sprite, element, "alpha", "");
}

void MakeCausticsAdd(const Sprite& sprite, const Element* element)
{
    MakeCausticsOverlay(sprite, element, "add", "_add");
}

// An element kind and "type" (null: any type) and what it makes.
struct EffectRow {
    // Compared with the element's name.
    const char* kind;
    const char* type;
    // A plain function pointer, so a maker keeps no state and gets all it needs from the sprite
    // and the element.
    MakeEffect make;
};

// Searched from the top, and the first match wins. Kind and type count together: "swing" under
// RotationAnim and under RotationMouse make different effects. A new DistortionAnim or
// DistortionMouse row gets its grid from CreateEffect; a new kind that needs one must also be
// added to MakesGridFirst.
const EffectRow kEffectRows[] = {
    {"DistortionAnim", "wave", AddGridEffect<SEDA_Wave>},
    {"DistortionAnim", "distort", AddGridEffect<SEDA_Distort>},
    {"DistortionAnim", "caustics", AddGridEffect<SEDA_Caustics>},
    {"DistortionAnim", "caustics_over", AddGridEffect<SEDA_CausticsOver>},
    {"DistortionAnim", "flag", AddGridEffect<SEDA_Flag>},
    {"DistortionMouse", "hide", SetLinkedMouseDistortion<SEDM_Hide>},
    {"DistortionMouse", "plant", SetLinkedMouseDistortion<SEDM_Plant>},
    {"DistortionMouse", "lantern", MakeLantern},
    {"DistortionMouse", "lenta", SetLinkedMouseDistortion<SEDM_Lenta>},
    {"AlphaAnim", "blink", MakeBlink},
    {"AlphaAnim", "alpha", MakeAlpha},
    {"AlphaMouse", "blink", MakeHoverBlink},
    {"Particles", nullptr, MakeParticles},
    {"RotationAnim", "circle", MakeCircle},
    {"RotationAnim", "swing", MakeSwing},
    {"RotationAnim", "rotation", MakeRotation},
    {"RotationMouse", "swing", MakeMouseSwing},
    {"RotationMouse", "follow", MakeFollow},
    {"ScaleAnim", "wink", MakeWink},
    {"ScaleAnim", "scale", MakeScale},
    {"AlphaScale", "wink", MakeAlphaWink},
    {"PositionAnim", "position", MakePosition},
    {"PositionAnim", "path", MakePath},
    {"PosAlphaScale", "caustic_ray", MakeRay},
};

void MakeEmitter(const Sprite& sprite, const Element* element)
{
    const std::string name = Xml::ReadStringOr(element, "effect_name", "");
    // An emitter without an effect name is skipped silently, with nothing logged.
    if (name.empty())
        return;
    // Offsets are whole numbers here, while a "Particles" element reads fractional ones. A delay
    // of 0 means the effect is started once and not repeated.
    const FPoint offset(float(Xml::ReadIntOr(element, "off_x", 0)), float(Xml::ReadIntOr(element, "off_y", 0)));
    sprite->AddParticles(std::make_shared<SE_ParticleAnim>(name, offset, Xml::ReadFloatOr(element, "delay", 0.0f)));
}

// The "type" of an "attributes" element, whether it makes the grid first,
// and what it makes.
struct TypedRow {
    const char* type;
    // Must be true for a maker that reads GetDistortion; otherwise its effect gets a null grid
    // unless an earlier element made one.
    bool gridFirst;
    MakeEffect make;
};

const TypedRow kTypedRows[] = {
    {"EffectWave", true, AddGridEffect<SEDA_Wave>},
    {"EffectLenta", true, SetLinkedMouseDistortion<SEDM_Lenta>},
    {"EffectLentaWave", true, MakeWaveWith<SEDM_Lenta>},
    {"EffectPlant", true, MakeWaveWith<SEDM_Plant>},
    {"EffectCaustics", true, MakeCaustics},
    {"EffectCausticsAdd", true, MakeCausticsAdd},
    {"LightRays", false, MakeRay},
    {"ParticleEmitter", false, MakeEmitter},
    {"Swing", false, MakeMouseSwing},
    {"Waves", false, MakeWaves},
};

std::string NodeName(const Element* element)
{
    // The length is passed explicitly, because rapidxml can be set to leave names without a
    // terminating zero.
    return std::string(element->name(), element->name_size());
}

bool MakesGridFirst(const std::string& kind)
{
    // These are the two kinds whose rows build effects on the sprite's grid.
    return kind == "DistortionAnim" || kind == "DistortionMouse";
}

}  // namespace

void SpriteLoader::CreateEffect(const std::shared_ptr<Sprite2D_Eff>& sprite, const Element* element)
{
    if (!sprite || !element)
        return;
    const std::string kind = NodeName(element);
    // These elements carry the effect's name in "type" and have a table of their own.
    if (kind == "attributes") {
        CreateTypedEffect(sprite, element);
        return;
    }
    const std::string type = Xml::ReadStringOr(element, "type", "");
    // Before the search, because the makers hand the grid to the effect's constructor. An unknown
    // type of these kinds therefore still leaves a grid behind.
    if (MakesGridFirst(kind))
        sprite->CreateGrid(element);
    for (const EffectRow& row : kEffectRows) {
        // The null test comes first, so a row for any type is not compared with a null string.
        if (kind == row.kind && (!row.type || type == row.type)) {
            row.make(sprite, element);
            return;
        }
    }
    Core::LogError("Sprite \"" + sprite->name + "\": no effect " + kind + " of type \"" + type + "\"");
}

void SpriteLoader::CreateTypedEffect(const std::shared_ptr<Sprite2D_Eff>& sprite, const Element* element)
{
    const std::string type = Xml::ReadStringOr(element, "type", "");
    for (const TypedRow& row : kTypedRows) {
        if (type == row.type) {
            // Here the grid is made only once a row has matched. If the sprite already has one,
            // this element's cell counts have no effect.
            if (row.gridFirst)
                sprite->CreateGrid(element);
            row.make(sprite, element);
            return;
        }
    }
    Core::LogError("Sprite \"" + sprite->name + "\": no effect of attributes type \"" + type + "\"");
}
