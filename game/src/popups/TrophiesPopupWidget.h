#pragma once

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "render/text/Font.h"
#include "widgets/PopupGroupWidget.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Render {
class Animation;
class Target;
class Texture;
}  // namespace Render
namespace rapidxml {
template <class Ch>
class xml_node;
}
class TText;
class UsualButton;

// The trophies popup on "TrophiesPopupLayer" (opened by the tank screen's
// trophies button through "TrophiesPopupLayerFunc"): two pages, switched by
// the buttons "Achievements" and "Statistics". The achievements page lists
// the active player's achievements (icon, name, description, stars, progress
// bar), five rows at a time, scrolled by a thumb on a track or the wheel; the
// statistics page shows the rows "Stat" of the popup element's "Statistics"
// with the player's counters. The current page is rendered in the update
// into a 743 x 599 target, which the popup draws under its frame. The
// layout of the popups file is read at the first opening; the page survives
// closing. "Upload" makes the target, "Release" frees it.
class TrophiesPopupWidget : public PopupGroupWidget {
public:
    static constexpr int kTargetWidth = 743;
    static constexpr int kTargetHeight = 599;
    static constexpr int kVisibleRows = 5;
    static constexpr int kWheelStep = 12;
    static constexpr int kChipTypes = 16;

    struct StatEntry {
        std::string name;
        std::shared_ptr<TText> description;
        std::string value;
    };
    struct Image {
        Render::Texture* texture = nullptr;
        float x = 0.0f;
        float y = 0.0f;
    };

    // The form (1, 2 or 3) of a word counted n times in the language:
    // English 1 for one, else 2; Russian by the last digit (1: form 1; 2 to
    // 4: form 2; else form 3), counts ending in 11 to 19 taking form 3; any
    // other language form 2.
    static int WordForm(int n, const std::string& language);
    // "<d> <day>, <h> <hour>, <m> <minute>" for the seconds: days and hours
    // only when not 0, the minutes always; the words are the texts
    // "Day_Form", "Hour_Form" and "Minute_Form" followed by the word form.
    static std::string DurationText(int seconds, const std::string& language);
    // The chip type with the largest counter, a later type winning ties.
    static int FavouriteChipType(const std::array<int, kChipTypes>& counters);
    // How far the achievement rows are moved up for the thumb's place: 0
    // when everything fits or the track has no length.
    static int RowsOffset(int scroll, int trackLength, int achievements, float rowSpacing);

    TrophiesPopupWidget(const std::string& name, const Xml::TiXmlElement& element);
    ~TrophiesPopupWidget() override;
    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    bool MouseDown(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;
    bool MouseWheel(int notches) override;
    void AcceptMessage(const Message& message) override;
    void OpenPopup(const Message& message) override;
    int GetCursorState(const IPoint& point) override;
    void DrawPopups() override;
    void UpdateTopPopup(float dt) override;

    int GetPage() const { return page; }
    int GetScroll() const { return scroll; }
    int GetTrackLength() const { return trackLength; }
    bool IsDragging() const { return dragging; }
    Render::Target* GetListTarget() const { return listTarget; }
    const std::vector<std::shared_ptr<StatEntry>>& GetStatEntries() const { return statEntries; }
    const std::shared_ptr<Render::Animation>& GetChipAnimation() const { return chipAnimation; }
    UsualButton& GetPageButton(int i) const { return *pageButtons[std::size_t(i)]; }
    // Renders the current page into the target (made when missing).
    void RenderPage();

private:
    void ReadLayout(const rapidxml::xml_node<char>& popup);
    void ReadStatEntries(const rapidxml::xml_node<char>* statistics);
    std::string StatValue(const std::string& name, bool match3);
    void LoadChipAnimation(int type);
    void ShowPage(int shown);
    void CountStat(const std::string& name) const;
    void MakeTarget();
    void ReleaseTarget();
    // The press lies on the track strip or on the thumb's picture.
    bool OnScrollControl(const IPoint& point) const;
    IPoint ThumbCorner() const;
    FPoint TopPopupPosition() const;
    void DrawStatistics();
    void DrawStatValue(const StatEntry& entry, int y);
    void DrawAchievements();
    void DrawAchievementRow(const class Achievement& achievement, const IPoint& row, bool strip);
    void DrawPageTab(int shown, bool tinted);

    bool layoutRead = false;
    std::vector<std::shared_ptr<StatEntry>> statEntries;
    Render::Target* listTarget = nullptr;
    IPoint listPos;
    Render::Texture* lockedIcon = nullptr;
    IPoint iconPos;
    IPoint stripPos;
    FPoint descriptionPos;
    float rowSpacing = 0.0f;
    int statRowHeight = 0;
    int statDescX = 0;
    int statValueX = 0;
    FPoint scrollBackgroundPos;
    Render::Texture* thumbTexture = nullptr;
    Render::Texture* scrollBackTexture = nullptr;
    IPoint thumbPos;
    IPoint trackPos;
    int trackBegin = 0;
    int trackLength = 0;
    int scroll = 0;
    float rowHeight = 0.0f;
    bool dragging = false;
    Render::Texture* progressBackTexture = nullptr;
    Render::Texture* progressFrontTexture = nullptr;
    Render::Texture* starTexture = nullptr;
    Render::Texture* emptyStarTexture = nullptr;
    IPoint starPos;
    float starSpacing = 0.0f;
    IPoint starsPos;
    IPoint progressPos;
    IPoint progressFrontPos;
    IPoint namePos;
    std::vector<Image> images;
    int page = 0;
    std::array<std::shared_ptr<UsualButton>, 2> pageButtons;
    std::array<Render::Texture*, 2> pageBacks{};
    std::array<FPoint, 2> pageBackPos{};
    std::shared_ptr<Render::Animation> chipAnimation;
    float chipTimer = 5.0f;
    Render::Texture* coinTexture = nullptr;
    Render::FontRef statFont;
};
