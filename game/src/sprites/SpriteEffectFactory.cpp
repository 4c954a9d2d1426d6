// The sprite loader's effect factory: which effect an effect element makes
// and which slot of the sprite receives it.
#include "core/Log.h"
#include "core/xml/XmlReaders.h"
#include "sprites/BlinkEffects.h"
#include "sprites/MouseMotionEffects.h"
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
    sprite->AddParticles(std::make_shared<SE_ParticleAnim>(element));
}

void MakeBlink(const Sprite& sprite, const Element* element)
{
    sprite->SetAlphaAnim(std::make_shared<SEAA_Blink>(element));
}

void MakeAlpha(const Sprite& sprite, const Element* element)
{
    sprite->SetAlphaAnim(LoadAlphaAnimation(element));
}

void MakeHoverBlink(const Sprite& sprite, const Element* element)
{
    sprite->SetAlphaMouse(std::make_shared<SEAM_Blink>(element));
}

void MakeCircle(const Sprite& sprite, const Element* element)
{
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
    sprite->SetRotationMouse(std::make_shared<SERM_Swing>(sprite->origin, sprite->GetLocalRect(), element));
}

void MakeFollow(const Sprite& sprite, const Element*)
{
    sprite->SetRotationMouse(std::make_shared<SERM_Follow>(sprite->origin));
}

void MakeWink(const Sprite& sprite, const Element* element)
{
    sprite->SetScaleAnim(std::make_shared<SESA_Wink>(element));
}

void MakeScale(const Sprite& sprite, const Element* element)
{
    sprite->SetScaleAnim(LoadScaleAnimation(element));
}

void MakeAlphaWink(const Sprite& sprite, const Element* element)
{
    sprite->SetAlphaScale(std::make_shared<SEAS_Wink>(element));
}

void MakePosition(const Sprite& sprite, const Element* element)
{
    sprite->SetPositionAnim(LoadPositionAnimation(element));
}

void MakePath(const Sprite& sprite, const Element* element)
{
    sprite->SetPositionAnim(LoadPathAnimation(element));
}

void MakeWaves(const Sprite& sprite, const Element* element)
{
    sprite->SetFullEffect(std::make_shared<SEF_Waves>(sprite->origin, sprite->GetLocalRect(), element));
}

// An element kind and "type" (null: any type) and what it makes.
struct EffectRow {
    const char* kind;
    const char* type;
    MakeEffect make;
};

const EffectRow kEffectRows[] = {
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
};

void MakeEmitter(const Sprite& sprite, const Element* element)
{
    const std::string name = Xml::ReadStringOr(element, "effect_name", "");
    if (name.empty())
        return;
    const FPoint offset(float(Xml::ReadIntOr(element, "off_x", 0)), float(Xml::ReadIntOr(element, "off_y", 0)));
    sprite->AddParticles(std::make_shared<SE_ParticleAnim>(name, offset, Xml::ReadFloatOr(element, "delay", 0.0f)));
}

// The "type" of an "attributes" element, whether it makes the grid first,
// and what it makes.
struct TypedRow {
    const char* type;
    bool gridFirst;
    MakeEffect make;
};

const TypedRow kTypedRows[] = {
    {"ParticleEmitter", false, MakeEmitter},
    {"Swing", false, MakeMouseSwing},
    {"Waves", false, MakeWaves},
};

std::string NodeName(const Element* element)
{
    return std::string(element->name(), element->name_size());
}

bool MakesGridFirst(const std::string& kind)
{
    return kind == "DistortionAnim" || kind == "DistortionMouse";
}

}  // namespace

void SpriteLoader::CreateEffect(const std::shared_ptr<Sprite2D_Eff>& sprite, const Element* element)
{
    if (!sprite || !element)
        return;
    const std::string kind = NodeName(element);
    if (kind == "attributes") {
        CreateTypedEffect(sprite, element);
        return;
    }
    const std::string type = Xml::ReadStringOr(element, "type", "");
    if (MakesGridFirst(kind))
        sprite->CreateGrid(element);
    for (const EffectRow& row : kEffectRows) {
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
            if (row.gridFirst)
                sprite->CreateGrid(element);
            row.make(sprite, element);
            return;
        }
    }
    Core::LogError("Sprite \"" + sprite->name + "\": no effect of attributes type \"" + type + "\"");
}
