#include "app/EngineBindings.h"

#include "app/Application.h"
#include "core/math/Color.h"
#include "core/time/ControllerManager.h"
#include "core/math/Easing.h"
#include "core/math/FPoint.h"
#include "core/time/IController.h"
#include "core/math/IPoint.h"
#include "core/math/IRect.h"
#include "core/math/Interpolation.h"
#include "core/script/LuaRuntime.h"
#include "core/script/LuaThread.h"
#include "core/script/LuaThreadManager.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "resources/ResourceManager.h"
#include "core/curves/SplinePath.h"
#include "core/time/TimeMachine.h"
#include "core/data/VariableSet.h"
#include "core/math/Vector3.h"
#include "app/Window.h"
#include "core/script/LuaBinding.h"
#include "gui/ScreenImpl.h"
#include "gui/Widget.h"
#include "MM/Manager.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace Core {

namespace {

using Script::Module;
using math::Vector3;

void BindControllers(Module& module)
{
    module.Class<ControllerManager>("ControllerManager").Method("addController", &ControllerManager::addController);
    module.Class<VarlistObjectFactory<IController>>("TControllerFactory")
        .Method("Create", &VarlistObjectFactory<IController>::Create);
    module.Class<IController>("IController");
}

void BindScreen(Module& module)
{
    module.Class<ScreenImpl>("ScreenImpl").Method("ProcessMessage", &ScreenImpl::ProcessMessage);
    module.Class<GUI::Widget>("Widget").Getter("name", &GUI::Widget::GetName);
}

void BindMessage(Module& module)
{
    module.Class<Message>("Message")
        .Constructor<std::string>()
        .Constructor<std::string, std::string>()
        .Constructor<std::string, int>()
        .Constructor<std::string, std::string, int>()
        .Method("is", [](const Message& m, const std::string& publisher, const std::string& data) {
            return m.is(publisher, data);
        })
        .Method("is", [](const Message& m, const std::string& publisher) { return m.is(publisher); })
        .Method("getPublisher", &Message::getPublisher)
        .Method("getData", &Message::getData)
        .Method("getIntegerParam", &Message::getIntegerParam)
        .Method("getVariables", [](Message& m) -> VariableSet& { return m.getVariables(); })
        .Method("setTargetLayer", &Message::setTargetLayer)
        .Method("getTargetLayer", &Message::getTargetLayer)
        .Metamethod("__tostring", &Message::ToString);
}

// The float-point kind stays native: scripts have no accessor for it.
void BindVariableSet(Module& module)
{
    module.Class<VariableSet>("VariableSet")
        .Constructor<>()
        .Method("getBool", &VariableSet::getBool)
        .Method("getInt", &VariableSet::getInt)
        .Method("getFloat", &VariableSet::getFloat)
        .Method("getString", &VariableSet::getString)
        .Method("getColor", &VariableSet::getColor)
        .Method("getPoint", &VariableSet::getPoint)
        .Method("getWidget", &VariableSet::getWidget)
        .Method("getVector3", &VariableSet::getVector3)
        .Method("setBool", &VariableSet::setBool)
        .Method("setInt", &VariableSet::setInt)
        .Method("setFloat", &VariableSet::setFloat)
        .Method("setString", &VariableSet::setString)
        .Method("setColor", &VariableSet::setColor)
        .Method("setPoint", &VariableSet::setPoint)
        .Method("setWidget", &VariableSet::setWidget)
        .Method("setVector3", &VariableSet::setVector3)
        .Method("reset", &VariableSet::reset)
        .Method("eraseName", &VariableSet::eraseName)
        .Method("findName", &VariableSet::findName)
        .Metamethod("__tostring", &VariableSet::ToString);
}

void BindSplineAndVector(Module& module)
{
    using Spline = SplinePath<float>;
    module.Class<Spline>("Spline")
        .Constructor<>()
        .Method("addKey", &Spline::addKey)
        .Method("getFrame", &Spline::getFrame)
        .Method("getGlobalFrame", &Spline::getGlobalFrame)
        .Method("getGradient", &Spline::getGradient)
        .Method("getSectors", &Spline::getSectors)
        .Method("Clear", &Spline::Clear)
        .Method("CalculateGradient", [](Spline& spline, bool closed) { spline.CalculateGradient(closed); });
    module.Class<Vector3>("Vector3")
        .Constructor<>()
        .Constructor<Vector3>()
        .Constructor<float, float, float>()
        .Metamethod("__add", [](const Vector3& a, const Vector3& b) { return a + b; })
        .Metamethod("__sub", [](const Vector3& a, const Vector3& b) { return a - b; })
        .Metamethod("__mul", [](const Vector3& v, float s) { return v * s; })
        .Metamethod("__div", [](const Vector3& v, float s) { return v / s; })
        .Property("x", &Vector3::x)
        .Property("y", &Vector3::y)
        .Property("z", &Vector3::z)
        .Method("Normalize", &Vector3::Normalize)
        .Method("Distance", &Vector3::Distance)
        .Method("Length", &Vector3::Length);
}

void BindPointsAndRects(Module& module)
{
    module.Class<IRect>("IRect")
        .Constructor<>()
        .Constructor<int, int, int, int>()
        .Factory([](const IPoint& corner, int width, int height) {
            return std::make_shared<IRect>(corner.x, corner.y, width, height);
        })
        .Property("x", &IRect::x)
        .Property("y", &IRect::y)
        .Property("width", &IRect::width)
        .Property("height", &IRect::height);
    module.Class<FPoint>("FPoint")
        .Constructor<>()
        .Constructor<FPoint>()
        .Constructor<IPoint>()
        .Constructor<float, float>()
        .Metamethod("__add", [](const FPoint& a, const FPoint& b) { return a + b; })
        .Metamethod("__sub", [](const FPoint& a, const FPoint& b) { return a - b; })
        .Metamethod("__mul", [](const FPoint& p, float s) { return p * s; })
        .Metamethod("__div", [](const FPoint& p, float s) { return p / s; })
        .Property("x", &FPoint::x)
        .Property("y", &FPoint::y);
    module.Class<IPoint>("IPoint")
        .Constructor<int, int>()
        .Method("Add", &IPoint::Add)
        .Metamethod("__add", [](const IPoint& a, const IPoint& b) { return a + b; })
        .Metamethod("__sub", [](const IPoint& a, const IPoint& b) { return a - b; })
        .Metamethod("__mul", [](const IPoint& p, int n) { return p * n; })
        .Property("x", &IPoint::x)
        .Property("y", &IPoint::y);
}

void BindColor(Module& module)
{
    module.Class<Color>("Color")
        .Factory([](std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
            return std::make_shared<Color>(Color::FromRGBA(r, g, b, a));
        })
        .Factory([](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
            return std::make_shared<Color>(Color::FromRGB(r, g, b));
        })
        .Property("red", &Color::red)
        .Property("green", &Color::green)
        .Property("blue", &Color::blue)
        .Property("alpha", &Color::alpha);
}

// The remainder of a by b, with the sign of a: a - b * trunc(a / b).
float GetPeriod(float a, float b)
{
    return a - b * std::trunc(a / b);
}

void SetMaxFps(int fps)
{
    if (application && fps > 0)
        application->maxFps = fps;
}

void BindApplicationFunctions(Module& module)
{
    module.Function("SetMaxFps", &SetMaxFps)
        .Function("SetCustomCursor", [](bool own) {
            if (application)
                application->useOwnCursor = own;
        })
        .Function("ResetSplash", [] {})
        .Function("getPeriod", &GetPeriod)
        .Function("ease", &ease)
        .Function("lerp", &LerpFloat)
        .Function("SetWindowedMode", [] {
            if (application)
                application->SetWindowMode(Window::Windowed);
        })
        .Function("SetFullscreenMode", [] {
            if (application)
                application->SetWindowMode(Window::FullScreen);
        })
        .Function("StopApplication", [] {
            if (application)
                application->Stop();
        })
        .Function("CloseApplication", [] {
            if (application)
                application->CloseMainWindow();
        })
        .Function("DebugMode", [] { return false; })
        .Function("Include", &LuaIncludeFile);
}

void BindResourceFunctions(Module& module)
{
    module.Function("ReleaseResource", [](const std::string& id) { resourceManager.ReleaseResource(id); })
        .Function("ReleaseResourceGroup", [](const std::string& group) { resourceManager.ReleaseGroup(group); })
        .Function("UploadResource", [](const std::string& id) { resourceManager.UploadResource(id); })
        .Function("UploadResourceGroup", [](const std::string& group) { resourceManager.UploadGroup(group); })
        .Function("LoadResource", [](const std::string& file) { resourceManager.LoadResourceFile(file); });
}

void BindSound(Module& module)
{
    using MM::Manager;
    module.Class<Manager>("SoundSystem")
        .Method("PlaySample", &Manager::PlaySample)
        .Method("PlayTrack", &Manager::PlayTrack)
        .Method("SetSoundVolume", &Manager::SetSoundVolume)
        .Method("SetMusicVolume", &Manager::SetMusicVolume)
        .Method("SetAmbienceVolume", &Manager::SetAmbienceVolume)
        .Method("Stop", &Manager::Stop)
        .Method("StopSample", &Manager::StopSample)
        .Method("SetPause", &Manager::SetPause)
        .Method("SetPauseSample", &Manager::SetPauseSample)
        .Method("Fade", &Manager::Fade)
        .Method("FadeSample", &Manager::FadeSample)
        .Method("FadeOutTrack", &Manager::FadeOutTrack)
        .Method("FadeInTrack", &Manager::FadeInTrack)
        .Method("StopTrack", &Manager::StopTrack)
        .Method("FadeOutAllSample", &Manager::FadeOutAllSample)
        .Method("ChangeTrack", &Manager::ChangeTrack);
}

void BindQueues(Module& module)
{
    module.Class<MessageManagerImpl>("MessageManager")
        .Method("ClearAll", &MessageManagerImpl::ClearAll)
        .Method("putMessage", &MessageManagerImpl::putMessage);
    module.Class<TimeMachine>("TimeMachine")
        .Method("doString", &TimeMachine::doString)
        .Method("doMessage", &TimeMachine::doMessage)
        .Method("cancelJob", &TimeMachine::cancelJob)
        .Method("getState", &TimeMachine::getState);
}

void BindThreads(Module& module)
{
    module.Class<LuaThreadManager>("LuaThreadManager")
        .Method("Pause", &LuaThreadManager::Pause)
        .Method("Unpause", &LuaThreadManager::Unpause)
        .Method("TerminateAll", &LuaThreadManager::TerminateAll)
        .Method("isEmpty", &LuaThreadManager::isEmpty);
    module.Function("RunLuaThread", &RunLuaThread)
        .Function("SpawnLuaThread", &SpawnLuaThread)
        .Function("Thread", &Thread);
    module.Class<LuaThread>("LuaThread")
        .Method("Wait", &LuaThread::Wait, Script::Yield)
        .Method("WaitAdd", &LuaThread::WaitAdd, Script::Yield)
        .Method("SetWait", &LuaThread::SetWait)
        .Method("ResetWait", &LuaThread::ResetWait)
        .Method("isFinished", &LuaThread::isFinished)
        .Method("Update", &LuaThread::Update)
        .Method("Local", &LuaThread::Local)
        .Method("hasChildren", &LuaThread::hasChildren)
        .Method("Pause", &LuaThread::Pause)
        .Method("Unpause", &LuaThread::Unpause)
        .Method("PauseChildren", &LuaThread::Pause)  // a paused thread holds its children too
        .Method("UnpauseChildren", &LuaThread::Unpause)
        .Method("Terminate", &LuaThread::Terminate)
        .Method("TerminateChildren", &LuaThread::TerminateChildren)
        .Method("Attach", &LuaThread::Attach)
        // A thread as Thread() gives it (a plain reference): attached through
        // the shared pointer of the list that holds it.
        .Method("Attach", [](LuaThread& self, LuaThread* child) {
            if (child)
                self.Attach(child->GetPtr());
        })
        .Method("Detach", &LuaThread::Detach)
        .Method("DetachChildren", &LuaThread::DetachChildren)
        .Method("GetPtr", &LuaThread::GetPtr)
        .Metamethod("__tostring", &LuaThread::ToString);
}

// A sheet is tried as an OpenDocument spreadsheet first, then as an office
// XML workbook.
void LoadTextSheet(const std::string& fileName, bool reload)
{
    if (!resourceManager.LoadOdsTexts(fileName, reload))
        resourceManager.LoadExcelTexts(fileName, reload);
}

void BindTexts(Module& module)
{
    module.Function("LoadText", [](const std::string& fileName) { LoadTextSheet(fileName, false); })
        .Function("ReloadText", [](const std::string& fileName) { LoadTextSheet(fileName, true); })
        .Function("ClearTexts", [] { resourceManager.ClearTexts(); });
}

}  // namespace

void RegisterEngineBindings(lua_State* L)
{
    Module module(L);
    BindControllers(module);
    BindScreen(module);
    BindMessage(module);
    BindVariableSet(module);
    BindSplineAndVector(module);
    BindPointsAndRects(module);
    BindColor(module);
    BindApplicationFunctions(module);
    BindResourceFunctions(module);
    BindSound(module);
    BindQueues(module);
    BindThreads(module);
    BindTexts(module);
    module.Global("Screen", &screen)
        .Global("Sound", &MM::manager)
        .Global("controlFactory", &controllerFactory)
        .Global("kernel", &controllerManager)
        .Global("messageManager", &messageManager)
        .Global("timeMachine", &timeMachine)
        .Global("luaThreadManager", &LuaThreadManager::Global());
}

}  // namespace Core
