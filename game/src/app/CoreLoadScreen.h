#pragma once

#include "core/time/Timer.h"
#include "gui/StretchBox.h"
#include "resources/LoadScreen.h"

#include <memory>

class LoadScreenWidget;

namespace Render {
class Texture;
}

// The game's load screen hook: after every loaded resource it tells the
// widget "LoadScreenWidget" of the layer "LoadScreen" (while on screen) of the
// progress, pumps one window message, and at most every 0.05 s (once the
// splashes are over) updates and draws the widget as a frame of its own,
// since loading holds up the main loop.
class CoreLoadScreen : public Core::LoadScreen {
public:
    void Begin() override {}
    void Step() override;

    float accumulated = 0.0f;  // seconds since the last drawn frame
    Core::Timer timer;

private:
    void DrawFrame(LoadScreenWidget& widget);
};

// The screen frame and widescreen borders drawn over every frame once
// start-up is over, and the load-screen widget drawn while it is current.
class ScreenFrameOverlay {
public:
    // The four frame pictures; nothing is drawn before this.
    void LoadFrames();
    void DrawFrame();
    void DrawCurrentWidget();
    // The current load-screen widget hides everything under it.
    bool CurrentWidgetCoversScreen() const;

    LoadScreenWidget* currentWidget = nullptr;
    Render::Texture* screenFrame = nullptr;
    Render::Texture* widescreenLeft = nullptr;
    Render::Texture* widescreenRight = nullptr;
    Render::Texture* screenFrameWide = nullptr;
    GUI::StretchBox frameBox;
    GUI::StretchBox wideFrameBox;
    bool loaded = false;
};

extern ScreenFrameOverlay screenFrameOverlay;
