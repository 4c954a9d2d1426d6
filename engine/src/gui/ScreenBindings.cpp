/*
 * Makes the screen, the layer manager, layers and widgets callable from scripts. Each Bind
 * function registers a class under its script name and chains the methods and fields that scripts
 * may reach, and RegisterScreenBindings runs them in turn on one module. The quoted names are what
 * scripts use, so renaming a C++ member is harmless while renaming a string breaks its callers.
 */
#include "gui/ScreenBindings.h"

#include "core/data/VariableSet.h"
#include "core/messages/Message.h"
#include "core/script/LuaBinding.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "gui/Widget.h"
#include "scene/particles/ParticleEffect.h"

#include <string>

namespace Core {

namespace {

using Script::Module;
using Text = const std::string&;

// Overloaded methods go through lambdas, because a plain member pointer such as
// &ScreenImpl::PushLayer would be ambiguous. The same script name is then registered twice, once
// for a Layer and once for a layer name. Methods with a single form are bound directly, so giving
// one of them an overload in C++ means changing its line here too.
void BindScreen(Module& module)
{
    module.Class<ScreenImpl>("ScreenImpl")
        .Method("fadeToLayer", [](ScreenImpl& s, Layer* layer, Text command, int flags) {
            s.FadeToLayer(layer, command, flags);
        })
        .Method("fadeToLayer", [](ScreenImpl& s, Text name, Text command, int flags) {
            s.FadeToLayer(name, command, flags);
        })
        .Method("appendLayer", [](ScreenImpl& s, Layer* layer, Text command, int flags) {
            s.AppendLayer(layer, command, flags);
        })
        .Method("appendLayer", [](ScreenImpl& s, Text name, Text command, int flags) {
            s.AppendLayer(name, command, flags);
        })
        .Method("eliminateLayer", [](ScreenImpl& s, Text command, int flags) { s.EliminateLayer(command, flags); })
        .Method("eliminateLayer", [](ScreenImpl& s, Text name, Text command, int flags) {
            s.EliminateLayer(name, command, flags);
        })
        .Method("eliminateLayers", &ScreenImpl::EliminateLayers)
        .Method("pushLayer", [](ScreenImpl& s, Layer* layer) { s.PushLayer(layer); })
        .Method("pushLayer", [](ScreenImpl& s, Text name) { s.PushLayer(name); })
        .Method("popLayer", &ScreenImpl::PopLayer)
        .Method("setDebugLayer", [](ScreenImpl& s, Layer* layer) { s.SetDebugLayer(layer); })
        .Method("setDebugLayer", [](ScreenImpl& s, Text name) { s.SetDebugLayer(name); })
        .Method("getMainLayerName", &ScreenImpl::GetMainLayerName)
        .Method("ProcessMessage", &ScreenImpl::ProcessMessage)
        .Method("Clear", &ScreenImpl::Clear)
        .Method("RemoveLayer", &ScreenImpl::RemoveLayer)
        .Method("StoreSnapShot", &ScreenImpl::StoreSnapShot)
        .Method("LoadSnapShot", &ScreenImpl::LoadSnapShot)
        .Method("isLayerOnScreen", &ScreenImpl::IsLayerOnScreen)
        .Method("isLocked", &ScreenImpl::IsLocked);
}

// Scripts can get a layer from getLayer and pass it to the screen's Layer overloads. The push,
// fade and append calls ignore a null layer, while setDebugLayer takes null as no debug layer.
void BindLayers(Module& module)
{
    module.Class<GUIManager>("GUIManager")
        .Method("getLayer", &GUIManager::getLayer)
        .Method("getLayerAlt", &GUIManager::getLayerAlt)
        .Method("LoadLayers", &GUIManager::LoadLayers)
        .Method("isLayerLoaded", &GUIManager::isLayerLoaded);
    // Properties are bound to the data members themselves, with no setter named. The allowDeinit
    // field matters beyond scripts: ScreenImpl reads it when a layer leaves the stack and calls
    // Deinit only if it is set.
    module.Class<Layer>("Layer")
        .Method("getWidget", &Layer::getWidget)
        .Method("GetFirstWidget", &Layer::GetFirstWidget)
        .Method("IsWidgetExists", &Layer::IsWidgetExists)
        .Method("UpdateRotateCenter", &Layer::UpdateRotateCenter)
        .Method("BroadcastMessage", &Layer::BroadcastMessage)
        .Method("SetAllowDeinit", &Layer::SetAllowDeinit)
        .Method("IsAllowDeinit", &Layer::IsAllowDeinit)
        .Property("name", &Layer::name)
        .Property("position", &Layer::position)
        .Property("centerRotation", &Layer::centerRotation)
        .Property("angleZ", &Layer::angleZ)
        .Property("scale", &Layer::scale)
        .Property("color", &Layer::color)
        .Property("allowDeinit", &Layer::allowDeinit)
        .Property("inputDisabled", &Layer::inputDisabled);
}

// "AddEffect" answers an "Effect", whose class the effects' binding registers.
void BindWidget(Module& module)
{
    // AcceptMessage is virtual, so calling it through this base class pointer still runs the
    // override of the actual widget. A script can thus send "Active" or "BlendFactor" to a
    // RoundButton without a binding for that class.
    module.Class<GUI::Widget>("Widget")
        .Method("AcceptMessage", &GUI::Widget::AcceptMessage)
        .Method("QueryState", &GUI::Widget::QueryState)
        .Method("AddEffect", &GUI::Widget::AddEffect)
        .Method("setColor", &GUI::Widget::setColor)
        .Method("getColor", &GUI::Widget::getColor)
        .Method("setUpdate", &GUI::Widget::setUpdate)
        .Method("setVisible", &GUI::Widget::setVisible)
        .Method("isVisible", &GUI::Widget::isVisible)
        .Method("ResetPosition", &GUI::Widget::ResetPosition)
        .Method("setPosition", &GUI::Widget::setPosition)
        .Method("getChild", &GUI::Widget::getChild)
        .Method("setInitPosition", &GUI::Widget::setInitPosition)
        .Method("SetCenterPosition", &GUI::Widget::SetCenterPosition)
        .Method("GetCenterPosition", &GUI::Widget::GetCenterPosition)
        .Method("setStatic", &GUI::Widget::setStatic)
        .Property("name", &GUI::Widget::name)
        .Property("position", &GUI::Widget::position)
        .Property("clientRect", &GUI::Widget::clientRect);
}

}  // namespace

void RegisterScreenBindings(Module& module)
{
    BindScreen(module);
    BindLayers(module);
    BindWidget(module);
    // Adds just the two accessors that deal with widgets, after BindWidget has registered the
    // Widget class.
    module.Class<VariableSet>("VariableSet")
        .Method("getWidget", &VariableSet::getWidget)
        .Method("setWidget", &VariableSet::setWidget);
}

}  // namespace Core
