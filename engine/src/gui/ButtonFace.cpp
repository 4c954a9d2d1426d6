/*
 * Cross-fades a button between looks. The setters pack a picture and caption into a
 * ButtonFaceImage and pass it to Request, which drops it or puts it at the end of the queue.
 * Update runs fade from 1 down to 0 and then makes the oldest pending face the current one; Draw
 * only reads this state and blends the two. Whenever the queue is empty, fade is 1.
 */
#include "gui/ButtonFace.h"

#include "core/math/FPoint.h"
#include "render/DrawHelpers.h"
#include "render/Texture.h"
#include "render/text/Font.h"
#include "render/text/TText.h"

namespace GUI {

namespace {

ButtonFaceImage PictureAlone(Render::Texture* texture)
{
    ButtonFaceImage image;
    image.texture = texture;
    return image;
}

ButtonFaceImage PlainCaption(Render::Texture* texture, const std::string& text, const std::string& font,
                             const IPoint& textOffset, float scale, const Color& color)
{
    ButtonFaceImage image = PictureAlone(texture);
    image.text = text;
    image.font = font;
    image.textOffset = textOffset;
    image.scale = scale;
    image.color = color;
    image.hasText = true;
    return image;
}

// Keeps the pointer, not a copy, so the text must outlive the face for as long as it is current or
// pending.
ButtonFaceImage RichCaption(Render::Texture* texture, TText* richText, const IPoint& textOffset)
{
    ButtonFaceImage image = PictureAlone(texture);
    image.richText = richText;
    image.textOffset = textOffset;
    image.hasText = true;
    return image;
}

// The alpha byte scaled by a share, truncating.
unsigned char ScaledAlpha(unsigned char alpha, float share)
{
    return static_cast<unsigned char>(static_cast<int>(alpha * share));
}

}  // namespace

ButtonFace::ButtonFace(Render::Texture* texture) : current(PictureAlone(texture)) {}

ButtonFace::ButtonFace(Render::Texture* texture, const std::string& text, const std::string& font,
                       const IPoint& textOffset, float scale, const Color& color)
    : current(PlainCaption(texture, text, font, textOffset, scale, color))
{
}

ButtonFace::ButtonFace(Render::Texture* texture, TText* richText, const IPoint& textOffset)
    : current(RichCaption(texture, richText, textOffset))
{
}

void ButtonFace::SetImageNow(Render::Texture* texture)
{
    pending.clear();
    current = PictureAlone(texture);
    // Drops a half-done fade too; the next request would otherwise start partway through.
    fade = 1.0f;
}

void ButtonFace::SetImage(Render::Texture* texture)
{
    Request(PictureAlone(texture), true);
}

void ButtonFace::SetImageAndText(Render::Texture* texture, const std::string& text, const std::string& font,
                                 const IPoint& textOffset, float scale, const Color& color)
{
    Request(PlainCaption(texture, text, font, textOffset, scale, color), false);
}

void ButtonFace::SetImageAndRichText(Render::Texture* texture, TText* richText, const IPoint& textOffset)
{
    Request(RichCaption(texture, richText, textOffset), false);
}

// With B pending over current A, a request for A gives B, A: the face finishes fading to B and
// then returns. With B, C, D pending, a request for C leaves B and the new C. If the match is the
// oldest pending face, the new one takes its place and the running fade carries on. Captions are
// not compared, only pictures; null pictures from the caption setters match nothing, so those
// faces are appended.
void ButtonFace::Request(const ButtonFaceImage& image, bool nullTextureMatches)
{
    const bool comparable = nullTextureMatches || image.texture != nullptr;
    if (pending.empty() && comparable && image.texture == current.texture)
        return;
    if (comparable) {
        for (auto it = pending.begin(); it != pending.end(); ++it) {
            if (it->texture == image.texture) {
                pending.erase(it, pending.end());
                break;
            }
        }
    }
    pending.push_back(image);
}

Render::Texture* ButtonFace::GetImage() const
{
    return current.texture;
}

void ButtonFace::Update(float dt)
{
    if (pending.empty())
        return;
    // At the default speed of 7 and a dt of 0.016 each step takes off 0.112, so the ninth step
    // completes the fade.
    fade -= fadeSpeed * dt;
    if (fade <= 0.0f) {
        // At most one face is promoted per call and any overshoot is dropped, so a long dt does
        // not skip queued faces.
        current = pending.front();
        pending.pop_front();
        fade = 1.0f;
    }
}

void ButtonFace::Draw(const IPoint& point) const
{
    if (pending.empty()) {
        DrawImage(current, point, alpha, -1.0f);
        return;
    }
    const ButtonFaceImage& next = pending.front();
    // The stronger face is drawn at full alpha and the weaker one over it. At fade 0.8 the current
    // face is the base and the next covers it with t = 0.2; at 0.3 they have swapped and the old
    // face remains with t = 0.3. So t never exceeds one half.
    const bool currentIsBase = fade >= 0.5f;
    const float t = currentIsBase ? 1.0f - fade : fade;
    DrawImage(currentIsBase ? current : next, point, alpha, -1.0f);
    DrawImage(currentIsBase ? next : current, point, alpha * t, t);
}

void ButtonFace::DrawImage(const ButtonFaceImage& image, const IPoint& point, float opacity, float overlayShare) const
{
    // A face without a picture still draws its caption.
    if (image.texture) {
        Render::PushAlpha(opacity);
        image.texture->Bind(0, 0);
        image.texture->Draw(point);
        Render::PopAlpha();
    }
    if (!image.hasText)
        return;
    const IPoint at = point + image.textOffset;
    // Rich text fades through the pushed alpha, and the plain caption below through its own
    // colour. Each push needs its pop before returning.
    if (image.richText) {
        Render::PushAlpha(opacity);
        image.richText->Draw(static_cast<float>(at.x), static_cast<float>(at.y));
        Render::PopAlpha();
        return;
    }
    Color colour = image.color;
    // The plain caption uses the member alpha, not opacity, which already includes the share for
    // an overlay. Each scaling truncates: 255 at share 0.5 gives 127, and at face alpha 0.5 then
    // 63.
    colour.alpha = overlayShare >= 0.0f ? ScaledAlpha(ScaledAlpha(colour.alpha, overlayShare), alpha)
                                        : ScaledAlpha(colour.alpha, alpha);
    Render::PushColor(colour);
    Render::BindFont(image.font);
    Render::PrintStringIPoint(at, image.text, image.scale, Render::AlignCenter, true);
    Render::PopColor();
}

}  // namespace GUI
