#pragma once

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "widgets/PopupGroupWidget.h"

#include <memory>
#include <string>
#include <vector>

namespace Render {
class Texture;
}
class SmoothScrollableList;

// One bought tank in the screensaver options: its background picture, its
// place in the player's tank list and its name. The frame and the selection
// highlight are shared by every preview.
struct ScreensaverTankPreview {
    Render::Texture* picture = nullptr;  // owned by the resource manager
    bool selected = false;
    int tankIndex = 0;
    std::string tankName;
};

// The popup on "ScreensaverOptionsLayer" in which the player picks which of
// the active player's tanks the screensaver shows ("SSOptionsPopup" of the
// popups file, whose child "list" lays out the scrolling previews). Only
// bought tanks get a preview; the indexes are those of the player's whole
// tank list. "SSOptionsPopupOk" stores (player, tank index + 1) as the
// screensaver's choice and puts the system screensaver in line with
// "OptionsEnableScreensaver" through the game state's screen hook;
// "SSOptionsPopupPreview" shows the screensaver layer with the selected tank
// through the script function "ScreensaverLayerFunc".
class ScreensaverOptionsWidget : public PopupGroupWidget {
public:
    // Offsets of a preview's parts from its corner P.
    static constexpr int kPictureInsetX = 5;
    static constexpr int kPictureInsetY = 5;
    static constexpr int kPictureWidth = 198;
    static constexpr int kPictureHeight = 148;
    static constexpr int kNameY = 180;

    ScreensaverOptionsWidget(const std::string& name, const Xml::TiXmlElement& element);
    ~ScreensaverOptionsWidget() override;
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

    const std::vector<ScreensaverTankPreview>& GetPreviews() const { return previews; }
    int GetSelectedTank() const { return selectedTank; }
    // Where preview i is drawn: the main popup's position plus the list's
    // place of item i moved back by the scroll.
    FPoint PreviewCorner(int i) const;

private:
    void StoreChoice();
    void Select(int tankIndex);
    void ShowPreview() const;
    // The frame is not transparent under the point at preview i's place.
    bool FrameHit(int i, const IPoint& point) const;
    void DrawPreview(const ScreensaverTankPreview& preview, const FPoint& corner) const;
    FPoint MainPopupPosition() const;

    std::shared_ptr<SmoothScrollableList> list;
    std::vector<ScreensaverTankPreview> previews;
    int selectedTank = 0;
    Render::Texture* frame = nullptr;      // "SSOptionsPreviewFrame"
    Render::Texture* highlight = nullptr;  // "SSOptionsSelectedPreview"
};
