#pragma once

#include "core/curves/TimeSpline.h"
#include "core/math/IPoint.h"
#include "gui/Widget.h"
#include "state/BackgroundGroupHold.h"
#include "tank/Tank.h"
#include "tank/TankAmbience.h"

#include <memory>
#include <string>
#include <vector>

namespace Render {
class Texture;
}

// The screensaver's widget ("ScreensaverTankWidget" on "ScreensaverLayer"):
// shows one of the player's tanks, live, with its ambient sounds and logo
// pictures over it, opening with a short zoom. In screensaver mode
// "StartGame" shows the configured player's tank; in the options' preview
// the layer's ("ScreensaverLayer", "Init") shows the active player's tank of
// the integer parameter. The tank shown is detached: it never saves into
// the player's record nor releases the tank screen's groups.
//
// The first real input after a tank is shown ends it: a press, a release, a
// wheel step, a key ("KeyPress") or a nudge of the mouse (a move that takes
// the pointer more than kNudgeDistance pixels from where it rested, however
// slowly and at any frame rate; never during the zoom). A pointer that only
// trembles about its place keeps it on.
// Closing happens once per shown tank: in screensaver mode it closes the
// program's window, which ends the main loop the normal way; otherwise it
// posts ("ScreensaverLayer", "Close") for the preview layer to close.
class ScreensaverTankWidget : public GUI::Widget {
public:
    // Pixels the pointer may tremble from where it rested without closing.
    static constexpr int kNudgeDistance = 6;

    // Reads the "Logo" children (texture, x, y) and starts the ambience of
    // "TankAmbience.txt".
    ScreensaverTankWidget(const std::string& name, const Xml::TiXmlElement& element);
    ~ScreensaverTankWidget() override;
    // The widget type's creator: named by the element's "name".
    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    // Close; the press is reported as not taken.
    bool MouseDown(const IPoint& p) override;
    void MouseUp(const IPoint& p) override;
    bool MouseWheel(int notches) override;
    void MouseMove(const IPoint& p) override;
    void Update(float dt) override;
    void Draw() override;
    void AcceptMessage(const Message& message) override;

    // Ends the screensaver (see above), at most once per shown tank.
    void Close();

    Tank& GetTank() { return tank; }
    bool IsTankShown() const { return tankShown; }
    bool IsZooming() const { return zooming; }
    const std::string& GetBackgroundName() const { return backgroundName; }
    const TankAmbience& GetAmbience() const { return ambience; }

private:
    struct Logo {
        Render::Texture* texture;  // not owned
        IPoint position;
    };

    void StartScreensaverTank();
    void OpenPreview(int tankIndex);
    void UploadGroups(const std::string& background, bool preview);
    // Only the groups this widget uploaded.
    void ReleaseGroups();
    void ShowTank();

    Tank tank{true};
    std::string backgroundName;
    BackgroundGroupHold backgroundGroup;
    bool tankShown = false;
    // Where the pointer rested once the tank was shown (its last place during
    // the zoom, or its first move after it).
    IPoint restingMousePos;
    bool hasRestingMousePos = false;
    math::TimeSpline zoomCurve;
    bool zooming = false;
    float zoomTime = 0.0f;
    TankAmbience ambience;
    bool canClose = false;
    std::vector<Logo> logos;
    bool screensaverGroupUploaded = false;
};
