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
    void SetBounds(int x, int y, int width, int height);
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
    explicit NativeWindow(SDL_Window* window);

    SDL_Window* window;
};

// The usable area of the desktop (without panels) and the display's DPI
// scale (horizontal DPI / 96; 1 when the display does not say).
ScreenArea GetWorkArea();
float GetDisplayDpiScale();

}  // namespace Platform
