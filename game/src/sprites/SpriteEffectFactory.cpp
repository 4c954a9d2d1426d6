// The sprite loader's effect factory: which effect an effect element makes
// and which slot of the sprite receives it.
#include "core/Log.h"
#include "core/xml/XmlReaders.h"
#include "sprites/Sprite2D_Eff.h"
#include "sprites/SpriteEffects.h"
#include "sprites/SpriteLoader.h"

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

// An element kind and "type" (null: any type) and what it makes.
struct EffectRow {
    const char* kind;
    const char* type;
    MakeEffect make;
};

const EffectRow kEffectRows[] = {
    {"Particles", nullptr, MakeParticles},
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
