/*
 * Shows a row of pictures at startup, each faded in, held and faded out, then fades in the load
 * screen, all within a frame loop of its own. PlaySplashSequence loads the layer and runs passes
 * while the application's preloading flag is set; a pass handles one window message or updates and
 * draws one frame. The widget's Update drives a state machine that posts messages at its turning
 * points and finally clears the flag through EndSplashLoop. The picture states share one fade
 * value, which is set anew as each hands over to the next.
 */
#include "app/SplashesWidget.h"

#include "app/Application.h"
#include "app/Window.h"
#include "core/Log.h"
#include "core/files/Files.h"
#include "core/math/Interpolation.h"
#include "core/math/Vector3.h"
#include "core/messages/LuaCalls.h"
#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "core/script/LuaRuntime.h"
#include "core/time/ControllerManager.h"
#include "core/xml/XmlReaders.h"
#include "gui/Cursor.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "platform/EventPump.h"
#include "platform/WindowMessages.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "resources/LoadScreen.h"
#include "state/GameInfo.h"

#include <algorithm>

// Read once, in the widget's constructor, so a later change has no effect on a widget already
// made.
int splashCount = 0;
bool SplashesFinished = false;

namespace {

// The branding folder lies in the install folder beside the data.
const char* const kSplashFolder = "screenbranding/";
const char* const kSplashPattern = "screenbranding/*.jpg";
const float kShowSeconds = 3.5f;
const float kFadesPerSecond = 2.0f;
// The black cover of the load screen reaches past the logical screen on
// both sides, over the widescreen borders.
const int kCoverOverhang = 208;

void Post(const std::string& name, const std::string& data = std::string())
{
    Core::messageManager.putMessage(Message(name, data));
}

}  // namespace

SplashesWidget::SplashesWidget(const std::string& name, const Xml::TiXmlElement& element)
    : GUI::Widget(name, element)
{
    std::vector<std::string> files = Core::FindFiles(kSplashPattern);
    // Bounded by the files found: a count of 3 with 2 files shows 2, and a negative count shows
    // none.
    numberOfSplashes = std::min(std::max(splashCount, 0), static_cast<int>(files.size()));
    for (int i = 0; i < numberOfSplashes; ++i) {
        // The search answers paths with their folder; the picture is named from the folder itself.
        splashFiles.push_back(kSplashFolder + files[i].substr(files[i].find_last_of("/\\") + 1));
    }
    // Both lists run parallel to splashFiles; a texture slot stays null until PrepareSplash fills
    // it.
    splashTextures.resize(splashFiles.size());
    splashRects.resize(splashFiles.size());
    if (numberOfSplashes == 0) {
        // With an empty list this index lies past the end, so Draw finds no picture.
        currentIndex = 100;
        state = kNoPictures;
    } else {
        PrepareSplash(0);
        state = kFadingIn;
    }
}

void SplashesWidget::PrepareSplash(int index)
{
    // An index out of range or already loaded is simply ignored, so callers may ask for the
    // picture after the last one, or ask again in each Draw.
    if (index < 0 || index >= static_cast<int>(splashTextures.size()) || splashTextures[std::size_t(index)])
        return;
    std::shared_ptr<Render::Texture> texture = Render::Texture::TextureFromPath(splashFiles[std::size_t(index)], false, 0);
    splashRects[std::size_t(index)] = texture->GetSurfaceRect();
    texture->Upload(true);
    splashTextures[std::size_t(index)] = texture;
}

SplashesWidget::~SplashesWidget()
{
    ReleaseSplashes();
}

void SplashesWidget::ReleaseSplashes()
{
    for (const auto& texture : splashTextures)
        if (texture)
            texture->Release();
    // Called on "Release" and again by the destructor; the emptied list makes the second call do
    // nothing. It also makes a later Draw find no picture and PrepareSplash refuse to load one.
    splashTextures.clear();
}

GUI::Widget* SplashesWidget::Create(const Xml::TiXmlElement& element)
{
    return new SplashesWidget(Xml::TiReadStringOr(&element, "name", ""), element);
}

bool SplashesWidget::MouseDown(const IPoint&)
{
    // A press cuts short only a picture that is fully shown; during a fade it leaves the state
    // alone. While showing, fade counts time, so it has to become full opacity here.
    if (state == kShowing) {
        state = kFadingOut;
        fade = 1.0f;
    }
    return true;
}

void SplashesWidget::AcceptMessage(const Message& message)
{
    if (message.is("Release"))
        ReleaseSplashes();
}

void SplashesWidget::EndSplashLoop()
{
    if (Core::application)
        Core::application->preloading = false;
    SplashesFinished = true;
}

void SplashesWidget::Update(float dt)
{
    Step(dt);
    // Runs right after Step, so the end of the last fade-out moves on to the load screen within
    // the same update. Leaving kBetween also means the message is posted once.
    if (currentIndex >= numberOfSplashes && state == kBetween) {
        fade = 0.0f;
        state = kLoadScreenIn;
        Post("OnEndSplashes");
    }
}

void SplashesWidget::Step(float dt)
{
    // A picture takes about 0.5 + 3.5 + 0.5 = 4.5 seconds. What a frame runs past a limit is
    // dropped, not carried into the next state.
    switch (state) {
    case kFadingIn:
        fade += kFadesPerSecond * dt;
        if (fade >= 1.0f) {
            fade = 0.0f;
            state = kShowing;
            // The next picture is read while this one shows.
            PrepareSplash(currentIndex + 1);
            // Asked for when the last picture has reached full opacity, so a pause in the frames
            // during loading falls on a still picture.
            if (currentIndex == numberOfSplashes - 1 && !loadScreenRequested) {
                loadScreenRequested = true;
                Post("LoadScreenResources");
            }
        }
        break;
    case kShowing:
        // Here fade is the share of the show time that has passed, not opacity: 0.2 after 0.7
        // seconds. Draw uses full alpha in this state.
        fade += dt / kShowSeconds;
        if (fade > 1.0f) {
            fade = 1.0f;
            state = kFadingOut;
        }
        break;
    case kFadingOut:
        fade -= kFadesPerSecond * dt;
        if (fade <= 0.0f) {
            ++currentIndex;
            fade = 0.0f;
            state = currentIndex < numberOfSplashes ? kFadingIn : kBetween;
        }
        break;
    case kLoadScreenIn:
        fade += kFadesPerSecond * dt;
        if (fade >= 1.0f) {
            fade = 1.0f;
            EndSplashLoop();
            state = kFinished;
            Post("RemoveSplashes");
        }
        break;
    case kNoPictures:
        // This waits for the first update instead of running in the constructor:
        // PlaySplashSequence sets preloading after the widget exists and would undo an earlier
        // EndSplashLoop, leaving the loop without an end.
        Post("LoadScreenResources", "no_splashes");
        loadScreenRequested = true;
        state = kFinished;
        EndSplashLoop();
        break;
    default:
        break;
    }
}

void SplashesWidget::Draw()
{
    // Until the layer is loaded, the code below runs and draws nothing, as the index is past the
    // last picture. The fade keeps counting meanwhile.
    if (loadScreenRequested && state == kLoadScreenIn && Core::guiManager.isLayerLoaded("LoadScreen")) {
        DrawLoadScreenFadingIn();
        return;
    }
    Render::RenderDeviceInterface& device = *Render::device;
    device.SetAlphaBlending(true);
    device.SetBlendMode(0);
    device.SetTexturing(true);
    const bool hasPicture = currentIndex >= 0 && currentIndex < static_cast<int>(splashTextures.size());
    if (!hasPicture || state == kBetween)
        return;
    PrepareSplash(currentIndex);
    const IRect& rect = splashRects[static_cast<std::size_t>(currentIndex)];
    // Centres the picture horizontally and lets a wider one overhang equally: 1280 on a width of
    // 1024 starts at -128.
    const float x = static_cast<float>(device.GetWidth() - rect.width) * 0.5f;
    const float alpha = state == kFadingIn || state == kFadingOut ? fade : 1.0f;
    Render::PushAlpha(alpha);
    splashTextures[static_cast<std::size_t>(currentIndex)]->DrawF(FPoint(x, 0.0f));
    Render::PopAlpha();
}

void SplashesWidget::DrawLoadScreenFadingIn()
{
    Layer* layer = Core::guiManager.getLayer("LoadScreen");
    if (GUI::Widget* loadScreen = layer ? layer->getWidget("LoadScreenWidget") : nullptr)
        loadScreen->Draw();
    Render::RenderDeviceInterface& device = *Render::device;
    device.SetTexturing(false);
    // The cover starts opaque and clears as fade grows; at 0.25 its alpha is about 191.
    Render::PushColor(Color::FromRGBA(0, 0, 0, static_cast<uint8_t>(math::LerpInt(255, 0, fade))));
    // The width adds the overhang twice because the start is already shifted left by it: for 1024
    // the cover runs from -208 to 1232.
    Render::DrawRect(IRect(-kCoverOverhang, 0, device.GetWidth() + 2 * kCoverOverhang, device.GetHeight()));
    Render::PopColor();
    device.SetTexturing(true);
}

namespace {

// The splash loop's frame: as the main loop's, with the screen alone.
void DrawSplashFrame()
{
    Render::RenderDeviceInterface& device = *Render::device;
    device.ResetViewport();
    device.BeginScene();
    device.BeginScreenSpace();
    if (device.NeedsPillarbox() || device.NeedsLetterbox()) {
        FRect area = device.GetScreenRect();
        device.SetOrthoProjection(area.xStart + area.xEnd, area.yStart + area.yEnd, -1000.0f, 1000.0f);
        device.Translate(math::Vector3(area.xStart, area.yStart, 0.0f));
    }
    device.SetAlphaBlending(true);
    device.SetBlendMode(0);
    device.SetTexturing(true);
    Core::screen.Draw();
    device.EndScreenSpace();
    device.EndScene();
    device.Present();
}

void SwitchWindowModeWhenAsked(Core::Application& application)
{
    Core::Window* window = application.window.get();
    if (!window || !window->IsModeSwitchRequested())
        return;
    // The target is the opposite of the present mode. The request is cleared last, or each later
    // pass would switch again.
    bool toFullScreen = window->GetWindowMode() == Core::Window::Windowed;
    application.OnFullScreenToggled(toFullScreen);
    application.SetWindowMode(toFullScreen ? Core::Window::FullScreen : Core::Window::Windowed);
    window->ClearModeSwitchRequest();
}

// One pass; false once the window was closed.
bool RunSplashPass(Core::Application& application)
{
    Platform::WindowMessage message;
    // A pass with a message returns before drawing, so waiting messages are worked off before the
    // next frame.
    if (Platform::PeekMessage(message)) {
        if (application.cursor)
            application.cursor->SetNormal();
        if (message.message == Platform::WM_QUIT) {
            application.running = false;
            // Needed to leave the loop, because preloading is still set when the window closes.
            return false;
        }
        Platform::DispatchMessage(message);
        return true;
    }
    // Nothing is updated while the device is lost, so the splash stands still and queued messages
    // wait.
    if (Render::device->IsDeviceLost())
        return true;
    SwitchWindowModeWhenAsked(application);
    // Delivers what the previous frame's update posted, before the widgets move on.
    Core::screen.DispatchQueuedMessages();
    if (Core::controllerManager.HasPending())
        Core::controllerManager.TakePending();
    // The cap keeps a long load from swallowing a fade: at 2 per second one pass moves it by 0.2
    // at most.
    float dt = std::min(application.timer.GetTime(), 0.1f);
    application.timer.Start();
    Core::screen.Update(dt);
    gameInfo.AddPlayerTime(dt);
    DrawSplashFrame();
    if (Core::controllerManager.HasPending())
        Core::controllerManager.TakePending();
    return true;
}

}  // namespace

void PlaySplashSequence(Core::Application& application)
{
    Core::guiManager.LoadLayers("Splashes.xml");
    Core::screen.PushLayer("Splashes");
    Core::LuaDoFile("gui.lua");
    Layer* layer = Core::guiManager.isLayerLoaded("Splashes") ? Core::guiManager.getLayer("Splashes") : nullptr;
    // Null also when a widget of that name exists but has another type.
    auto* splashes = layer ? dynamic_cast<SplashesWidget*>(layer->getWidget("Splashes")) : nullptr;
    if (!splashes) {
        // Nothing would end the loop: the game starts without splashes.
        Core::LogError("Splashes.xml: no layer \"Splashes\" with the widget \"Splashes\"; no splashes shown");
        // EndSplashLoop will not run on this path, so the flag is set here.
        SplashesFinished = true;
        return;
    }
    if (application.loadScreen)
        application.loadScreen->Begin();
    // Restarted after the loading above, so that time isn't counted into the first frame.
    application.timer.Start();
    application.running = true;
    application.preloading = true;
    bool again = true;
    while (again) {
        // Read before the pass, so one more pass runs after the one that cleared the flag. Unless
        // a window message takes it up or the device is lost, that pass delivers the last posts,
        // such as "RemoveSplashes".
        again = application.preloading;
        if (!RunSplashPass(application))
            break;
    }
    CallLuaFunction("ResetFadeScreens");
    // Handed over directly, as this loop no longer dispatches the queue. A closed window also
    // leads here.
    splashes->AcceptMessage(Message("Release"));
}
