#pragma once

#include "core/math/FPoint.h"

#include <memory>
#include <set>
#include <string>

class FishAtlasDisplayFish;
class FishAtlasPopupWidget;
class FishAtlasRowButton;
class TText;
class UsualButton;
namespace Render {
class Texture;
}

// Both pages of the fish atlas popup: the fish page that grows out of the
// clicked row button and shrinks back into it, the sideways slide from one
// kind to the next, the kind's 3D fish placed and turned on the page, and
// the page's drawing (background, texts, fun facts, photo, two rotation
// sliders, the fish on its own background, arrows and back button). The
// popup fills it from its layout and its messages and calls Update and Draw
// once a frame. Positions are relative to the dialog (`origin`); the page's
// lower-left corner is origin + contentPos.
class FishAtlasPopupContent {
public:
    // Fetches the seven pictures of the page; `owner` holds the row buttons.
    explicit FishAtlasPopupContent(FishAtlasPopupWidget* owner);
    ~FishAtlasPopupContent();
    FishAtlasPopupContent(const FishAtlasPopupContent&) = delete;
    FishAtlasPopupContent& operator=(const FishAtlasPopupContent&) = delete;

    void Update(float dt);
    // scale: the dialog's grow-in scale.
    void Draw(float scale);
    // The highest cursor state of the four buttons (1 hovered, 2 pressed).
    int GetCursorState(const IPoint& point) const;
    // The list page takes row-button messages again; the shown fish calms.
    void ReturnToList();
    // The six texts and the photo of the kind `shownFishId`.
    void ShowKindTexts();
    // Both sliders back to the resting turn (yaw 0, pitch 0.06 pi).
    void ResetRotation();
    // ease(pageValue, 0.5, 0.5): the eased opening of the fish page.
    float Opening() const;
    // 128 / w + (1 - 128 / w) x opening: a w-wide picture is 128 wide on the
    // list and full size on the page; 1 for a width of 0 (logged once).
    float Zoom(float width);
    // The row button of that kind; null when none shows it.
    FishAtlasRowButton* ButtonOfKind(int fishIndex) const;

    std::shared_ptr<UsualButton> backButton, clearRotateButton, rightButton, leftButton;
    std::shared_ptr<TText> speciesText;
    FPoint speciesTextPos;
    std::shared_ptr<TText> originTitle;
    FPoint originTitlePos;
    std::shared_ptr<TText> originText;
    FPoint originTextPos;
    float originTextMargin = 10.0f;
    std::shared_ptr<TText> sizeTitle;
    FPoint sizeTitlePos;
    std::shared_ptr<TText> sizeText;
    FPoint sizeTextPos;
    float sizeTextMargin = 10.0f;
    std::shared_ptr<TText> funFactsTitle;
    FPoint funFactsTitlePos;
    Render::Texture* photo = nullptr;
    Render::Texture* backBackground = nullptr;
    FPoint photoBackPos, photoGlassPos, photoMaskPos, photoPos, backBackgroundPos;
    FishAtlasPopupWidget* owner;
    FishAtlasDisplayFish* selectedFish = nullptr;
    FishAtlasDisplayFish* incomingFish = nullptr;
    bool pageShown = false;
    bool ready = true;
    int shownFishId = 0;
    float pageValue = 0.0f;
    FPoint origin, contentPos, fishPos, zoomStart;
    Render::Texture* background = nullptr;
    Render::Texture* fishBackground = nullptr;
    FPoint fishGlassPos;
    FPoint backgroundSize, fishBackgroundSize;
    Render::Texture* hSliderBackground = nullptr;
    Render::Texture* vSliderBackground = nullptr;
    Render::Texture* sliderKnob = nullptr;
    FPoint hSliderPos, vSliderPos, hSliderKnobShift, vSliderKnobShift;
    float hSliderStart = 0.0f, vSliderStart = 0.0f;
    float hSliderValue = 0.0f, vSliderValue = 0.0f;
    float hSliderWidth = 0.0f, vSliderHeight = 0.0f;
    float yaw = 0.0f, pitch = 0.0f;
    Render::Texture* starFish = nullptr;
    FPoint funFactsPos;
    float funFactsMargin = 50.0f;
    FPoint starFishShift;
    bool rotateDrag = false, hDrag = false, vDrag = false, sliding = false;
    float slideValue = 0.0f;
    bool slideLeft = false;
    FPoint slideOffset, incomingOffset;
    Render::Texture* rotateIcon = nullptr;
    Render::Texture* incomingPhoto = nullptr;
    FPoint rotateIconPos;
    float eyeTimer;

    static constexpr float kSlideWidth = 896.0f;  // how far a page slides out
    static constexpr float kSlideSpeed = 1.4f;    // slideValue per second
    static constexpr float kPageSpeed = 2.0f;     // pageValue per second
    static constexpr float kButtonHalf = 64.0f;   // half a row button

private:
    // What differs between the shown and the incoming page.
    struct PageTexts {
        std::shared_ptr<TText> species, origin, size;
        int kind = 0;
        int funFactsCount = 0;
        Render::Texture* photo = nullptr;
    };

    void UpdateSlide(float dt);
    void EndSlide();
    void UpdatePageValue(float dt);
    void UpdateShownFish(float dt, float scale);
    void UpdateIncomingFish(float dt, float scale);
    void PlaceFish(FishAtlasDisplayFish& fish, const FPoint& extraOffset) const;
    void TurnAndSize(FishAtlasDisplayFish& fish, float dt, float scale) const;
    void UpdateGaze(FishAtlasDisplayFish& fish, float dt);
    void FinBurst(FishAtlasDisplayFish& fish) const;
    void SwimTurn(FishAtlasDisplayFish& fish) const;
    void UpdateAngles();
    // value / travel, 0 for a travel of 0 (logged once).
    float SliderFraction(float value, float travel);

    // (1 - e) x (zoomStart - at - origin - half): where a picture placed at
    // `at` sits while it grows out of the clicked button.
    FPoint GrowOffset(const FPoint& at, const FPoint& half) const;
    void PushZoom(const FPoint& size);
    void DrawPageBackground(const FPoint& grow);
    void DrawPageBody(const FPoint& shift, const PageTexts& page);
    void DrawFunFacts(const PageTexts& page);
    void DrawModelBackground(const FPoint& shift, FishAtlasDisplayFish* fish);
    void DrawArrowsAndBack(const FPoint& grow);
    PageTexts ShownPage() const;
    PageTexts IncomingPage();
    // The text of that id; a missing one is logged once and draws nothing.
    std::shared_ptr<TText> Text(const std::string& id);

    std::set<std::string> reported;  // ids and faults already logged
};
