#pragma once

#include "core/math/Color.h"
#include "core/math/FRect.h"
#include "widgets/Button.h"
#include "widgets/SmoothChangable.h"
#include "widgets/SmoothChangableFloat.h"

#include <memory>
#include <string>

class TText;
namespace Render {
class Texture;
}

// One entry of the backgrounds panel's list: the background's preview in a
// rounded frame with a soft shadow, growing, lifting and brightening under
// the mouse. While the player's rank is below the background's, a padlock
// and a text naming that rank show; once the rank is reached they fade out
// in a third of a second while the buy text fades in. An owned background
// shows neither. Hovering shows the background's name in the tooltip. The
// position is the centre; the hit area is the shadow picture's opaque
// pixels at scale 1.
class BackgroundsListButton : public Button {
public:
    BackgroundsListButton(const std::string& name, const IPoint& position, const std::string& backgroundName);
    ~BackgroundsListButton() override;

    // Owned and locked again from the active player; a locked entry not
    // owned becomes inactive, the others normal.
    void RefreshLock();
    void Update(float dt, bool showTooltip);
    bool SetState(int newState) override;
    void Draw() override;
    bool MouseDown(const IPoint& point) override;
    bool HitTest(const IPoint& point) override;

    const std::string& GetBackgroundName() const { return backgroundName; }
    bool IsLocked() const { return locked; }
    bool IsBought() const { return bought; }
    float GetLockAlpha() const { return lockAlpha; }
    float GetScale() const { return scale.GetValue(); }

private:
    using Button::Update;
    int BackgroundRank() const;
    void DrawPreview();
    void DrawLockAndTexts();

    Render::Texture* shadowTexture = nullptr;
    Render::Texture* frameTexture = nullptr;
    Render::Texture* previewTexture = nullptr;
    Render::Texture* lockUpTexture = nullptr;
    Render::Texture* lockDownTexture = nullptr;
    std::string backgroundName;
    std::shared_ptr<TText> unlockText;
    std::shared_ptr<TText> buyText;
    std::string tooltipText;
    FRect previewWindow;
    FRect shadowWindow;
    SmoothChangableFloat scale;
    SmoothChangable<Color> tint;
    SmoothChangable<Color> highlight;
    SmoothChangableFloat shadowDistance;
    float restShadowDistance = 4.0f;
    Color restTint;
    float shadowAngle = 130.0f;  // degrees
    bool locked = true;
    bool bought = false;
    float lockAlpha = 0.0f;  // 1: padlock and unlock text shown; 0: buy text shown
};
