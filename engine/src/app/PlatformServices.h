#pragma once

namespace Core {

class Window;

// Start-up check that the graphics the render layer needs are there: the main
// window was made with an OpenGL 3.3 core context, which the render device
// opened on it when the window was created. When not, logs why and shows the
// box "DirectX Version:" / "Required DirectX 9.0 or latest" and answers false;
// the start-up then ends the program. Checked on the program's own window
// right after it is made, before anything is drawn, so no context is made
// only to be thrown away.
bool CheckDirectXVersion(const Window& window);

}  // namespace Core
