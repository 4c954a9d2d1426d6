#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace Platform {

struct ScreenArea {
    int x = 0, y = 0, width = 0, height = 0;
};

// The program's one top-level window, with an OpenGL surface. Sizes and
// positions are in window (client) pixels.
class NativeWindow {
public:
    // Creates a hidden window; null (with the reason in error) when SDL's
    // video system or the window cannot be had.
    static std::unique_ptr<NativeWindow> Create(const std::string& title, int width, int height, std::string& error);
    ~NativeWindow();
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;

    // The window created last and still alive, or null.
    static NativeWindow* Main();

    // Popup style: no frame, kept above other windows, covering its display
    // (full screen). Otherwise a framed window with a title bar.
    void SetPopupStyle(bool popup);
    // The window takes this size and keeps it (KeepSize).
    void SetBounds(int x, int y, int width, int height);
    // A framed window that something else (the user, the window manager)
    // gave another size takes its own size back: the game's picture is made
    // for that size and would be cropped. Full screen and maximised windows
    // are left alone.
    void KeepSize();
    void Show();
    void Raise();
    void Focus();
    void SetCapture(bool capture);

    void GetClientSize(int& width, int& height) const;
    void GetPosition(int& x, int& y) const;
    bool IsMinimized() const;
    bool HasMouse() const;

    SDL_Window* Handle() const { return window; }

private:
    NativeWindow(SDL_Window* window, int width, int height);

    SDL_Window* window;
    int keptWidth;
    int keptHeight;
};

// The usable area of the desktop (without panels) and the display's DPI
// scale (horizontal DPI / 96; 1 when the display does not say).
ScreenArea GetWorkArea();
float GetDisplayDpiScale();

}  // namespace Platform
