#pragma once

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "core/math/IRect.h"
#include "widgets/Panel.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class ChooseTankPanel;
class EffectsContainer;
class FlyText;
class ProgressBarEx;
class TextPrinter;
class UsualButton;

namespace Render {
class Texture;
}

// The tank screen's header ("tankName"): the current tank's name (a click
// renames it through the popup group), its fish against its capacity, its
// beauty (pulchritude) as a bar toward the next tank level with a badge and
// flying +N numbers, three thumbnails that appear one by one with a small
// ceremony as the tank reaches levels 1 to 3, and "myTanksButton", which
// slides out the tank chooser this panel owns and draws.
class TankNamePanel : public Panel {
public:
    // thumbState: the thumbnail ceremony.
    enum ThumbState { kThumbIdle = 0, kThumbWaiting = 1, kThumbAppearing = 2, kThumbAppeared = 3, kThumbSettling = 4 };

    explicit TankNamePanel(int id);
    ~TankNamePanel() override;

    // "myTanksButton", "background", "fishInfo", "name" (with "MaskRect"),
    // "renamePopup", "progressBar", "Thumbs" (at most three "thumb"; more
    // are logged and ignored), "smile", "smileText", "chooseTankPanel" and
    // "chooseTankPanelClippingRect".
    void Load(const rapidxml::xml_node<char>* element) override;
    void DrawContent(const IPoint& offset, float factor) override;
    bool MouseDown(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    void Update(float dt) override;
    bool HitTest(const IPoint& point) override;
    void MouseWheel(int steps) override;
    void AcceptMessage(const Message& message) override;
    // Advances the flying numbers.
    void UpdateContent(float dt) override;
    int GetCursorState(const IPoint& point) override;

    int GetLevel() const { return level; }
    int GetThumbState() const { return thumbState; }
    int GetPulchritude() const { return pulchritude; }
    float GetBarValue() const;
    std::size_t GetFlyTextCount() const { return flyTexts.size(); }
    ChooseTankPanel* GetChooser() const { return tankChooser.get(); }
    const UsualButton& GetMyTanksButton() const { return *myTanksButton; }
    const std::string& GetRenamePopupName() const { return renamePopupName; }
    IPoint GetNamePoint() const;

private:
    bool Hidden() const { return GetState() == kDisappearing || GetState() == kGoingBack; }
    FPoint Place() const { return FPoint(float(position.x), float(position.y)); }
    void ReadThumbs(const rapidxml::xml_node<char>* element);
    void ReadChooser(const rapidxml::xml_node<char>* element);
    void Rename(const Message& message);
    void StartAppearThumb();
    void AddSmileText(const Message& message);
    void ResetPulchritude();
    void CalculateParameters(const Message& message);
    // Threshold i of the current tank (0 without a player).
    int Threshold(int i) const;
    // The bar value toward the next level; a level without span (equal
    // thresholds) shows a full bar.
    float TargetBarValue() const;
    void UpdateShine(float dt);
    void UpdateAppearing(float dt);
    void RaiseLevel();
    bool UpdateLevelDown(bool gliding);
    void UpdateLevelUp(bool gliding);
    void UpdateWaitingStates(float dt, bool gliding);
    void ShowTooltips();
    bool InNameArea(const IPoint& point) const;
    void DrawBadge();

    float shineClock = -3.0f;
    bool shineSoundPlayed = false;
    float barPause = 1.0f;
    std::vector<std::shared_ptr<FlyText>> flyTexts;
    IPoint mousePoint;
    int pulchritude = 0;
    Render::Texture* fishIconTexture = nullptr;
    std::shared_ptr<TextPrinter> fishInfoLabel, nameLabel;
    Render::Texture* backgroundTexture = nullptr;
    FPoint backgroundPosition;
    IRect nameMaskRect;
    std::string renamePopupName;
    std::shared_ptr<UsualButton> myTanksButton;
    FPoint myTanksButtonPosition;
    std::shared_ptr<ChooseTankPanel> tankChooser;
    IRect chooserClipRect;
    std::shared_ptr<ProgressBarEx> progressBar;
    std::array<Render::Texture*, 4> thumbTextures{};
    std::array<IPoint, 4> thumbPositions{};
    Render::Texture* smileTexture = nullptr;
    IRect smileRect;
    IPoint smilePosition;
    FPoint smileTextPosition;
    int level = 0;
    int thumbState = kThumbIdle;
    float thumbTimer = 0.0f;
    std::unique_ptr<EffectsContainer> effects;
};
