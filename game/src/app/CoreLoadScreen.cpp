/*
 * Keeps the window alive and the progress moving while resources load, and draws the frame borders
 * over the game. Each Step reports a resource to the load screen widget and handles a waiting
 * window message; only a step that finds none goes on to the timing and perhaps a frame. The
 * overlay is a separate global object: LoadFrames must run before DrawFrame has any effect, and
 * its current widget is set from outside.
 */
#include "app/CoreLoadScreen.h"

#include "app/Application.h"
#include "app/LoadScreenWidget.h"
#include "app/SplashesWidget.h"
#include "app/Window.h"
#include "core/Log.h"
#include "core/math/FRect.h"
#include "core/math/Vector3.h"
#include "core/messages/Message.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "platform/EventPump.h"
#include "platform/WindowMessages.h"
#include "gui/ScreenImpl.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"

#include <cstdio>
#include <cstdlib>

ScreenFrameOverlay screenFrameOverlay;

namespace {

// The load screen draws at most once in this many seconds of loading.
const float kFramePeriod = 0.05f;
// Slightly above the frame period, so that a capped time still passes the test for drawing.
const float kLongestStep = 0.051f;

// The load screen while its layer is on screen. Resources loaded later in the
// game (a screen opened for the first time) show no load screen: its layer
// has left and released its pictures.
LoadScreenWidget* CurrentLoadScreen()
{
    // The layer is fetched only once it is known to be loaded and on screen; a widget of another
    // type gives null through the cast.
    if (!Core::guiManager.isLayerLoaded("LoadScreen") || !Core::screen.IsLayerOnScreen("LoadScreen"))
        return nullptr;
    Layer* layer = Core::guiManager.getLayer("LoadScreen");
    return layer ? dynamic_cast<LoadScreenWidget*>(layer->getWidget("LoadScreenWidget")) : nullptr;
}

void SwitchWindowModeWhenAsked()
{
    Core::Application* application = Core::application;
    Core::Window* window = application ? application->window.get() : nullptr;
    if (!window || !window->IsModeSwitchRequested())
        return;
    // The present mode must be read before the switch, as the target is its opposite.
    bool toFullScreen = window->GetWindowMode() == Core::Window::Windowed;
    application->OnFullScreenToggled(toFullScreen);
    application->SetWindowMode(toFullScreen ? Core::Window::FullScreen : Core::Window::Windowed);
    // Without this the request would stand and the next step would switch straight back.
    window->ClearModeSwitchRequest();
}

}  // namespace

void CoreLoadScreen::Step()
{
    LoadScreenWidget* widget = CurrentLoadScreen();
    if (!widget)
        return;
    // Sent before any early return below, so progress counts each resource even when no frame is
    // drawn.
    widget->AcceptMessage(Message("NewResourceLoaded"));
    Platform::WindowMessage message;
    // A step that handles a message draws nothing and leaves the timer running, so its time is
    // counted by a later step.
    if (Platform::PeekMessage(message)) {
        if (message.message == Platform::WM_QUIT) {
            // Loading cannot be left half-way: the program ends here.
            if (Core::application)
                Core::application->EndAtOnce();
            Core::htmlLog.Close();
            std::fflush(nullptr);
            // Skips destructors and exit handlers, which could meet half-loaded objects; hence the
            // log is closed and the streams are flushed first.
            std::_Exit(EXIT_SUCCESS);
        }
        Platform::DispatchMessage(message);
        return;
    }
    if (Render::device->IsDeviceLost())
        return;
    SwitchWindowModeWhenAsked();
    accumulated += timer.GetTime();
    // A resource that took 0.3 s gives the widget a step of 0.051, so its animation does not jump.
    // Three quick ones of 0.02 s add up to 0.06 and are capped the same way.
    if (accumulated > kFramePeriod)
        accumulated = kLongestStep;
    // Restarted before drawing, so the time the frame takes counts towards the next one.
    timer.Start();
    // Until the splashes are over the time stays at the cap, and the first step after them can
    // draw at once.
    if (accumulated > kFramePeriod && SplashesFinished) {
        widget->Update(accumulated);
        accumulated = 0.0f;
        DrawFrame(*widget);
    }
}

void CoreLoadScreen::DrawFrame(LoadScreenWidget& widget)
{
    Render::RenderDeviceInterface& device = *Render::device;
    device.SetAlphaBlending(true);
    device.SetBlendMode(0);
    device.ResetViewport();
    device.BeginScene();
    device.SetFullViewport();
    device.BeginScreenSpace();
    device.SetMatrixMode(Render::kMatrixWorld);
    // The push and the pop below enclose the shift for the bars, so it does not leak into later
    // drawing.
    device.PushMatrix();
    if (device.NeedsPillarbox() || device.NeedsLetterbox()) {
        FRect area = device.GetScreenRect();
        // The left margin is counted on both sides. With xStart 100 and xEnd 1124 the projection
        // is 1224 wide, and the shift by 100 leaves equal margins around the 1024 in the middle.
        device.SetOrthoProjection(area.xStart + area.xEnd, area.yStart + area.yEnd, -1000.0f, 1000.0f);
        device.Translate(math::Vector3(area.xStart, area.yStart, 0.0f));
    }
    widget.Draw();
    device.PopMatrix();
    device.EndScreenSpace();
    device.EndScene();
    device.Present();
}

void ScreenFrameOverlay::LoadFrames()
{
    screenFrame = Core::resourceManager.GetTexture("ScreenFrame", true);
    widescreenLeft = Core::resourceManager.GetTexture("WidescreenLeft", true);
    widescreenRight = Core::resourceManager.GetTexture("WidescreenRight", true);
    screenFrameWide = Core::resourceManager.GetTexture("ScreenFrameWide", true);
    // 25-pixel borders kept, the rest stretched, the centre drawn.
    frameBox = GUI::StretchBox(screenFrame, 25, 25, 25, 25, GUI::StretchBox::Stretch, false);
    wideFrameBox = GUI::StretchBox(screenFrameWide, 25, 25, 25, 25, GUI::StretchBox::Stretch, false);
    // Their centres, transparent, would blend over the whole screen every
    // frame and change no pixel.
    frameBox.LeaveOutTransparentCentre();
    wideFrameBox.LeaveOutTransparentCentre();
    // Set last, since DrawFrame takes it as the sign that the textures and boxes are ready.
    loaded = true;
}

void ScreenFrameOverlay::DrawFrame()
{
    if (!loaded)
        return;
    Render::RenderDeviceInterface& device = *Render::device;
    if (device.NeedsLetterbox()) {
        // Places the picture by its right edge, which lands at x = 14: a width of 100 starts it at
        // -86.
        widescreenLeft->DrawF(FPoint(14.0f - static_cast<float>(widescreenLeft->surfaceWidth), 0.0f));
        // The right border starts 17 pixels before the edge of the back buffer, at 1349 for a
        // width of 1366.
        widescreenRight->DrawF(FPoint(static_cast<float>(device.GetBackBufferWidth() - 17), 0.0f));
        wideFrameBox.Draw(-1.0f, 1026.0f, 0.0f, 768.0f);
    } else {
        frameBox.Draw(0.0f, 1024.0f, 0.0f, 768.0f);
    }
}

bool ScreenFrameOverlay::CurrentWidgetCoversScreen() const
{
    // With no current widget the answer is false, so what lies beneath still counts as visible.
    return currentWidget && currentWidget->CoversScreen();
}

void ScreenFrameOverlay::DrawCurrentWidget()
{
    if (currentWidget)
        currentWidget->Draw();
}
