#pragma once

namespace Core {

// Start-up check that the graphics the render layer needs are there: an
// OpenGL 3.3 core context can be made on a hidden probe window. When not, shows
// the box "DirectX Version:" / "Required DirectX 9.0 or latest" and answers
// false; the start-up code then ends the program. Call it before the main
// window exists (the probe window is the program's only window while it lives).
bool CheckDirectXVersion();

}  // namespace Core
