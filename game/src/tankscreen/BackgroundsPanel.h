#pragma once

#include "widgets/Panel.h"

#include <memory>
#include <string>
#include <vector>

class BackgroundsListButton;
class Price;
class SmoothScrollableList;
class TText;
class UsualButton;

namespace Render {
class Texture;
}

// The panel of the tank screen's "Backgrounds" state: a scrolling list of
// the buyable backgrounds and, above it, a row of upgrade panels, one per
// upgrade of the current tank's background ("Default" has none), 122 pixels
// apart (105 from four upgrades on), centred on the panel's place. Choosing
// an owned background in the list puts it in the tank; another opens the
// store at it. Hovering an upgrade previews it in the tank; a click opens its
// purchase popup, or the not-enough-money popup; the popup's "Ok" buys it. A
// hint invites the player to preview upgrades; a close button leaves.
class BackgroundsPanel : public Panel {
public:
    class UpgradePanel;

    explicit BackgroundsPanel(int id);
    ~BackgroundsPanel() override;

    // The panel's own element ("bottom", "top", "closeButton", "list"); the
    // upgrade panels are read from the element "tankBackgroundUpgradePanel"
    // of "CommonDescriptions.xml".
    void Load(const rapidxml::xml_node<char>* element) override;
    void CreateListButtons();
    void RebuildUpgradePanels();
    void RefreshListButtons();
    void Draw(const IPoint& offset, float factor) override;
    void DrawContent(const IPoint& offset, float factor) override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;
    bool MouseDown(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    bool HitTest(const IPoint& point) override;
    void MouseWheel(int steps) override;
    int GetCursorState(const IPoint& point) override;

    const std::vector<std::shared_ptr<UpgradePanel>>& GetUpgradePanels() const { return upgradePanels; }
    const std::vector<std::shared_ptr<BackgroundsListButton>>& GetListButtons() const { return listButtons; }
    int GetSelectedIndex() const { return selectedIndex; }
    bool IsUpgradeSwitching() const { return upgradeSwitching; }
    float GetPreviewHintFade() const { return previewHintFade; }
    bool IsHintDone() const { return hintDone; }

private:
    void ChooseBackground(std::size_t index);
    void UpdateHint(float dt, bool allBought);
    bool ShouldShowHint(bool allBought) const;
    bool InList(const IPoint& point) const;
    FPoint PanelPlace() const { return FPoint(float(position.x), float(position.y)); }

    std::shared_ptr<TText> previewHintText;
    FPoint hintTextPosition;
    bool hintCounted = false;
    bool hintDone = false;
    float previewHintFade = 1.0f;  // 0: the hint fully shown, 1: hidden
    bool anyUpgradeHovered = false;
    Render::Texture* topPicture = nullptr;
    FPoint topPosition;
    Render::Texture* bottomPicture = nullptr;
    FPoint bottomPosition;
    std::shared_ptr<UsualButton> closeButton;
    int selectedIndex = -1;
    std::vector<std::shared_ptr<BackgroundsListButton>> listButtons;
    std::shared_ptr<SmoothScrollableList> list;
    FPoint centringOffset;
    std::vector<std::shared_ptr<UpgradePanel>> upgradePanels;
    std::size_t nextPanelToShow = 0;
    float appearClock = 0.0f;
    bool upgradeSwitching = false;
};

// One upgrade of the row: its button with the icon, its price label on a
// price background, or the bought text once it is bought.
class BackgroundsPanel::UpgradePanel : public Panel {
public:
    UpgradePanel(const std::string& backgroundName, const std::string& upgradeName, const FPoint& rowPosition);
    ~UpgradePanel() override;

    void Load(const rapidxml::xml_node<char>* element) override;
    void DrawContent(const IPoint& offset, float factor) override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;
    bool MouseDown(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    bool HitTest(const IPoint& point) override;
    int GetCursorState(const IPoint& point) override;

    const std::string& GetUpgradeName() const { return upgradeName; }
    const FPoint& GetRowPosition() const { return rowPosition; }
    bool IsBought() const { return bought; }
    bool IsPopupOpen() const { return popupOpen; }
    const std::string& GetButtonName() const { return buttonName; }

private:
    void OpenPurchase();
    void Buy();
    void SendUpgradeMessage(const std::string& name) const;
    IPoint RowPoint(const IPoint& point) const;

    std::string backgroundName;
    std::string upgradeName;
    std::string buttonName;
    FPoint rowPosition;
    FPoint iconShift;
    float iconSizeMultiplier;
    FPoint popupEndPosition;
    FPoint flightOffset;
    float flightTimer = 0.0f;
    int price = 0;
    std::shared_ptr<UsualButton> button;
    std::shared_ptr<Price> priceLabel;
    std::shared_ptr<TText> boughtText;
    FPoint pricePosition;
    FPoint priceBackgroundPosition;
    Render::Texture* priceBackground = nullptr;
    Render::Texture* icon = nullptr;
    bool popupOpen = false;
    bool bought = false;
};
