/*
 * Builds the display tree of one sprite element. ReadSprite loads the sprite, reads the type from
 * its attributes and either hangs the effect on that sprite or passes the element to a reader that
 * arranges one or more loaded sprites in a small tree. Effects are made in AddTypedEffect, which
 * gives the attributes element to the shared SpriteLoader. A reader that needs other values edits
 * that element just before the call and restores it right after, so the document ends up as it
 * was.
 */
#include "hiddenobject/ISpyItemLoader.h"

#include "core/xml/XmlReaders.h"
#include "sprites/Sprite2D.h"
#include "sprites/Sprite2D_Eff.h"
#include "sprites/SpriteLoader.h"

#include <string>

namespace {

using Element = ISpyItemLoader::Element;
using Attribute = rapidxml::xml_attribute<char>;

// Types whose effect goes on the sprite itself.
const char* const kOwnEffectTypes[] = {"EffectWave", "EffectLenta", "EffectLentaWave", "EffectPlant",
                                       "ParticleEmitter"};

// The match is exact and case-sensitive; a type that is not in the table is left to the tests in
// ReadSprite.
bool IsOwnEffectType(const std::string& type)
{
    for (const char* name : kOwnEffectTypes)
        if (type == name)
            return true;
    return false;
}

// Halves in floating point, so a picture 101 wide has its centre at 50.5 and not at 50.
FPoint CentrePoint(const Sprite2D& sprite)
{
    return FPoint(float(sprite.width) * 0.5f, float(sprite.height) * 0.5f);
}

// An attribute added to an element for the time of one call and taken away
// again; its text lives in the pool.
class TemporaryAttribute {
public:
    // The pool copies the value, but the attribute keeps the name only as a pointer, so the name
    // must outlive the object; string literals do.
    TemporaryAttribute(Element& element, rapidxml::memory_pool<char>& pool, const char* name, const std::string& value)
        : element(element), attribute(pool.allocate_attribute(name, pool.allocate_string(value.c_str())))
    {
        element.append_attribute(attribute);
    }
    // Unlinks the attribute only; its memory stays in the pool until the pool itself is cleared or
    // destroyed.
    ~TemporaryAttribute() { element.remove_attribute(attribute); }
    // A copy would remove the same attribute a second time.
    TemporaryAttribute(const TemporaryAttribute&) = delete;
    TemporaryAttribute& operator=(const TemporaryAttribute&) = delete;

private:
    Element& element;
    Attribute* attribute;
};

}  // namespace

ISpyItemLoader::ISpyItemLoader() : loader(std::make_shared<SpriteLoader>()) {}

ISpyItemLoader::~ISpyItemLoader() = default;

std::shared_ptr<DisplayObject2D> ISpyItemLoader::ReadSprite(Element& element)
{
    std::shared_ptr<Sprite2D> sprite = loader->LoadSprite(&element);
    Element* attributes = element.first_node("attributes");
    if (!sprite || !attributes || !Xml::HasAttribute(attributes, "type"))
        return sprite;
    const std::string type = Xml::ReadString(attributes, "type");
    if (IsOwnEffectType(type)) {
        AddTypedEffect(sprite, *attributes);
        return sprite;
    }
    // ReadSwing and ReadLightRays load the element again for themselves, so the sprite loaded
    // above is dropped in those cases.
    if (type == "Swing" || type == "Waves")
        return ReadSwing(element, *attributes, type == "Waves");
    if (type == "EffectCaustics")
        return ReadCaustics(element, *attributes, sprite);
    if (type == "LightRays")
        return ReadLightRays(element, *attributes);
    return sprite;
}

void ISpyItemLoader::AddTypedEffect(const std::shared_ptr<DisplayObject2D>& object, const Element& attributes)
{
    // The kind is tested before the unchecked cast. A null object is skipped, which lets callers
    // pass on a load that failed.
    if (object && object->kind == DisplayObject2D::kSpriteWithEffects)
        loader->CreateEffect(std::static_pointer_cast<Sprite2D_Eff>(object), &attributes);
}

// An item (named) turns about off from its picture's centre, which lies on
// the tree's origin; scenery ("-") keeps its place and turns about off from
// its picture's corner.
std::shared_ptr<DisplayObject2D> ISpyItemLoader::ReadSwing(Element& element, Element& attributes, bool waves)
{
    std::shared_ptr<Sprite2D> child = loader->LoadSprite(&element);
    if (!child)
        return nullptr;
    const bool named = Xml::ReadStringOr(&element, "name", "") != "-";
    auto parent = std::make_shared<Sprite2D>("SwingParent", FPoint());
    auto dummy = std::make_shared<Sprite2D>("SwingDummy", FPoint());
    const FPoint off(float(Xml::ReadIntOr(&attributes, "off_x", 0)), float(Xml::ReadIntOr(&attributes, "off_y", 0)));
    dummy->position = off;
    if (named) {
        // For a 100 by 60 picture and off (10, 5) the child lies at (-60, -35). With the dummy at
        // (10, 5) that adds up to (-50, -30), minus half the picture.
        child->position = CentrePoint(*child) * -1.0f - off;
    } else {
        // The child's origin is taken before its position is overwritten. The dummy's off and the
        // child's minus off cancel out, so the parent alone sets the place.
        parent->position = child->GetOrigin();
        child->position = off * -1.0f;
    }
    child->rotateParent = true;
    // The start attributes must exist while the effect is created, and the end of this block takes
    // them away again.
    if (waves && named) {
        const FPoint placed = child->GetOrigin();
        TemporaryAttribute startX(attributes, pool, "startX", FloatToString(placed.x));
        TemporaryAttribute startY(attributes, pool, "startY", FloatToString(placed.y));
        AddTypedEffect(child, attributes);
    } else {
        AddTypedEffect(child, attributes);
    }
    dummy->AddChild(child);
    parent->AddChild(dummy);
    return parent;
}

// The copy sits on the sprite's own picture (its position is its pivot, in
// the sprite's frame), drawn additively under the caustics overlay.
std::shared_ptr<DisplayObject2D> ISpyItemLoader::ReadCaustics(Element& element, Element& attributes,
                                                               const std::shared_ptr<Sprite2D>& sprite)
{
    std::shared_ptr<Sprite2D> copy = loader->LoadSprite(&element);
    if (copy) {
        copy->normalBlend = 0;
        copy->position = copy->pivot;
        sprite->AddChild(copy);
    }
    AddTypedEffect(sprite, attributes);
    // ReadSprite has already checked that the attribute exists. The attribute holds a pointer and
    // not a copy of its text, so keeping the old pointer and length is enough to restore it. The
    // sprite's own effect must be made before the type is changed.
    Attribute* type = attributes.first_attribute("type");
    const char* original = type->value();
    const std::size_t originalSize = type->value_size();
    type->value("EffectCausticsAdd");
    AddTypedEffect(copy, attributes);
    type->value(original, originalSize);
    return sprite;
}

std::shared_ptr<DisplayObject2D> ISpyItemLoader::ReadLightRays(Element& element, const Element& attributes)
{
    auto parent = std::make_shared<Sprite2D>("LightRays", FPoint());
    const int count = Xml::ReadIntOr(&attributes, "count", 1);
    // A count of 0 or less gives an empty parent, and a copy that fails to load leaves out its
    // ray.
    for (int i = 0; i < count; ++i) {
        auto ray = std::make_shared<Sprite2D_Eff>("LightRayDummy", "", FPoint());
        std::shared_ptr<Sprite2D> copy = loader->LoadSprite(&element);
        if (!copy)
            continue;
        // The pivot is the middle of the edge at y 0: a copy 80 wide gets (40, 0).
        copy->pivot = FPoint(float(copy->width) * 0.5f, 0.0f);
        AddTypedEffect(copy, attributes);
        ray->AddChild(copy);
        parent->AddChild(ray);
    }
    return parent;
}
