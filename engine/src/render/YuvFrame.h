#pragma once

namespace Render {

// A decoded video picture: 8-bit luma and chroma planes with their sizes and
// row strides in bytes. The planes belong to whoever decoded them.
struct YuvFrame {
    int yWidth = 0, yHeight = 0, yStride = 0;
    int uvWidth = 0, uvHeight = 0, uvStride = 0;
    unsigned char* y = nullptr;
    unsigned char* u = nullptr;
    unsigned char* v = nullptr;
};

}  // namespace Render
