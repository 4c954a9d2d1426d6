#pragma once

#include "core/math/IPoint.h"
#include "gui/Widget.h"
#include "tankscreen/MoneyPanel.h"

#include <string>

namespace Render {
class Texture;
}

// The bonus-levels screen (layer type "Bonuses"): pages of 15 level icons
// (three rows of five, 160 pixels apart; pages 960 pixels apart) that slide
// for a second when the page changes, a row of page buttons centred on x
// 512, the player's stars against the greatest total, and a money counter
// that also pays money handed over with "OnShowBonuses". A level unlocks
// once a star was earned on the level before it (or any later one); a press
// on an unlocked icon starts the level through the script "StartBonusLevel".
//
// The element: "icon_font"; "text_stars" ("x", "y"); "star_info" ("x", "y",
// "id_active", "id_normal", "step_x"); "icon_button_1".."icon_button_3"
// (the button of each icon row, with "move_command"); "page_button" (the
// first page button). The money counter is the info "BonusMoneyPanel" of
// "TankMatch3Settings.xml".
class Bonuses : public GUI::Widget {
public:
    static constexpr int kIconsPerPage = 15;
    static constexpr int kPageWidth = 960;

    Bonuses(const std::string& name, const Xml::TiXmlElement& element);
    ~Bonuses() override;
    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    // One page forward or back at rest.
    bool MouseWheel(int notches) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;
    // The icons and page buttons clipped to the list, the star total, the
    // money counter.
    void DrawWithChildren() override;

    int GetCurrentPage() const { return currentPage; }
    int GetLastPage() const { return lastPage; }
    int GetLevelCount() const { return levelCount; }
    int GetTotalStars() const { return totalStars; }
    // The star total as drawn: stars "/" 3 x the level count.
    std::string GetStarText() const;
    MoneyPanel& GetMoneyPanel() { return moneyPanel; }

private:
    void ReadStyle(const Xml::TiXmlElement& element);
    void BuildIcons(const Xml::TiXmlElement& element);
    void BuildPageButtons(const Xml::TiXmlElement& element);
    void LoadMoneyPanel();
    void TurnToPage(int page);
    void RecalculateOffset();
    void CalculateBonusInfo(const Message& message);
    void StartLevel(const std::string& iconName);
    void SendToChildren(const Message& message);
    void DrawStarTotal();

    Render::Texture* starTextIcon = nullptr;
    IPoint starTextPosition;
    int currentPage = 0;
    int lastPage = 1;
    int levelCount = 0;
    int totalStars = 0;
    MoneyPanel moneyPanel;
};
