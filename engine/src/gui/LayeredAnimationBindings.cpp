/*
 * Opens the layer classes to Lua and builds the global table through which a script reaches its
 * layers. Scripts write plain fields and the shared caption; the result shows when
 * LayeredAnimation next draws, which is also when a changed layer visibility turns into Show or
 * Hide calls.
 */
#include "gui/LayeredAnimationBindings.h"

#include "core/script/LuaBinding.h"
#include "core/script/LuaRuntime.h"
#include "gui/LayeredAnimation.h"

namespace {

using Script::Module;

// Do is a virtual call, so a script gets the behaviour of the actual object although only the base
// class is bound.
void BindObjects(Module& module)
{
    module.Class<LayerObject>("LayerObject")
        .Property("x", &LayerObject::x)
        .Property("y", &LayerObject::y)
        .Property("rotX", &LayerObject::rotX)
        .Property("rotY", &LayerObject::rotY)
        .Property("isVisible", &LayerObject::isVisible)
        .Property("scale", &LayerObject::scale)
        .Property("scaleX", &LayerObject::scaleX)
        .Property("scaleY", &LayerObject::scaleY)
        .Property("angle", &LayerObject::angle)
        .Property("color", &LayerObject::color)
        .Method("Do", [](LayerObject& object, const std::string& command) { object.Do(command); });
    module.Class<AnimLayer>("AnimLayer")
        .Property("x", &AnimLayer::x)
        .Property("y", &AnimLayer::y)
        .Property("isVisible", &AnimLayer::isVisible)
        .Property("scale", &AnimLayer::scale)
        .Method("getObject", &AnimLayer::getObject);
    module.Class<LayerSet>("LayerSet").Method("getLayer", &LayerSet::getLayer);
}

}  // namespace

void RegisterLayeredAnimationBindings(Module& module)
{
    BindObjects(module);
    module
        .Function("SetIdTextScene",
                  [](int scene, int x, int y) {
                      layeredAnimationCaption.scene = scene;
                      layeredAnimationCaption.x = x;
                      layeredAnimationCaption.y = y;
                  })
        .Function("SetAlpha", [](int alpha) { layeredAnimationCaption.alpha = alpha; })
        .Function("SetSpeed", [](int) {});  // accepted; it changes nothing
}

// A set "Mult" with a layer "Sky" and an object "Moon" gives Mult.Sky.layer and Mult.Sky.Moon. The
// set keeps ownership, so the entries are usable only while it lives.
void PublishLayerSet(const LayerSet& set)
{
    if (set.name.empty())
        return;
    Core::ScriptLock lock;
    lua_State* L = Core::GetMainLuaState();
    if (!L)
        return;
    lua_newtable(L);
    for (const auto& layer : set.layers) {
        lua_newtable(L);
        Script::Stack<AnimLayer*>::Push(L, layer.get());
        lua_setfield(L, -2, "layer");
        // The objects follow the "layer" key, so an object of that name would replace it.
        for (const auto& object : layer->objects) {
            Script::Stack<LayerObject*>::Push(L, object.get());
            lua_setfield(L, -2, object->name.c_str());
        }
        // lua_setfield pops the value it stores, so the outer table is on top again for the next
        // layer.
        lua_setfield(L, -2, layer->name.c_str());
    }
    lua_setfield(L, LUA_GLOBALSINDEX, set.name.c_str());
}
