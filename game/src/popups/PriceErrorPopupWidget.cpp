/*
 * Opens a popup when its layer is initialised and draws extra pictures over it. The popup group
 * base does the popup itself; OpenPopup then reads the "image" children of the same popup's
 * element, and DrawPopups places them by the top popup's current position.
 */
#include "popups/PriceErrorPopupWidget.h"

#include "core/xml/XmlReaders.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "widgets/Popup.h"
#include "widgets/PopupsFile.h"

#include <cmath>

namespace {

constexpr char kPriceErrorLayer[] = "PriceErrorPopupLayer";

}  // namespace

PriceErrorPopupWidget::PriceErrorPopupWidget(const std::string& name_, const Xml::TiXmlElement& element)
    : PopupGroupWidget(name_, element)
{
}

PriceErrorPopupWidget::~PriceErrorPopupWidget() = default;

GUI::Widget* PriceErrorPopupWidget::Create(const Xml::TiXmlElement& element)
{
    return new PriceErrorPopupWidget(Xml::TiReadString(&element, "name"), element);
}

void PriceErrorPopupWidget::AcceptMessage(const Message& message)
{
    PopupGroupWidget::AcceptMessage(message);
    // A second "Init" while the popup is active is not answered, so it is not opened twice.
    if (message.is(kPriceErrorLayer, "Init") && !isActive)
        OpenPopup(message);
}

void PriceErrorPopupWidget::OpenPopup(const Message& message)
{
    PopupGroupWidget::OpenPopup(message);
    // Emptied before the early return below, so pictures of an earlier opening neither pile up nor
    // show over a popup whose element is missing.
    images.clear();
    const PopupsFileElement popup(popupName, "PriceErrorPopupWidget");
    if (!popup.Get())
        return;
    for (const auto* node = popup.Get()->first_node("image"); node; node = node->next_sibling("image")) {
        Image image;
        image.texture = Core::resourceManager.GetTexture(Xml::ReadStringOr(node, "textureId", ""));
        image.x = Xml::ReadFloatOr(node, "x", 0.0f);
        image.y = Xml::ReadFloatOr(node, "y", 0.0f);
        images.push_back(image);
    }
}

IPoint PriceErrorPopupWidget::ImagePlace(const FPoint& popupPosition, const Image& image)
{
    // Rounds the sum, so 100.5 plus 20 gives 121 and -0.5 gives -1.
    return IPoint(static_cast<int>(std::lround(popupPosition.x + image.x)),
                  static_cast<int>(std::lround(popupPosition.y + image.y)));
}

void PriceErrorPopupWidget::DrawPopups()
{
    PopupGroupWidget::DrawPopups();
    // Without a popup there is no position to place the pictures by.
    const Popup* top = TopPopup();
    if (!top)
        return;
    for (const Image& image : images)
        if (image.texture)
            image.texture->Draw(ImagePlace(top->GetPosition(), image));
}
