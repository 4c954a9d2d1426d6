/*
 * Draws and animates objects read from XML: pictures or plain rectangles, particle effects,
 * animations and symbols cut from a sheet. CreateLayerObjectFromXml picks the class by element
 * name. For pictures and animations, Show and Hide take and release the resources that Draw needs.
 * Placement comes from the shared x, y, angle, scale and colour, of which an effect uses only the
 * position and the alpha.
 */
#include "gui/LayerObject.h"

#include "core/Log.h"
#include "core/math/FPoint.h"
#include "core/math/IRect.h"
#include "core/math/Vector3.h"
#include "core/xml/XmlReaders.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/anim/Animation.h"
#include "resources/ResourceManager.h"
#include "scene/particles/EffectLibrary.h"
#include "scene/particles/ParticleEffect.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kBlendNormal = 0;
constexpr int kBlendAdditive = 2;

// The symbol sheet: 52 x 52 cells, 19 to a row, on a 1024 x 512 texture.
constexpr int kSymbolCell = 52;
// 19 cells take 988 of the 1024 pixels; a twentieth would not fit.
constexpr int kSymbolsPerRow = 19;
constexpr float kSymbolU = 52.0f / 1024.0f;
constexpr float kSymbolV = 52.0f / 512.0f;
// 0.7 cycles of 40 frames make 28 frames a second.
constexpr float kSymbolCyclesPerSecond = 0.7f;
constexpr int kSymbolFramesPerCycle = 40;

std::string NameOf(const Xml::TiXmlElement& element)
{
    return Xml::TiReadStringOr(&element, "name", "");
}

}  // namespace

// The full size fixes the corner and the other size is what gets drawn; they differ when a
// texture's surface is larger than its image. Callers add 2 * rotX to the full width, which
// cancels the shift in the translation. With both scales 1, an image 100 wide with rotX 20 starts
// at x + 20 - 70 = x - 50, so unturned it stays centred on x, but it turns about x + 20.
void LayerObject::DrawPlaced(float fullWidth, float fullHeight, float width, float height) const
{
    Render::RenderDeviceInterface& device = *Render::device;
    Render::PushColor(color);
    device.PushMatrix();
    device.Translate(math::Vector3(x + rotX * scale, y + rotY * scale, 0.0f));
    device.Rotate(math::Vector3(0.0f, 0.0f, 1.0f), angle);
    Render::DrawRectF(-fullWidth / 2.0f, -fullHeight / 2.0f, width, height);
    device.PopMatrix();
    Render::PopColor();
}

LoTexture::LoTexture(const Xml::TiXmlElement& element) : LayerObject(NameOf(element))
{
    width = Xml::TiReadFloatOr(&element, "width", 0.0f);
    height = Xml::TiReadFloatOr(&element, "height", 0.0f);
    const char* source = element.Attribute("texture");
    if (!source) {
        x = width / 2.0f;
        y = height / 2.0f;
        return;
    }
    hasTexture = true;
    // A leading # names a resource, whose size is read at once; other text is a file path, opened
    // only in Show.
    if (source[0] == '#') {
        resourceTexture = true;
        texture = Core::resourceManager.GetTexture(source);
        x = static_cast<float>(texture->imageWidth) / 2.0f;
        y = static_cast<float>(texture->imageHeight) / 2.0f;
    } else {
        path = source;
    }
}

LoTexture::~LoTexture()
{
    // Released only while showing, since otherwise Hide has already done it.
    if (fileTexture && showing)
        fileTexture->Release();
}

void LoTexture::Do(const std::string& command)
{
    if (command == "WrapH")
        wrapH = true;
    else if (command == "WrapV")
        wrapV = true;
    else if (command == "Additive")
        additive = true;
    else if (command == "Alpha")
        additive = false;
}

void LoTexture::Show()
{
    // The flag lets only the first of repeated calls through, so an upload is matched by one
    // release in Hide.
    if (showing)
        return;
    showing = true;
    if (!hasTexture)
        return;
    if (resourceTexture) {
        Core::resourceManager.UploadGroup(texture->group);
        return;
    }
    if (!fileTexture)
        fileTexture = Render::Texture::TextureFromPath(path, false, 0);
    else
        fileTexture->Load(path);
    fileTexture->Upload(true);
    texture = fileTexture.get();
    x = static_cast<float>(texture->imageWidth) / 2.0f;
    y = static_cast<float>(texture->imageHeight) / 2.0f;
}

void LoTexture::Hide()
{
    if (!showing)
        return;
    showing = false;
    if (!hasTexture)
        return;
    if (resourceTexture)
        Core::resourceManager.ReleaseGroup(texture->group);
    else if (fileTexture)
        fileTexture->Release();
}

void LoTexture::Draw()
{
    Render::RenderDeviceInterface& device = *Render::device;
    if (additive)
        device.SetBlendMode(kBlendAdditive);
    if (texture) {
        texture->Bind(0, 0);
        // The surface may be larger than the image it holds: at scale 1 and without offsets, an
        // image 100 wide on a surface of 128 is drawn from -50 to 78, the image itself filling -50
        // to 50.
        float w = static_cast<float>(texture->surfaceWidth) * scale * scaleX;
        float h = static_cast<float>(texture->surfaceHeight) * scale * scaleY;
        float fullW = (static_cast<float>(texture->imageWidth) + 2.0f * rotX) * scale * scaleX;
        float fullH = (static_cast<float>(texture->imageHeight) + 2.0f * rotY) * scale * scaleY;
        // Negative sizes mirror the picture about its centre: the same image then runs from 50 to
        // -50.
        if (wrapH) {
            w = -w;
            fullW = -fullW;
        }
        if (wrapV) {
            h = -h;
            fullH = -fullH;
        }
        DrawPlaced(fullW, fullH, w, h);
    } else {
        // A plain rectangle: the scales do not apply to it.
        device.SetTexturing(false);
        Render::PushColor(color);
        device.PushMatrix();
        device.Translate(math::Vector3(x + rotX * scale, y + rotY * scale, 0.0f));
        device.Rotate(math::Vector3(0.0f, 0.0f, 1.0f), angle);
        Render::DrawRectF(-width / 2.0f, -height / 2.0f, width, height);
        device.PopMatrix();
        Render::PopColor();
        // Device state is shared, so texturing goes back on for whatever is drawn next.
        device.SetTexturing(true);
    }
    if (additive)
        device.SetBlendMode(kBlendNormal);
}

LoEffect::LoEffect(const Xml::TiXmlElement& element) : LayerObject(NameOf(element))
{
    effectName = Xml::TiReadStringOr(&element, "effect", "");
    MakeEffect();
    if (effect)
        effect->Reset();
}

LoEffect::~LoEffect() = default;

void LoEffect::MakeEffect()
{
    // The library logs a name it does not have.
    if (const ParticleEffect* prototype = Core::EffectLibrary::FindEffect(effectName)) {
        // A copy of its own, so that changes to this effect leave the library's prototype
        // untouched.
        effect = std::make_unique<ParticleEffect>(*prototype);
        effect->name = effectName;
    }
}

void LoEffect::Update(float dt)
{
    // An invisible effect stands still and goes on from the same state once visible again.
    if (effect && isVisible)
        effect->Update(dt);
}

void LoEffect::Draw()
{
    if (!effect)
        return;
    // Passed on at each draw, so the effect follows changes of x, y and alpha; an alpha of 255
    // becomes 1.0.
    effect->SetPos(FPoint(x, y));
    effect->SetAlpha(static_cast<float>(color.alpha) / 255.0f);
    effect->Draw();
}

void LoEffect::Do(const std::string& command)
{
    // After "Finish" has dropped the effect, "Reset" makes a new one. The position is set first so
    // that the restart happens at the current place.
    if (command == "Reset") {
        if (!effect)
            MakeEffect();
        if (effect) {
            effect->SetPos(FPoint(x, y));
            effect->Reset();
        }
    } else if (command == "Finish") {
        effect.reset();
    }
}

LoAnimation::LoAnimation(const Xml::TiXmlElement& element) : LayerObject(NameOf(element))
{
    animationId = Xml::TiReadStringOr(&element, "animation", "");
    animation = Core::resourceManager.GetAnimation(animationId);
}

void LoAnimation::Update(float dt)
{
    if (animation)
        animation->Update(dt);
}

void LoAnimation::Show()
{
    // No flag filters repeats here, unlike in LoTexture: each call reaches the resource manager,
    // so callers have to pair Show with Hide.
    Core::resourceManager.UploadResource(animationId);
}

void LoAnimation::Hide()
{
    Core::resourceManager.ReleaseResource(animationId);
}

void LoAnimation::Draw()
{
    if (!animation)
        return;
    const float frameW = static_cast<float>(animation->frameWidth);
    const float frameH = static_cast<float>(animation->frameHeight);
    const float w = frameW * scale * scaleX;
    const float h = frameH * scale * scaleY;
    const float fullW = (frameW + 2.0f * rotX) * scale * scaleX;
    const float fullH = (frameH + 2.0f * rotY) * scale * scaleY;
    if (animation->sheet) {
        // A sheet holds every frame: only the current frame's part is drawn.
        Render::RenderDeviceInterface& device = *Render::device;
        Render::PushColor(color);
        device.PushMatrix();
        device.Translate(math::Vector3(x + rotX * scale, y + rotY * scale, 0.0f));
        device.Rotate(math::Vector3(0.0f, 0.0f, 1.0f), angle);
        // The placing is that of DrawPlaced, which cannot be used here because it takes no texture
        // coordinates to pick the frame with.
        animation->sheet->DrawRectFUV(-fullW / 2.0f, -fullH / 2.0f, w, h, animation->currentUV);
        device.PopMatrix();
        Render::PopColor();
        return;
    }
    animation->Bind(0, 0);
    DrawPlaced(fullW, fullH, w, h);
}

LoSymbol::LoSymbol(const Xml::TiXmlElement& element) : LayerObject(NameOf(element))
{
    startFrame = Xml::TiReadIntOr(&element, "startFrame", 0);
    sheet = Core::resourceManager.GetTexture("#ReceiversSymbols");
}

int LoSymbol::CurrentFrame() const
{
    const float cycles = kSymbolCyclesPerSecond * time;
    const float share = cycles - std::floor(cycles);
    return startFrame + static_cast<int>(static_cast<float>(kSymbolFramesPerCycle) * share);
}

void LoSymbol::Draw()
{
    // A negative start frame would give a cell before the sheet's first.
    const int frame = std::max(0, CurrentFrame());
    // The remainder is the column and the quotient the row, both from 0: frame 24 is column 5 of
    // row 1, so u = 260/1024 and v = 52/512.
    const float u = static_cast<float>(frame % kSymbolsPerRow) * kSymbolU;
    const float v = static_cast<float>(frame / kSymbolsPerRow) * kSymbolV;
    Render::RenderDeviceInterface& device = *Render::device;
    sheet->Bind(0, 0);
    device.SetMatrixMode(Render::kMatrixWorld);
    Render::PushColor(color);
    device.PushMatrix();
    device.Translate(math::Vector3(x + rotX * scale, y + rotY * scale, 0.0f));
    device.Scale(scaleX * scale, scaleY * scale, 1.0f);
    device.Rotate(math::Vector3(0.0f, 0.0f, 1.0f), angle);
    Render::DrawRectUV(IRect(-kSymbolCell / 2, -kSymbolCell / 2, kSymbolCell, kSymbolCell), u, u + kSymbolU, v,
                       v + kSymbolV);
    device.PopMatrix();
    Render::PopColor();
}

// Returns a new object that the caller must delete, or null when the element has no name or an
// unknown kind, so the result has to be tested.
LayerObject* CreateLayerObjectFromXml(const Xml::TiXmlElement& element)
{
    if (!element.Attribute("name"))
        return nullptr;
    const std::string& kind = element.ValueStr();
    if (kind == "Texture")
        return new LoTexture(element);
    if (kind == "Effect")
        return new LoEffect(element);
    if (kind == "Animation")
        return new LoAnimation(element);
    if (kind == "Symbol")
        return new LoSymbol(element);
    return nullptr;
}
