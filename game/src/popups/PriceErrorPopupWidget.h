#pragma once

#include "widgets/PopupGroupWidget.h"

#include <vector>

namespace Render {
class Texture;
}

// The popup that says something cannot be bought, on the layer
// "PriceErrorPopupLayer": an ordinary popup of the popups file whose element
// may hold "image" children ("textureId", "x", "y"), pictures drawn over the
// popup, relative to it. ("PriceErrorPopupLayer", "Init") with the popup
// group's request variables opens it.
class PriceErrorPopupWidget : public PopupGroupWidget {
public:
    struct Image {
        Render::Texture* texture = nullptr;  // owned by the resource manager
        float x = 0.0f;
        float y = 0.0f;
    };

    PriceErrorPopupWidget(const std::string& name, const Xml::TiXmlElement& element);
    ~PriceErrorPopupWidget() override;
    static GUI::Widget* Create(const Xml::TiXmlElement& element);

    void AcceptMessage(const Message& message) override;
    void OpenPopup(const Message& message) override;
    void DrawPopups() override;

    const std::vector<Image>& GetImages() const { return images; }
    // Where an image's lower-left corner goes: the popup's corner plus its
    // offset, to the nearest pixel (halves away from zero).
    static IPoint ImagePlace(const FPoint& popupPosition, const Image& image);

private:
    std::vector<Image> images;
};
