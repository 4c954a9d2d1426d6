#include "platform/EventTranslation.h"
#include "platform/NativeWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The window's events, as the application's loop takes them.
void PumpWindowSizeEvents()
{
    std::vector<Platform::WindowMessage> messages;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        Platform::TranslateEvent(event, messages);
}

std::pair<int, int> KeptWindowSize(const Platform::NativeWindow& window)
{
    std::pair<int, int> size;
    SDL_GetWindowSize(window.Handle(), &size.first, &size.second);
    return size;
}

// The window makes a GL context, whose driver leaks cannot be suppressed by
// name: the test lives with the other GL window tests.
//
// The game draws its picture for the window's own size: a framed window
// that the user or the window manager resizes takes that size back instead
// of showing the picture cropped; a size the game sets is the one kept.
TEST(NativeWindowSize, AFramedWindowResizedFromOutsideTakesItsOwnSizeBack)
{
    std::string error;
    auto window = Platform::NativeWindow::Create("size test", 320, 240, error);
    ASSERT_TRUE(window) << error;
    window->Show();
    PumpWindowSizeEvents();

    SDL_SetWindowSize(window->Handle(), 200, 150);  // as a window manager would
    PumpWindowSizeEvents();
    EXPECT_EQ(KeptWindowSize(*window), std::make_pair(320, 240));

    window->SetBounds(0, 0, 400, 300);
    PumpWindowSizeEvents();
    EXPECT_EQ(KeptWindowSize(*window), std::make_pair(400, 300));
    SDL_SetWindowSize(window->Handle(), 380, 290);
    PumpWindowSizeEvents();
    EXPECT_EQ(KeptWindowSize(*window), std::make_pair(400, 300));
}

}  // namespace
