/*
 * Creates the main window, moves it between full screen and windowed, and translates platform
 * messages into calls on the application and the input system. Render::device must exist before a
 * Window is made, since its size decides the window's; the constructor then initialises the device
 * on the finished native window. HandleMessage does not switch modes itself: it sets a request
 * flag for the owner to read and clear, and SetWindowMode does the switch. The global application
 * may be null, so it is tested before use.
 */
#include "app/Window.h"

#include "app/Application.h"
#include "gui/InputSystemImpl.h"
#include "core/Log.h"
#include "platform/EventPump.h"
#include "platform/NativeWindow.h"
#include "platform/SystemCursor.h"
#include "render/RenderDeviceInterface.h"

namespace Core {

using namespace Platform;

namespace {

// Drops the origin: workArea only limits sizes, while CenterWindow fetches the area again with its
// position.
IRect ToIRect(const ScreenArea& area)
{
    return IRect(0, 0, area.width, area.height);
}

// SW_SHOWMAXIMIZED: the only show command that changes what the window does.
constexpr int kShowMaximized = 3;

}  // namespace

Window::Window(int windowMode, const std::string& title, const std::string& windowClassName)
    : className(windowClassName), mode(windowMode)
{
    // Has to come before ComputeWindowRect, which fits a windowed size into workArea.
    UpdateWorkArea();
    IRect size = ComputeWindowRect(mode != FullScreen);
    native = NativeWindow::Create(title, size.width, size.height, creationError);
    // The render device stays uninitialised on this path; the null native tells the destructor not
    // to shut it down.
    if (!native) {
        LogError("Cannot create the window: " + creationError);
        return;
    }
    UpdateWorkArea();  // the display is known now
    native->SetPopupStyle(mode == FullScreen);
    if (mode == Windowed)
        CenterWindow(*native);
    native->Show();
    // A maximised start goes through the same message as a later maximise, so HandleMessage turns
    // it into a mode switch request.
    if (application && application->showCommand == kShowMaximized)
        PostMessage({WM_SIZE, SIZE_MAXIMIZED, 0});
    // Read back from the window, because size holds only what was asked for.
    IRect client = GetClientSize();
    const IPoint logicalSize = application ? IPoint(application->width, application->height) : IPoint(1024, 768);
    Render::device->Init(*native, mode == Windowed, client.width, client.height, logicalSize);
}

std::string Window::GetGraphicsError() const
{
    // The fallback text matters: an empty answer means success to CheckDirectXVersion.
    if (!native)
        return creationError.empty() ? std::string("no window") : creationError;
    return Render::device->GetDriverError();
}

Window::~Window()
{
    if (native)
        Render::device->Shutdown();
}

// Scales both sides by the smaller ratio and never enlarges. A 2000 by 1000 window in a 1000 by
// 800 area has kx 0.5 and ky 0.8, so the width becomes 1000 and the height 500.
IRect FitWindowToWorkArea(int width, int height, const IRect& area)
{
    if (width <= area.width && height <= area.height)
        return IRect(0, 0, width, height);
    float kx = static_cast<float>(area.width) / width;
    float ky = static_cast<float>(area.height) / height;
    if (ky <= kx)
        return IRect(0, 0, static_cast<int>(width * ky), area.height);
    return IRect(0, 0, area.width, static_cast<int>(height * kx));
}

// Starts from the render device's size. Full screen leaves the choice to the device; windowed
// multiplies by the display scale and then fits the result, so 1024 by 768 at scale 1.5 asks for
// 1536 by 1152 before fitting.
IRect Window::ComputeWindowRect(bool windowed) const
{
    int width = Render::device->GetWidth();
    int height = Render::device->GetHeight();
    if (!windowed)
        return Render::device->GetFullScreenModeRect(width, height);
    // The window manager draws the frame outside the client area here, so
    // the outer size the window asks for is the client size.
    float dpi = GetDpiScale();
    return FitWindowToWorkArea(static_cast<int>(width * dpi), static_cast<int>(height * dpi), workArea);
}

// Asking for the current mode changes nothing and notifies nobody. OnVideoModeChanged comes last,
// when the window and the render device have already been switched.
void Window::SetWindowMode(int newMode)
{
    if (newMode == mode)
        return;
    mode = newMode;
    if (application)
        application->fullScreen = mode == FullScreen;
    if (native && mode == FullScreen)
        ApplyFullScreen();
    else if (native && mode == Windowed)
        ApplyWindowed();
    if (application)
        application->OnVideoModeChanged();
}

void Window::ApplyFullScreen()
{
    native->SetPopupStyle(true);
    IRect size = ComputeWindowRect(false);
    native->SetBounds(0, 0, size.width, size.height);
    // Taken after SetBounds, so that the device gets the size the window now has.
    IRect client = GetClientSize();
    native->Focus();
    BringWindowToFront(*native);
    Render::device->ChangeDisplayMode(false, client.width, client.height);
    if (application)
        application->ownCursorShown = application->useOwnCursor;
}

void Window::ApplyWindowed()
{
    native->SetPopupStyle(false);
    IRect size = ComputeWindowRect(true);
    native->SetBounds(0, 0, size.width, size.height);
    IRect client = GetClientSize();
    native->Show();
    BringWindowToFront(*native);
    native->Focus();
    Render::device->ChangeDisplayMode(true, client.width, client.height);
    // Centring keeps the client size just given to the device and only moves the window.
    CenterWindow(*native);
}

bool Window::IsMouseInClient() const
{
    return native && native->HasMouse();
}

// Gives 0 by 0 while there is no native window.
IRect Window::GetClientSize() const
{
    int width = 0, height = 0;
    if (native)
        native->GetClientSize(width, height);
    return IRect(0, 0, width, height);
}

void Window::UpdateWorkArea()
{
    workArea = ToIRect(GetWorkArea());
}

// Answers 0 for every message. Closing only asks the application to stop; the native window lives
// on until this object is destroyed.
std::intptr_t Window::HandleMessage(const WindowMessage& message)
{
    Application* app = application;
    switch (message.message) {
    case WM_DESTROY:
    case WM_CLOSE:
        if (app)
            app->Stop();
        break;
    case WM_SIZE:
        // Maximising is taken as a wish for a mode switch; the flag leaves the switch itself to
        // the code that polls it.
        if (message.wParam == SIZE_MAXIMIZED)
            modeSwitchRequested = true;
        break;
    case WM_ACTIVATE:
        HandleActivation(message.wParam);
        break;
    case WM_PAINT:
        if (app && app->paused && !app->starting)
            app->DrawFrame();
        break;
    case WM_SETTINGCHANGE:
        UpdateWorkArea();
        break;
    case WM_KEYDOWN:
        HandleKeyDown(static_cast<int>(message.wParam));
        break;
    case WM_CHAR:
        inputSystem.OnKey(static_cast<int>(message.wParam));
        break;
    // Key presses made with Alt held: Enter requests a mode switch, F4 stops the program.
    case WM_SYSKEYDOWN:
        if (message.wParam == VK_RETURN)
            modeSwitchRequested = true;
        else if (message.wParam == VK_F4 && app)
            app->Stop();
        break;
    case WM_ENTERMENULOOP:
    case WM_ENTERSIZEMOVE:
        if (app) {
            // Paused first, then one frame is drawn for the time the menu or the drag lasts.
            app->SetPaused(true);
            app->DrawFrame();
        }
        break;
    case WM_EXITMENULOOP:
    case WM_EXITSIZEMOVE:
        if (app)
            app->SetPaused(false);
        break;
    default:
        HandleMouse(message);
        break;
    }
    return 0;
}

// The low word holds the activation state, the high word is non-zero for a minimised window. A
// wParam of 0x00010001 is thus active but minimised and leaves the pause as it is.
void Window::HandleActivation(std::uintptr_t wParam)
{
    if (!application)
        return;
    std::uintptr_t state = LowWord(wParam);
    bool minimised = (wParam >> 16) != 0;
    if (state == WA_INACTIVE)
        application->SetPaused(true);
    else if ((state == WA_ACTIVE || state == WA_CLICKACTIVE) && !minimised)
        application->SetPaused(false);
}

void Window::HandleKeyDown(int virtualKey)
{
    if (application)
        application->RunKeyScript(virtualKey);
    // Virtual keys go in negated, which keeps them apart from the positive character codes WM_CHAR
    // sends through the same call: Escape (27) arrives as -27.
    inputSystem.OnKey(-virtualKey);
}

// Button messages pass the position on first, so the input system handles the press or release at
// the right place. Capture lasts from press to release, which lets a drag that leaves the window
// still deliver its release here.
void Window::HandleMouse(const WindowMessage& message)
{
    int x = PointParamX(message.lParam), y = PointParamY(message.lParam);
    switch (message.message) {
    case WM_MOUSEMOVE:
        inputSystem.OnMouseMove(x, y);
        break;
    case WM_LBUTTONDOWN:
        inputSystem.OnMouseMove(x, y);
        inputSystem.OnLeftButtonDown();
        native->SetCapture(true);
        break;
    case WM_LBUTTONUP:
        inputSystem.OnMouseMove(x, y);
        inputSystem.OnLeftButtonUp();
        native->SetCapture(false);
        break;
    case WM_LBUTTONDBLCLK:
        inputSystem.OnMouseMove(x, y);
        inputSystem.OnDoubleClick();
        break;
    case WM_RBUTTONDOWN:
        inputSystem.OnMouseMove(x, y);
        inputSystem.OnRightButtonDown();
        native->SetCapture(true);
        break;
    case WM_RBUTTONUP:
        inputSystem.OnMouseMove(x, y);
        inputSystem.OnRightButtonUp();
        native->SetCapture(false);
        break;
    case WM_MOUSEWHEEL:
        inputSystem.OnWheel(HighWordSigned(message.wParam));
        break;
    default:
        break;
    }
}

// Halves the sum of the area's two edges, then takes off half the window. An 800 by 600 window in
// a 1920 by 1040 area starting at (0, 40) lands at x = 960 - 400 = 560 and y = 560 - 300 = 260.
// The left and top edges are tested first, so a window much larger than the area keeps its top
// left corner visible.
IPoint CenterInWorkArea(int width, int height, const IRect& area)
{
    int x = (area.x + area.x + area.width) / 2 - width / 2;
    int y = (area.y + area.y + area.height) / 2 - height / 2;
    if (x < area.x)
        x = area.x;
    else if (x + width > area.x + area.width)
        x = area.x + area.width - width;
    if (y < area.y)
        y = area.y;
    else if (y + height > area.y + area.height)
        y = area.y + area.height - height;
    return IPoint(x, y);
}

void CenterWindow(NativeWindow& window)
{
    ScreenArea area = GetWorkArea();
    int width = 0, height = 0;
    window.GetClientSize(width, height);
    IPoint position = CenterInWorkArea(width, height, IRect(area.x, area.y, area.width, area.height));
    window.SetBounds(position.x, position.y, width, height);
}

void BringWindowToFront(NativeWindow& window)
{
    window.Raise();
}

float GetDpiScale()
{
    return GetDisplayDpiScale();
}

void ShowSystemCursor()
{
    // Checked first, so that calling it every frame leaves the count at 0
    // instead of raising it without end.
    while (Platform::GetCursorDisplayCount() < 0)
        Platform::ShowCursor(true);
}

// Takes a count of 2 down through 1 and 0 to -1, the first value that hides the cursor. A negative
// count is left alone, so repeated calls do not sink it further.
void HideSystemCursor()
{
    while (Platform::GetCursorDisplayCount() >= 0)
        Platform::ShowCursor(false);
}

}  // namespace Core
