#pragma once

#include "core/math/FPoint.h"
#include "gui/Widget.h"

#include <memory>
#include <string>

class Price;
class TextPrinter;
class TText;
class UsualButton;

namespace Render {
class Texture;
}

// The dialog confirming the purchase of one background upgrade, on the layer
// "BackgroundUpgradeBuyPopup", read from "upgradeBuyPopup" of
// "CommonDescriptions.xml". ("BackgroundUpgradeBuyPopup", "Init") opens it:
// over half a second the upgrade's icon and price fly from the upgrade panel
// into it. Its answer goes to the tank screen as
// ("BackgroundUpgradeBuyPopupClosing", "Ok" or "No"); the upgrade panel
// makes the purchase.
class BackgroundUpgradeBuyPopupWidget : public GUI::Widget {
public:
    enum AnimationState { kOpening = 0, kOpen = 1, kClosingNo = 2, kClosingOk = 3, kClosed = 4 };

    BackgroundUpgradeBuyPopupWidget(const std::string& name, const Xml::TiXmlElement& element);
    ~BackgroundUpgradeBuyPopupWidget() override;
    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    void AcceptMessage(const Message& message) override;
    void Update(float dt) override;
    void Draw() override;
    bool MouseDown(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;

    int GetAnimationState() const { return animation; }
    // The experience the purchase gives, as shown.
    std::string GetExperienceText() const;
    float GetProgress() const { return progress; }

private:
    void ReadLayout();
    void Open(const Message& message);
    void Answer(bool yes);
    void ReportProgress(float eased);
    void FinishClosing();
    IPoint Local(const IPoint& point) const;
    void DrawContent();
    void FollowButtonsWithCursor();

    std::string buyButtonName;
    std::string noButtonName;
    std::string errorPopupName;
    std::shared_ptr<UsualButton> buyButton;
    std::shared_ptr<UsualButton> noButton;
    Render::Texture* picture = nullptr;
    FPoint picturePosition;
    Render::Texture* contentFrame = nullptr;
    FPoint contentFramePosition;
    std::shared_ptr<TText> nameText;
    FPoint nameTextPosition;
    std::shared_ptr<TText> descriptionText;
    FPoint descriptionTextPosition;
    Render::Texture* experienceStar = nullptr;
    FPoint experiencePosition;
    std::shared_ptr<TextPrinter> experienceText;  // price x "PriceToExp"
    std::shared_ptr<Price> price;
    FPoint priceEndPosition;
    std::string backgroundName;
    std::string upgradeName;
    Render::Texture* icon = nullptr;
    int upgradePrice = 0;
    float iconSizeMultiplier = 1.0f;
    FPoint iconShift;
    FPoint startPosition;
    FPoint endPosition;
    FPoint iconPlace;
    float progress = 0.0f;
    float eased = 0.0f;
    int animation = kClosed;
};
