#pragma once

#include "core/math/IRect.h"
#include "platform/WindowMessages.h"

#include <memory>
#include <string>

namespace Platform {
class NativeWindow;
}

namespace Core {

// The application's main window: its size in each mode, switching between
// full screen (mode 0) and windowed (mode 1), and the window procedure that
// turns window messages into application and input calls.
class Window {
public:
    enum Mode { FullScreen = 0, Windowed = 1 };

    // Creates and shows the window; on return the render device is
    // initialised for it. IsValid is false when no window could be made.
    Window(int mode, const std::string& title, const std::string& className);
    ~Window();  // shuts the render device down, then destroys the window
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool IsValid() const { return native != nullptr; }
    // Why the window or the render device's OpenGL 3.3 context on it could
    // not be made; empty when both were.
    std::string GetGraphicsError() const;

    void SetWindowMode(int mode);
    int GetWindowMode() const { return mode; }

    bool IsModeSwitchRequested() const { return modeSwitchRequested; }
    void ClearModeSwitchRequest() { modeSwitchRequested = false; }

    bool IsMouseInClient() const;
    IRect GetClientSize() const;
    void UpdateWorkArea();

    // The outer size of the window for a mode (only width and height count).
    IRect ComputeWindowRect(bool windowed) const;

    std::intptr_t HandleMessage(const Platform::WindowMessage& message);

    Platform::NativeWindow& GetNativeWindow() { return *native; }

private:
    void ApplyFullScreen();
    void ApplyWindowed();
    void HandleActivation(std::uintptr_t wParam);
    void HandleKeyDown(int virtualKey);
    void HandleMouse(const Platform::WindowMessage& message);

    IRect workArea;
    std::string className;
    int mode;
    bool modeSwitchRequested = false;
    std::string creationError;
    std::unique_ptr<Platform::NativeWindow> native;
};

// Fits an outer window size into the work area keeping its aspect ratio.
IRect FitWindowToWorkArea(int width, int height, const IRect& workArea);

// Where a window of the given size is centred in the work area (clamped to it).
IPoint CenterInWorkArea(int width, int height, const IRect& workArea);

void CenterWindow(Platform::NativeWindow& window);
void BringWindowToFront(Platform::NativeWindow& window);
float GetDpiScale();
void ShowSystemCursor();
void HideSystemCursor();

}  // namespace Core
