#pragma once

#include "hiddenobject/ISpyTutorialItem.h"

#include <memory>

class TText;
namespace Render {
class Texture;
}

// A tutorial text on a background picture stretched over the text and its
// margins; it fades and grows in about its centre and out again.
class ISpyTutorialPopup : public ISpyTutorialItem {
public:
    // Attributes "name", "textId" (required), "textX"/"textY" (margins, 0),
    // "textureId" ("Popup"), "x"/"y" (top-left corner, 0).
    void Load(const Xml::TiXmlElement& element, const std::string& prefix, float duration) override;
    void Draw() override;
    void Update(float dt) override { fade.Update(dt); }
    void Show() override { fade.Show(); }
    void Hide() override { fade.Hide(); }
    bool IsShown() const override { return fade.IsShown(); }
    bool IsGone() const override { return fade.IsGone(); }
    void SetPosition(const IPoint& point) override;
    std::string GetName() const override { return name; }

    std::string name;
    Render::Texture* texture = nullptr;
    float stretchX = 1.0f, stretchY = 1.0f;  // picture scale that covers the text and margins
    IPoint center;                           // screen pixels
    IPoint halfPicture;                      // half the picture's size, truncated
    std::shared_ptr<TText> text;
    IPoint textPosition;  // the text's centre
    ISpyTutorialFade fade;
};
