#pragma once

#include "core/Xml.h"
#include "core/math/Color.h"

#include <memory>
#include <string>

class ParticleEffect;

namespace Render {
class Animation;
class Texture;
}  // namespace Render

// One object of a layered animation: a picture, a particle effect, a frame
// animation or an animated symbol, placed by its animation script. The
// layer that holds it draws it inside the layer's own translation and scale,
// tells it to show when the layer turns visible (it acquires its resources)
// and to hide when the layer turns invisible (it releases them).
//
// Placement of pictures and animations: with s = scale the origin moves to
// (x + rotX s, y + rotY s) and turns by angle; the picture is drawn centred
// on that point as if its size included twice the pivot offset, so it stays
// centred on (x, y) at angle 0 and turns about the pivot otherwise.
class LayerObject {
public:
    explicit LayerObject(const std::string& objectName) : name(objectName) {}
    virtual ~LayerObject() = default;
    LayerObject(const LayerObject&) = delete;
    LayerObject& operator=(const LayerObject&) = delete;

    virtual void Draw() {}
    virtual void Update(float) {}  // seconds
    virtual void Do(const std::string&) {}  // a named command from the script
    virtual void Hide() {}
    virtual void Show() {}

    std::string name;
    float x = 0.0f, y = 0.0f;  // the centre, in the layer
    float scale = 1.0f;
    float scaleX = 1.0f, scaleY = 1.0f;
    float angle = 0.0f;  // degrees about the pivot
    float rotX = 0.0f, rotY = 0.0f;  // pivot offset from the centre, unscaled pixels
    bool isVisible = true;
    Color color;

protected:
    // Translates to the pivot, turns by angle and draws the bound texture
    // over (-W/2, -H/2, w, h) in the object's colour, where W and H are the
    // full size with the pivot offsets.
    void DrawPlaced(float fullWidth, float fullHeight, float width, float height) const;
};

// A picture: a resource texture ("#id", centred on half its image size at
// once) or a picture file (loaded at its first Show, centred then). Without
// a texture it is a plain rectangle of width x height in its colour.
class LoTexture : public LayerObject {
public:
    explicit LoTexture(const Xml::TiXmlElement& element);
    ~LoTexture() override;

    void Draw() override;
    // "WrapH", "WrapV": mirror (for good); "Additive", "Alpha": blending.
    void Do(const std::string& command) override;
    void Hide() override;
    void Show() override;

    Render::Texture* texture = nullptr;
    bool wrapH = false, wrapV = false;
    float width = 0.0f, height = 0.0f;
    bool hasTexture = false;
    bool additive = false;
    bool resourceTexture = false;
    std::string path;
    bool showing = false;

private:
    std::shared_ptr<Render::Texture> fileTexture;  // the picture of path, once shown
};

// A particle effect copied from the effect library, at (x, y).
class LoEffect : public LayerObject {
public:
    explicit LoEffect(const Xml::TiXmlElement& element);
    ~LoEffect() override;

    void Update(float dt) override;
    void Draw() override;
    // "Reset": restarts at (x, y), making a new copy after "Finish";
    // "Finish": the effect goes.
    void Do(const std::string& command) override;

    std::unique_ptr<ParticleEffect> effect;
    std::string effectName;

private:
    void MakeEffect();
};

// A frame animation from the resource manager, uploaded while shown.
class LoAnimation : public LayerObject {
public:
    explicit LoAnimation(const Xml::TiXmlElement& element);

    void Update(float dt) override;
    void Draw() override;
    void Hide() override;
    void Show() override;

    std::shared_ptr<Render::Animation> animation;
    std::string animationId;
};

// A 52 x 52 symbol cut from the sheet "#ReceiversSymbols" (1024 x 512, 19
// cells to a row), cycling through 40 frames from startFrame 0.7 times a
// second.
class LoSymbol : public LayerObject {
public:
    explicit LoSymbol(const Xml::TiXmlElement& element);

    void Update(float dt) override { time += dt; }
    void Draw() override;
    int CurrentFrame() const;

    Render::Texture* sheet = nullptr;
    int startFrame = 0;
    float time = 0.0f;
};

// The object an element of "mults.xml" describes ("Texture", "Effect",
// "Animation" or "Symbol", named by "name"); null without a name or for
// another element. The caller owns it.
LayerObject* CreateLayerObjectFromXml(const Xml::TiXmlElement& element);
