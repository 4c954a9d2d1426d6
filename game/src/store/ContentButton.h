#pragma once

#include "core/curves/SplinePath.h"
#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "core/math/IRect.h"
#include "core/math/Matrix4.h"
#include "core/math/Vector3.h"
#include "render/text/TText.h"
#include "store/Bookmark.h"
#include "widgets/SmoothChangable.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>

class BeautyMover;
class PeriodicEvent;
class Price;
class StoreFishBody;
class TextPrinter;
class UsualButton;
namespace GUI {
class ButtonFace;
}
namespace Render {
class Texture;
}

// One item a store bookmark offers (a fish kind, a plant, a decoration, a
// background or a tank): its tile button, its price label, its identity,
// its free state, the collectors badge, the lock shake and the owned tick,
// and what draws its picture: a live fish, a decoration object or textures.
// Kinds travel as the bookmark's name.
struct Bookmark::ContentButton {
    // The price label comes from priceLayout: the shell price when there is
    // one and no free copy is pending, else the coin price, free while a
    // free copy is pending ("FreeItemIsGet" + name not yet set).
    ContentButton(const rapidxml::xml_node<char>* priceLayout, std::shared_ptr<UsualButton> button, int coinPrice,
                  const std::string& freeBanner, int shellPrice, int minRank, Render::Texture* icon,
                  const std::string& name, const std::string& tooltipTextId, std::shared_ptr<BeautyMover> preview,
                  float previewScale, const IPoint& previewHalfSize, float hoverScale);
    ~ContentButton();

    // Once a frame while visible. listOrigin3D: the list's clipping origin
    // in 3D; pointer: the mouse relative to the bookmark.
    void Update(float dt, const math::Vector3& listOrigin3D, const math::Matrix4& worldMatrix,
                const FPoint& scrollOffset, const IRect& clipRect, float itemWidth, bool resetIdleTimers,
                bool lookAtCursor, bool animate, const std::string& kind, bool tooltipAllowed, const IPoint& pointer);
    // True while the pointer is over a fish tile (the caller then excites the fish).
    bool MouseMove(const IPoint& point, const std::string& kind, bool pointerInList);
    // True when the button took the press; an inactive tile answers with a
    // sound, the lock shake or the owned tick.
    bool MouseDown(const IPoint& point, const std::string& kind);

    // The fish preview's reactions.
    void ExciteFish(const math::Vector3& listOrigin3D, const IRect& clipRect);
    void CalmFish();
    void SetLockedFishPose();

    // The pictures, under a transform that puts the origin on the button.
    void DrawBackgroundFrame();
    void DrawBackgroundPicture(float scale);
    void DrawDecorationPicture(const IPoint& point, float scale, float popupTransition);
    void DrawTankPicture();

    // The player's rank is below minRank.
    bool IsLocked() const;
    // A tank content whose tank is in the player's list and bought.
    bool IsTankBought() const;
    // A background content the player owns.
    bool IsOwnedBackground(const std::string& kind) const;

    std::string freeBanner;
    bool freePending = false;
    std::shared_ptr<GUI::ButtonFace> collectorsBadge;
    float hoverScale;
    std::shared_ptr<Price> price;
    std::shared_ptr<UsualButton> button;
    FPoint position;
    int coinPrice;
    int minRank;  // -1: a bought tank of price 0 or less
    int shellPrice;
    std::string name;
    std::string category;
    std::string tooltipTextId;
    Render::Texture* icon;
    float lockShakeTime = 1.0f;
    Render::Texture* frameUp = nullptr;
    Render::Texture* frameOver = nullptr;
    Render::Texture* pictureFrame = nullptr;
    Render::Texture* pictureGlare = nullptr;
    Render::Texture* ownedTick = nullptr;
    FPoint popupPoint;
    float ownedTickTime = -1.0f;  // negative: idle
    TText boughtLabel;
    float animationTime = 0.0f;
    int speciesId = 0;
    std::string modelId;

    // The live fish (fish kinds only) and its preview state.
    std::shared_ptr<StoreFishBody> fish;
    std::shared_ptr<PeriodicEvent> blinkTimer;
    std::shared_ptr<PeriodicEvent> finsTimer;
    std::shared_ptr<PeriodicEvent> glanceTimer;
    std::shared_ptr<PeriodicEvent> swayTimer;
    std::shared_ptr<SmoothChangable<math::Vector3>> swayDirection;
    SplinePath<math::Vector3> nodSpline;
    SplinePath<math::Vector3> dartSpline;
    std::shared_ptr<SmoothChangable<float>> dartPhase;
    std::shared_ptr<PeriodicEvent> dartTimer;
    float cursorGazeTime = 0.0f;
    math::Vector3 pictureOffset{0.0f, 0.0f, 0.0f};
    float pictureScale = 1.0f;
    std::shared_ptr<SmoothChangable<float>> fogAlpha;
    std::shared_ptr<SmoothChangable<float>> fishSize;
    std::shared_ptr<SmoothChangable<float>> excitement;
    SplinePath<math::Vector3> swaySpline;
    bool excited = false;

    std::shared_ptr<BeautyMover> preview;
    float previewScale;
    IPoint previewHalfSize;
    Render::Texture* themeIcon = nullptr;
    Render::Texture* tankBoughtPicture = nullptr;
    Render::Texture* tankNotBoughtPicture = nullptr;
    std::shared_ptr<TextPrinter> tankNumber;
    bool lockedPoseSet = false;

private:
    bool FreeCopyPending() const;
    void RefreshState(const std::string& kind);
    void RefreshTank();
    void ShowTooltip(const std::string& kind);
    // The badge shows the active picture when the button was over.
    void ShowBadge(bool wasOver);

    // The fish preview's steps.
    void UpdateFish(float dt, const math::Vector3& listOrigin3D, const math::Matrix4& worldMatrix,
                    const IRect& clipRect, float itemWidth, bool resetIdleTimers, bool lookAtCursor, bool locked);
    void IdleFish(float dt, bool resetIdleTimers);
    void Glance();
    void ExcitedFish(float dt, const math::Vector3& farPoint);
    void TurnToListMiddle(const IRect& clipRect, float itemWidth);
    void GazeAtMouse(float dt, bool lookAtCursor, const math::Vector3& farPoint);
    void PlaceFish(const math::Vector3& listOrigin3D, const math::Matrix4& worldMatrix, bool locked);
    void PoseLockedFish(const math::Vector3& listPoint);
    math::Vector3 FishListPoint(const math::Vector3& listOrigin3D, const IRect& clipRect);
};
