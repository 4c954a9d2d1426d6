#pragma once

namespace Platform {

// A picture of 24-bit pixels: rows top first, each pixel red, green, blue.
struct RgbPicture {
    int width = 0;
    int height = 0;
    const unsigned char* pixels = nullptr;  // width * height * 3 bytes
};

// Shows the picture in a child window laid over the X11 window of the given
// id (another program's), stretched over that window's whole size by the
// nearest pixel, and draws it again on every expose until the window goes
// or the display is lost; answers true then. False at once when there is no
// display (headless), the id names no window this program can take, or the
// child cannot be made; false also when a drawing fails, which ends the
// showing.
bool ShowPictureInWindow(unsigned long windowId, const RgbPicture& picture);

}  // namespace Platform
