#pragma once

#include <rapidxml/rapidxml.hpp>

#include <memory>

class DisplayObject2D;
class Sprite2D;
class SpriteLoader;

// Turns a "Sprite" element of a level's "Items" into the display tree its
// scene object shows: the sprite the element describes (with its own
// "Effects" and child sprites) and the scene effect that the "type" of its
// "attributes" child names, given to the right node of a tree built for it:
//   "EffectWave", "EffectLenta", "EffectLentaWave", "EffectPlant",
//   "ParticleEmitter": the effect on the sprite itself;
//   "Swing", "Waves": the sprite turned about the point ("off_x", "off_y")
//     under "SwingParent" / "SwingDummy";
//   "EffectCaustics": the sprite, with an additive copy over it under the
//     "EffectCausticsAdd" overlay;
//   "LightRays": "count" rays, each a copy of the sprite under its own node.
// One loader serves one level load; the document must outlive the load.
class ISpyItemLoader {
public:
    using Element = rapidxml::xml_node<char>;

    ISpyItemLoader();
    ~ISpyItemLoader();

    // Null when the element yields no sprite (no "name", logged by the
    // sprite loader). The attributes the work adds to and changes on the
    // element's "attributes" are taken back before it returns.
    std::shared_ptr<DisplayObject2D> ReadSprite(Element& sprite);

private:
    // The scene effect of the attributes' "type" on a node that takes
    // effects; other nodes take none.
    void AddTypedEffect(const std::shared_ptr<DisplayObject2D>& object, const Element& attributes);
    std::shared_ptr<DisplayObject2D> ReadSwing(Element& sprite, Element& attributes, bool waves);
    std::shared_ptr<DisplayObject2D> ReadCaustics(Element& sprite, Element& attributes,
                                                  const std::shared_ptr<Sprite2D>& loaded);
    std::shared_ptr<DisplayObject2D> ReadLightRays(Element& sprite, const Element& attributes);

    std::shared_ptr<SpriteLoader> loader;
    rapidxml::memory_pool<char> pool;  // the attributes added for one call
};
