#pragma once

#include "core/Xml.h"
#include "core/math/IRect.h"
#include "gui/Widget.h"

#include <memory>
#include <string>
#include <vector>

namespace Core {
class Application;
}
namespace Render {
class Texture;
}

// The number of splash pictures start-up allows (the settings'
// numOfSplashes; 0 until start-up sets it).
extern int splashCount;
// Set when the splash sequence has ended; until then the load screen only
// reports progress and draws nothing itself.
extern bool SplashesFinished;

// Game widget "SplashesWidget" (layer "Splashes" of "Splashes.xml"): the
// JPEG pictures of "screenbranding", at most splashCount, one after
// another, each fading in (0.5 s), staying (3.5 s, cut short by a click) and
// fading out (0.5 s); then the load screen fades in from black (0.5 s) and
// the application's splash loop ends. It posts "LoadScreenResources" when
// the last picture has faded in ("no_splashes" without pictures),
// "OnEndSplashes" after the last picture and "RemoveSplashes" at the end.
class SplashesWidget : public GUI::Widget {
public:
    enum State {
        kBetween = 0,     // the pictures are over
        kFadingIn = 1,
        kShowing = 2,
        kFadingOut = 3,
        kLoadScreenIn = 4,
        kNoPictures = 5,
        kFinished = 6,
    };

    SplashesWidget(const std::string& name, const Xml::TiXmlElement& element);
    ~SplashesWidget() override;

    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    // A click on a shown picture starts its fade-out; always taken.
    bool MouseDown(const IPoint& p) override;
    void Draw() override;
    void Update(float dt) override;
    // "Release": every picture leaves the device and the list.
    void AcceptMessage(const Message& message) override;

    // The pictures, read and uploaded one ahead of the one shown (the first
    // at once), so that start-up reads only what the first frame shows.
    std::vector<std::string> splashFiles;
    std::vector<std::shared_ptr<Render::Texture>> splashTextures;  // null until read
    std::vector<IRect> splashRects;  // each picture's surface rectangle, once read
    int currentIndex = 0;            // 100 without pictures
    int numberOfSplashes = 0;
    int state = kBetween;
    float fade = 0.0f;
    bool loadScreenRequested = false;

private:
    // Reads and uploads the picture unless it is already there.
    void PrepareSplash(int index);
    void ReleaseSplashes();
    void Step(float dt);
    void DrawLoadScreenFadingIn();
    void EndSplashLoop();
};

// Plays the splash sequence in a loop of its own before the main loop:
// "Splashes.xml" is loaded and its layer pushed, "gui.lua" runs, then frames
// are drawn (window messages pumped in between) until the splash widget
// clears the application's splash-loop flag or the window is closed; then
// "ResetFadeScreens" is called and the widget releases its pictures.
void PlaySplashSequence(Core::Application& application);
