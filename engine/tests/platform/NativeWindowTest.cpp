#include "platform/EventTranslation.h"
#include "platform/NativeWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Platform;

// The window's events, as the application's loop takes them.
void PumpEvents()
{
    std::vector<WindowMessage> messages;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        TranslateEvent(event, messages);
}

std::pair<int, int> WindowSize(const NativeWindow& window)
{
    std::pair<int, int> size;
    SDL_GetWindowSize(window.Handle(), &size.first, &size.second);
    return size;
}

// The game draws its picture for the window's own size: a framed window
// that the user or the window manager resizes takes that size back instead
// of showing the picture cropped; a size the game sets is the one kept.
TEST(NativeWindowSize, AFramedWindowResizedFromOutsideTakesItsOwnSizeBack)
{
    std::string error;
    auto window = NativeWindow::Create("size test", 320, 240, error);
    ASSERT_TRUE(window) << error;
    window->Show();
    PumpEvents();

    SDL_SetWindowSize(window->Handle(), 200, 150);  // as a window manager would
    PumpEvents();
    EXPECT_EQ(WindowSize(*window), std::make_pair(320, 240));

    window->SetBounds(0, 0, 400, 300);
    PumpEvents();
    EXPECT_EQ(WindowSize(*window), std::make_pair(400, 300));
    SDL_SetWindowSize(window->Handle(), 380, 290);
    PumpEvents();
    EXPECT_EQ(WindowSize(*window), std::make_pair(400, 300));
}

}  // namespace
