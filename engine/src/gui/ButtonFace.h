#pragma once

#include "core/math/Color.h"
#include "core/math/IPoint.h"

#include <deque>
#include <string>

class TText;

namespace Render {
class Texture;
}

namespace GUI {

// One look of a button: a picture and, optionally, a caption.
struct ButtonFaceImage {
    Render::Texture* texture = nullptr;  // not owned; may be null
    TText* richText = nullptr;           // not owned; drawn instead of the plain caption
    IPoint textOffset;                   // caption place relative to the face's point
    std::string text;                    // plain caption
    std::string font;
    float scale = 1.0f;
    Color color;
    bool hasText = false;  // false: the picture alone
};

// The look of a button: the face shown now and the faces it was asked to
// show next. Every change is a cross-fade of 1 / fadeSpeed seconds; quick
// requests queue up and fade in one after another.
class ButtonFace {
public:
    explicit ButtonFace(Render::Texture* texture);
    ButtonFace(Render::Texture* texture, const std::string& text, const std::string& font, const IPoint& textOffset,
               float scale, const Color& color);
    ButtonFace(Render::Texture* texture, TText* richText, const IPoint& textOffset);

    void SetAlpha(float value) { alpha = value; }
    void SetFadeSpeed(float value) { fadeSpeed = value; }
    // The picture alone at once: nothing pending, no fade.
    void SetImageNow(Render::Texture* texture);
    // Requests with a cross-fade. While idle, asking for the current picture
    // changes nothing; otherwise the queue is cut from the first pending face
    // with the same picture, and the new face appended.
    void SetImage(Render::Texture* texture);
    void SetImageAndText(Render::Texture* texture, const std::string& text, const std::string& font,
                         const IPoint& textOffset, float scale, const Color& color);
    void SetImageAndRichText(Render::Texture* texture, TText* richText, const IPoint& textOffset);
    // The current face's picture (a pending one counts once it has faded in).
    Render::Texture* GetImage() const;

    void Update(float dt);
    // The picture more than half faded in is the opaque one underneath.
    void Draw(const IPoint& point) const;

    const ButtonFaceImage& GetCurrent() const { return current; }
    const std::deque<ButtonFaceImage>& GetPending() const { return pending; }
    float GetFade() const { return fade; }
    float GetAlpha() const { return alpha; }

private:
    // nullTextureMatches: whether a null picture counts as the same picture.
    void Request(const ButtonFaceImage& image, bool nullTextureMatches);
    // overlayShare: the share t of an overlay face, or below 0 for the base face.
    void DrawImage(const ButtonFaceImage& image, const IPoint& point, float opacity, float overlayShare) const;

    float alpha = 1.0f;
    float fadeSpeed = 7.0f;
    ButtonFaceImage current;
    float fade = 1.0f;  // progress toward the oldest pending face; 1 = not started
    std::deque<ButtonFaceImage> pending;
};

}  // namespace GUI
