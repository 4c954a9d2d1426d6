#pragma once

#include "core/Xml.h"
#include "core/curves/SplinePath.h"
#include "core/math/FPoint.h"
#include "gui/Widget.h"
#include "render/text/TText.h"

#include <memory>
#include <string>

namespace rapidxml {
template <class Ch>
class xml_node;
}
class ProgressBarEx;
namespace Render {
class Texture;
}

// Game widget "LoadScreenWidget" of the layer "LoadScreen": the background and
// tank pictures, the progress bar under the "loading" text and one tip while
// the game loads; when the scripts say loading is over ("SetStateClickToContinue")
// the bar runs full and, once a frame has drawn it full, a pulsing click text
// fades in; a click (in screensaver mode no click) zooms into the tank picture while it fades, tells the scripts
// ("FromLoadScreenToTank" or "FromLoadScreenToScreensaver") and posts
// "LoadScreen" "Remove" at the end. Its look comes from "LoadScreen.xml"
// ("ISpyLoadScreen.xml" in hidden-object mode), read from the disk folder.
class LoadScreenWidget : public GUI::Widget {
public:
    enum State { kLoading = 0, kClickToContinue = 1 };

    LoadScreenWidget(const std::string& name, const Xml::TiXmlElement& element);
    // Lets go of the screen frame's reference to it.
    ~LoadScreenWidget() override;

    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    // Takes nothing: a click when the click text shows starts the fade.
    bool MouseDown(const IPoint& p) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;
    // True while at rest (no closing fade) its background, a picture
    // without alpha, fills the whole logical screen in the current colour's
    // full alpha: whatever lies under the widget is hidden.
    bool CoversScreen() const;

    // The number (1 to 5) of GameInfo's resource total for this run: 5 with
    // speed-up loading, else game mode + 2 when a screensaver + 1.
    static int ConfigurationNumber();

    const std::string tipPrefix = "LoadScreenTips";
    int tipIndex = 0;
    int numberOfTips = 0;
    TText currentTip;
    std::string currentTipId;  // the text id shown as the tip
    float loadingBlockFade = 0.0f;
    float clickTextAlpha = 0.0f;
    SplinePath<float> loadingBlockScale;
    int state = kLoading;
    int totalResources = 0;
    Render::Texture* background = nullptr;
    Render::Texture* tank = nullptr;
    FPoint tankPosition;
    bool finishing = false;  // loading is over; the bar runs to full
    TText loadingText;
    FPoint loadingPosition;
    TText clickText;
    FPoint clickPosition;
    float clickPulse = 1.0f;
    float clickPhase = 0.0f;
    std::shared_ptr<ProgressBarEx> progressBar;  // never null
    FPoint introPoint;
    bool active = true;
    bool fading = false;
    float fadeProgress = 0.0f;
    bool leaveScriptCalled = false;

private:
    void ReadLook();
    void CountTips();
    void CalculateTips();
    void StartFade(const char* data);
    void DrawLoadingBlock();
    bool firstFadeStep = true;
};
