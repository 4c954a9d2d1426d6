#pragma once

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "render/text/TText.h"

#include <map>
#include <memory>
#include <string>

namespace Render {
class Texture;
}

// A tooltip's fixed place from the settings file: the anchor, the side of
// the anchor the board stands on (0 left, 1 above, 2 right, else below) and
// its group.
struct TooltipInfo {
    IPoint anchor;
    int direction = 3;
    std::string group;
};

// One short localised text on a stretched board ("#StretchBoard") with an
// arrow ("#tooltip_arrow") pointing at an anchor. Its users ask for it every
// frame while the pointer rests on something (ShowText, ShowById); it comes
// up after the show delay, fades in with "tip_show", and fades out 0.2 s
// after the requests stop. The game keeps one, reached through Global().
// Fixed anchors, directions and groups come from "Tooltip_Settings.xml".
class Tooltip {
public:
    static constexpr float kFadeSpeed = 4.0f;  // alpha per second
    static constexpr float kHideDelay = 0.2f;  // seconds without requests before fading out
    static constexpr int kScreenOverhang = 14;  // pixels a board may stand outside the screen

    // Takes the pictures and reads the settings file (corners 50 and no
    // entries when it is missing or broken, logged).
    explicit Tooltip(const std::string& settingsFile = "Tooltip_Settings.xml");
    virtual ~Tooltip();
    Tooltip(const Tooltip&) = delete;
    Tooltip& operator=(const Tooltip&) = delete;

    // The game's tooltip, or null.
    static Tooltip* Global();
    // A new tooltip becomes the game's (the tank screen makes its own).
    static Tooltip& MakeGlobal();
    // The game's tooltip, made first when there is none (the match-3 field).
    static Tooltip& EnsureGlobal();
    // Drops the game's tooltip (tests, shutdown).
    static void ResetGlobal();

    // A request for the localised text textId this frame.
    void ShowText(const std::string& textId, const IPoint& anchor, int direction, float showDelay,
                  const std::string& group, const IPoint& extraSize, float scale);
    // A request through a settings entry; an unknown entry is logged once
    // and then stands at (0, 0), below, without a group.
    void ShowById(const std::string& entryId, const std::string& textId, float showDelay);
    // The keep-visible flag: the tooltip as it stands counts as asked for
    // this frame, so a shown one does not start fading. A request refused
    // this frame (another text while one of another group shows) wins, so
    // that no tooltip stays over a thing it does not belong to.
    void KeepVisible() { requested = requested || !refusedThisFrame; }
    // Hidden at once; alpha and the sound flag stay.
    void HideNow();
    void Update(float dt);
    void Draw();

    bool IsVisible() const { return visible; }
    float GetAlpha() const { return alpha; }
    const std::string& GetTextId() const { return textId; }
    const FPoint& GetBoardPoint() const { return boardPoint; }
    const FPoint& GetArrowOffset() const { return arrowOffset; }
    float GetArrowAngle() const { return arrowAngle; }
    // The board's width and height on screen at the current scale.
    FPoint GetBoardSize() const;
    // How far the board is moved sideways so that at most 14 pixels of it
    // stand outside the screen.
    float GetHorizontalCorrection() const;
    const std::map<std::string, TooltipInfo>& GetEntries() const { return entries; }

protected:
    // Plays a sound once (MM); tests count the calls.
    virtual void PlaySound(const std::string& id);

private:
    void LoadSettings(const std::string& fileName);
    void SetContent(int newDirection, const std::string& newTextId, const IPoint& anchor, const std::string& newGroup);
    void UpdateTiming(float dt);
    void UpdateLayout();

    int direction = 0;
    std::map<std::string, TooltipInfo> entries;
    bool soundPlayed = false;
    float alpha = 0.0f;
    float hoverTime = 0.0f;
    float timeSinceLastRequest = 0.0f;
    bool visible = false;
    FPoint anchor;
    FPoint boardPoint;
    FPoint arrowOffset;
    float arrowAngle = 0.0f;
    IPoint textSize;
    IPoint extraSize;
    IPoint settingsExtraSize;
    std::string textId;
    std::string entryId;
    std::string group;
    TText text;
    bool requested = false;
    bool refusedThisFrame = false;
};
