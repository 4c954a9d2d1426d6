/*
 * Loads layers from XML at the first "Upload", hands them to a Lua script and draws them under a
 * frame picture and a caption. The widget and its player share the layer set: the player, run by
 * the controller manager, advances the objects and then calls the script, while the widget's
 * drawing turns visibility flags into Show and Hide calls. "Play" has no effect before "Upload",
 * since there is no player yet, and a new player stays stopped until it arrives.
 */
#include "gui/LayeredAnimation.h"

#include "core/Log.h"
#include "core/math/IPoint.h"
#include "core/math/IRect.h"
#include "core/math/Vector3.h"
#include "core/messages/Message.h"
#include "core/script/Call.h"
#include "core/script/LuaRuntime.h"
#include "core/time/ControllerManager.h"
#include "core/xml/XmlReaders.h"
#include "gui/LayeredAnimationBindings.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"

#include <utility>

LayeredAnimationCaption layeredAnimationCaption;

namespace {

const char* const kDescriptionFile = "mults.xml";
const char* const kScriptFile = "mult.lua";
const IRect kViewport(150, 28, 500, 340);
const IPoint kInitialPosition(70, 520);

LayeredAnimation::ObjectMaker& Maker()
{
    static LayeredAnimation::ObjectMaker maker;
    return maker;
}

// Calls a function of "mult.lua"; a failure is reported under the heading
// and swallowed.
template <class... A>
void CallAnimationScript(const char* function, const std::string& heading, const A&... args)
{
    // The lock covers the error report too, which reads what the failed call left on the stack.
    // Without the pop below, each failure would leave a value behind. With no Lua state the call
    // is skipped silently.
    Core::ScriptLock lock;
    lua_State* L = Core::GetCurrentLuaState();
    if (!L || Script::CallGlobal(L, function, args...))
        return;
    Core::LuaReportError(L, heading);
    lua_pop(L, 1);
}

std::string ErrorHeading(const std::string& name)
{
    return "LUA Error calling [" + name + "]";
}

}  // namespace

LayerObject* AnimLayer::getObject(const std::string& objectName) const
{
    // Of two objects with the same name the first in drawing order is found, while the table made
    // by PublishLayerSet keeps the last. The layer keeps ownership of the result.
    for (const auto& object : objects) {
        if (object->name == objectName)
            return object.get();
    }
    return nullptr;
}

AnimLayer* LayerSet::getLayer(const std::string& layerName) const
{
    for (const auto& layer : layers) {
        if (layer->name == layerName)
            return layer.get();
    }
    return nullptr;
}

std::string SceneTextId(int scene)
{
    switch (scene) {
    case 8:
        return "Scene_9";  // 8 and 9 are crossed over in the game's texts
    case 9:
        return "Scene_8";
    case 30:
        return "Scene_3a";
    default:
        // Scene 10 gives "Scene_10"; 0 and 11 give an empty id, which draws no caption.
        return scene >= 1 && scene <= 10 ? "Scene_" + std::to_string(scene) : std::string();
    }
}

LayeredAnimationPlayer::LayeredAnimationPlayer(std::shared_ptr<LayerSet> set)
    : IController("LayeredAnimationPlayer"), layerSet(std::move(set))
{
    Reset();
}

void LayeredAnimationPlayer::Update(float dt)
{
    // Stopping freezes the objects as well as the script. While playing, the objects step first,
    // so AnimationDo sees their state after this step.
    if (stopped || orphaned)
        return;
    for (const auto& layer : layerSet->layers) {
        for (const auto& object : layer->objects)
            object->Update(dt);
    }
    CallAnimationScript("AnimationDo", ErrorHeading(scriptName), dt);
}

void LayeredAnimationPlayer::Reset()
{
    CallAnimationScript("AnimationReset", ErrorHeading(scriptName));
}

void LayeredAnimation::SetObjectMaker(ObjectMaker maker)
{
    Maker() = std::move(maker);
}

LayeredAnimation::LayeredAnimation(const std::string& name)
    : GUI::Widget(name), layerSet(std::make_shared<LayerSet>())
{
    SetClientRect(IRect(kInitialPosition.x, kInitialPosition.y, 0, 0));
}

// The player can outlive the widget for a while; its own share of the layer set keeps the objects
// alive, and the flag makes its Update do nothing.
LayeredAnimation::~LayeredAnimation()
{
    // The manager deletes the player at its next update.
    if (player)
        player->orphaned = true;
}

GUI::Widget* LayeredAnimation::Create(const Xml::TiXmlElement& element)
{
    return new LayeredAnimation(Xml::TiReadStringOr(&element, "name", ""));
}

void LayeredAnimation::AcceptMessage(const Message& message)
{
    if (message.is("Play")) {
        if (player)
            player->stopped = false;
    } else if (message.is("Reset")) {
        if (player)
            player->Reset();
    } else if (message.is("Stop")) {
        if (player)
            player->stopped = true;
    } else if (message.is("Upload")) {
        if (!loaded)
            Load();
    }
    // "Release" leaves the animation loaded.
}

Message LayeredAnimation::QueryState(const Message& message)
{
    if (message.is("GetCurrentScene"))
        return Message("SceneNumber", layeredAnimationCaption.scene);
    return Message();
}

void LayeredAnimation::Load()
{
    // Set before anything is read, so a failed load is not tried again at the next "Upload".
    loaded = true;
    Xml::TiXmlDocument document;
    // A missing or broken file is reported by the loader and leaves no layers.
    if (Core::LoadXmlDocument(document, kDescriptionFile) && document.RootElement())
        ReadSet(document.RootElement()->FirstChildElement("LayerSet"));
    // The order matters: the table must exist before the script file runs, so that its top-level
    // code can use the layers, and the file must run before the player is made, because the
    // player's constructor already calls AnimationReset. That function therefore runs once before
    // AnimationInit and once after it.
    PublishLayerSet(*layerSet);
    Core::LuaDoFile(kScriptFile);
    player = new LayeredAnimationPlayer(layerSet);
    Core::controllerManager.addController(player);
    frameTexture = Core::resourceManager.GetTexture("#MultBackground");
    CallAnimationScript("AnimationInit", ErrorHeading(name));
    CallAnimationScript("AnimationReset", ErrorHeading(name));
}

void LayeredAnimation::ReadSet(const Xml::TiXmlElement* element)
{
    if (!element)
        return;
    layerSet->name = Xml::TiReadStringOr(element, "name", "");
    const ObjectMaker& maker = Maker();
    for (const Xml::TiXmlElement* layerElement = element->FirstChildElement("Layer"); layerElement;
         layerElement = layerElement->NextSiblingElement("Layer")) {
        auto layer = std::make_unique<AnimLayer>();
        layer->name = Xml::TiReadStringOr(layerElement, "name", "");
        for (const Xml::TiXmlElement* child = layerElement->FirstChildElement(); child;
             child = child->NextSiblingElement()) {
            LayerObject* object = maker ? maker(*child) : CreateLayerObjectFromXml(*child);
            if (object)
                layer->objects.emplace_back(object);
        }
        layerSet->layers.push_back(std::move(layer));
    }
}

void LayeredAnimation::Draw()
{
    Render::RenderDeviceInterface& device = *Render::device;
    device.BeginScreenSpaceViewport(kViewport.x, kViewport.y, kViewport.width, kViewport.height);
    DrawLayers();
    device.SetFullViewport();
    device.EndScreenSpace();
    if (frameTexture) {
        frameTexture->Bind(0, 0);
        frameTexture->Draw(IPoint(0, 0));
    }
    DrawCaption();
}

void LayeredAnimation::DrawLayers()
{
    Render::RenderDeviceInterface& device = *Render::device;
    for (const auto& layer : layerSet->layers) {
        // Changes are noticed only while drawing, so a flag switched off and on again between two
        // draws sends neither Hide nor Show. A new layer starts visible but not shown, so its
        // first draw calls Show before any of its objects is drawn.
        if (!layer->isVisible) {
            if (layer->shown) {
                layer->shown = false;
                for (const auto& object : layer->objects)
                    object->Hide();
            }
            continue;
        }
        if (!layer->shown) {
            layer->shown = true;
            for (const auto& object : layer->objects)
                object->Show();
        }
        for (const auto& object : layer->objects) {
            // Each object gets its own matrix, so its transforms do not reach the next one. The
            // layer's offset is not scaled: with layer x 100 and scale 2, an object at x 10 lands
            // at 120.
            device.PushMatrix();
            device.Translate(math::Vector3(layer->x, layer->y, 0.0f));
            device.ScaleUniform(layer->scale);
            if (object->isVisible)
                object->Draw();
            device.PopMatrix();
        }
    }
}

void LayeredAnimation::DrawCaption()
{
    // The stored number starts at -1, so scene 0 also passes here once and leaves the caption
    // null.
    if (layeredAnimationCaption.scene != captionScene) {
        captionScene = layeredAnimationCaption.scene;
        const std::string id = SceneTextId(captionScene);
        caption = id.empty() ? nullptr : Core::resourceManager.GetText(id);
    }
    if (!caption)
        return;
    // An alpha of 255 gives 1.0 and 51 gives 0.2; the value is not clamped here.
    Render::PushAlpha(static_cast<float>(layeredAnimationCaption.alpha) / 255.0f);
    caption->Draw(static_cast<float>(layeredAnimationCaption.x), static_cast<float>(layeredAnimationCaption.y));
    Render::PopAlpha();
}
