/*
 * Checks that repeated shows leave the display count at 0, so a single hide brings it to -1 and a
 * second hide changes nothing.
 */
#include "app/Window.h"
#include "platform/SystemCursor.h"

#include <gtest/gtest.h>

TEST(SystemCursor, ShowingEveryFrameKeepsTheCountSoOneHideSuffices)
{
    for (int frame = 0; frame < 1000; ++frame)
        Core::ShowSystemCursor();
    EXPECT_EQ(Platform::GetCursorDisplayCount(), 0);
    Core::HideSystemCursor();
    EXPECT_EQ(Platform::GetCursorDisplayCount(), -1);
    Core::HideSystemCursor();
    EXPECT_EQ(Platform::GetCursorDisplayCount(), -1);
    Core::ShowSystemCursor();
    EXPECT_EQ(Platform::GetCursorDisplayCount(), 0);
}
