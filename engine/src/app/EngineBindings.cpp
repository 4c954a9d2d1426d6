/*
 * Builds the script interface by passing one Module, tied to the given Lua state, through the
 * registration function of each engine area, then sets the globals. The functions that steer the
 * application itself are defined here and go through Core::application. They test it on each call,
 * because the destructor sets it to null while the Lua state may still hold the functions.
 */
#include "app/EngineBindings.h"

#include "MM/Manager.h"
#include "MM/SoundBindings.h"
#include "app/Application.h"
#include "app/Window.h"
#include "core/curves/CurveBindings.h"
#include "core/data/VariableSetBindings.h"
#include "core/math/MathBindings.h"
#include "core/messages/MessageBindings.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/script/LuaBinding.h"
#include "core/script/LuaThreadManager.h"
#include "core/script/ThreadBindings.h"
#include "core/time/ControllerManager.h"
#include "core/time/TimeBindings.h"
#include "core/time/TimeMachine.h"
#include "gui/GUIManager.h"
#include "gui/ScreenBindings.h"
#include "gui/ScreenImpl.h"
#include "resources/ResourceBindings.h"
#include "scene/particles/EffectBindings.h"

namespace Core {

namespace {

using Script::Module;

void SetMaxFps(int fps)
{
    // Zero and negative values are ignored, so a script can change the cap but not remove it with
    // 0. MakeFrame reads maxFps anew, so a change counts from the next frame.
    if (application && fps > 0)
        application->maxFps = fps;
}

void BindApplicationFunctions(Module& module)
{
    module.Function("SetMaxFps", &SetMaxFps)
        .Function("SetCustomCursor", [](bool own) {
            // Only the wish is stored; UpdateCursorMode applies it when the cursor is next drawn.
            if (application)
                application->useOwnCursor = own;
        })
        .Function("ResetSplash", [] {})
        .Function("SetWindowedMode", [] {
            if (application)
                application->SetWindowMode(Window::Windowed);
        })
        .Function("SetFullscreenMode", [] {
            if (application)
                application->SetWindowMode(Window::FullScreen);
        })
        .Function("StopApplication", [] {
            // During start-up this ends the whole process inside the call, and the calling script
            // never gets control back.
            if (application)
                application->Stop();
        })
        .Function("CloseApplication", [] {
            if (application)
                application->CloseMainWindow();
        })
        .Function("DebugMode", [] { return false; });
}

}  // namespace

void RegisterEngineBindings(lua_State* L)
{
    Module module(L);
    RegisterTimeBindings(module);
    RegisterMessageBindings(module);
    RegisterVariableSetBindings(module);
    RegisterScreenBindings(module);
    RegisterCurveBindings(module);
    RegisterMathBindings(module);
    BindApplicationFunctions(module);
    RegisterResourceBindings(module);
    RegisterEffectBindings(module);
    MM::RegisterSoundBindings(module);
    RegisterThreadBindings(module);
    // The globals hold plain addresses, so these objects must outlive the Lua state.
    module.Global("GUI", &guiManager)
        .Global("Screen", &screen)
        .Global("Sound", &MM::manager)
        .Global("controlFactory", &controllerFactory)
        .Global("kernel", &controllerManager)
        .Global("messageManager", &messageManager)
        .Global("timeMachine", &timeMachine)
        .Global("luaThreadManager", &LuaThreadManager::Global());
}

}  // namespace Core
