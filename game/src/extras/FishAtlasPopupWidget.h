#pragma once

#include "core/math/IPoint.h"
#include "extras/FishAtlasPopupContent.h"
#include "widgets/PopupGroupWidget.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <vector>

class FishAtlasRowButton;
namespace Render {
class Texture;
}

// The fish atlas popup ("FishAtlasPopupWidget" on "FishAtlasPopupLayer"):
// the dialog "FishAtlasPopup" of the popups file, and over it the list of
// the store's fish kinds as row buttons with live fish, and the page of one
// kind (texts, photo, its fish turned by two sliders or a drag, arrows to
// the neighbouring kinds, a back button). ("FishAtlasPopupLayer", "Init")
// opens it on the list; the layer's script hands back the row buttons'
// ("FishAtlasRowButton", "Up") with the integer "id" and the page buttons'
// (popup name + "BackToContent" / "ClearRotate" / "Left" / "Right", "up").
class FishAtlasPopupWidget : public PopupGroupWidget {
public:
    using Content = FishAtlasPopupContent;

    // A picture drawn over the dialog, relative to its position.
    struct Image {
        Render::Texture* texture = nullptr;
        float x = 0.0f;
        float y = 0.0f;
    };

    static constexpr const char* kLayerName = "FishAtlasPopupLayer";
    static constexpr const char* kPopupName = "FishAtlasPopup";

    // Reads the layout from the popups and store files at once.
    FishAtlasPopupWidget(const std::string& name, const Xml::TiXmlElement& element);
    ~FishAtlasPopupWidget() override;
    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    bool MouseDown(const IPoint& point) override;
    void MouseUp(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;
    void AcceptMessage(const Message& message) override;

    void OpenPopup(const Message& message) override;
    int GetCursorState(const IPoint& point) override;
    void DrawPopups() override;
    void UpdateTopPopup(float dt) override;

    std::vector<Image> images;
    std::vector<std::shared_ptr<FishAtlasRowButton>> rowButtons;
    Content content;

private:
    // The popup's layout from the popups and store files (see the file's own
    // comment for what each element sets).
    void ReadLayout();
    void ReadContent(const rapidxml::xml_node<char>* contentElement, const std::string& file);
    void ReadTexts(const rapidxml::xml_node<char>* contentElement);
    void ReadRows(const rapidxml::xml_node<char>* popupElement, const std::string& file);
    // The row buttons of an atlas built before the game's fish kinds were
    // loaded: read when it opens once they are.
    void ReadMissingRows();
    void ReadFunFacts(const rapidxml::xml_node<char>* popupElement);
    void ReadImages(const rapidxml::xml_node<char>* popupElement);

    void OpenFishPage(int fishIndex);
    // Starts a slide to the previous (backward) or next kind, wrapping.
    void StartSlide(bool backward);
    // The request the tank's menu makes, for rebuilding the dialog.
    static Message OpeningRequest();
    // The point relative to the page's lower-left corner.
    IPoint PagePoint(const IPoint& point) const;
    void DragSliders();

    static IPoint lastMouse;  // shared by every fish atlas popup
    static bool lastMouseTaken;
};
