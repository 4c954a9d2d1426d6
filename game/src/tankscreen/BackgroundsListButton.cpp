/*
 * Draws and runs one entry of a list of tank backgrounds. RefreshLock reads ownership and rank
 * from the active player and turns the entry on or off; state changes pass through SetState, which
 * only sets targets, and Update moves the gliding values and the padlock fade that Draw reads. In
 * each frame the owner sets the entry's offset before Update, because Update keeps its x and
 * writes y itself. Textures are borrowed as raw pointers and may be null: without the shadow
 * picture nothing is drawn and HitTest fails, while any other missing picture is just left out.
 */
#include "tankscreen/BackgroundsListButton.h"

#include "core/Log.h"
#include "gui/InputSystemImpl.h"
#include "core/math/MathFunctions.h"
#include "core/math/Vector3.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "widgets/Tooltip.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kListButtonGlide = 0.15f;  // seconds of every look change
constexpr float kLockFadeSpeed = 3.0f;      // the padlock fades out in a third of a second
constexpr int kListButtonStageMask = 0x200;  // stage 1 takes stage 0's outline
const Color kListButtonRestTint = Color::FromRGBA(205, 205, 205, 255);
const Color kListButtonNoHighlight = Color::FromRGBA(255, 255, 255, 0);
const Color kListButtonLitHighlight = Color::FromRGBA(255, 255, 255, 50);
const IPoint kListButtonTooltipShift(0, 48);

// The part of the texture's surface that the picture fills, as fractions: a picture 100 wide on a
// surface 128 wide ends at 0.78. A null texture or a surface without size gives the full 0 to 1,
// which also avoids a division by zero.
FRect ListButtonWindow(const Render::Texture* texture)
{
    if (!texture)
        return FRect(0.0f, 1.0f, 0.0f, 1.0f);
    const IRect image = texture->GetImageRect();
    const IRect surface = texture->GetSurfaceRect();
    return FRect(0.0f, surface.width > 0 ? float(image.width) / float(surface.width) : 1.0f, 0.0f,
                 surface.height > 0 ? float(image.height) / float(surface.height) : 1.0f);
}

// An empty id gives null without asking the resource manager; the drawing code tests for null.
Render::Texture* ListButtonTexture(const std::string& id)
{
    return id.empty() ? nullptr : Core::resourceManager.GetTexture(id);
}

std::shared_ptr<TText> ListButtonText(const std::string& id)
{
    std::shared_ptr<TText> text = Core::resourceManager.GetText(id);
    if (!text)
        Core::LogError("BackgroundsListButton: no text \"" + id + "\"; it is not shown");
    return text;
}

// A missing text or an alpha of 0 returns before the push, so callers can pass any point of a fade
// and push and pop stay paired.
void DrawListButtonText(const std::shared_ptr<TText>& text, const IPoint& at, float alpha)
{
    if (!text || alpha <= 0.0f)
        return;
    Render::PushAlpha(alpha);
    text->Draw(float(at.x), float(at.y));
    Render::PopAlpha();
}

void DrawListButtonPicture(Render::Texture* texture, const IPoint& at, float alpha)
{
    if (!texture || alpha <= 0.0f)
        return;
    Render::PushAlpha(alpha);
    texture->Bind(0, 0);
    texture->Draw(at);
    Render::PopAlpha();
}

}  // namespace

// Members are initialised in the order the class declares them, not in the order of this list:
// previewWindow and shadowWindow read their textures and so must stay declared after them.
BackgroundsListButton::BackgroundsListButton(const std::string& buttonName, const IPoint& position,
                                             const std::string& background)
    : Button(buttonName, position.x, position.y, true, -1),
      shadowTexture(ListButtonTexture("BackgroundsListButtonPreviewShadow")),
      frameTexture(ListButtonTexture("BackgroundsListButtonPreviewFrame")),
      previewTexture(ListButtonTexture(gameInfo.GetBackgroundDescription(background).iconTextureIdBase)),
      lockUpTexture(ListButtonTexture("BackgroundsLockUp")),
      lockDownTexture(ListButtonTexture("BackgroundsLockDown")),
      backgroundName(background),
      unlockText(ListButtonText("Backgrounds_UnlockText")),
      buyText(ListButtonText("Backgrounds_BuyText")),
      tooltipText(gameInfo.GetBackgroundDescription(background).nameTextId),
      previewWindow(ListButtonWindow(previewTexture)),
      shadowWindow(ListButtonWindow(shadowTexture)),
      scale(1.0f, kListButtonGlide, 0.5f, 0.5f, false),
      tint(kListButtonRestTint, kListButtonGlide, 0.5f, 0.5f, false),
      highlight(kListButtonNoHighlight, kListButtonGlide, 0.5f, 0.5f, false),
      shadowDistance(4.0f, kListButtonGlide, 0.5f, 0.5f, false),
      restTint(kListButtonRestTint)
{
    // A description that names no text falls back to an id built from the background's own name.
    if (tooltipText.empty())
        tooltipText = "NameBackground_" + background;
    RefreshLock();
    gameInfo.setScopedString("temp:UnlockLevel", "");
}

BackgroundsListButton::~BackgroundsListButton() = default;

int BackgroundsListButton::BackgroundRank() const
{
    return gameInfo.GetBackgroundDescription(backgroundName).minRank;
}

// Without a player the rank counts as 0 and nothing is owned. At rank 12 a background asking for
// 15 is locked (12 < 15), at rank 15 it is not. An owned background is enabled even below its
// rank. This also enables the entry of the background in use, so the owner of the list has to
// disable that one again afterwards.
void BackgroundsListButton::RefreshLock()
{
    const auto player = gameInfo.GetActivePlayerInfo();
    bought = player && player->IsBackgroundBought(backgroundName);
    locked = (player ? player->getInt("Rank", 0) : 0) < BackgroundRank();
    if (!bought && locked)
        Disable();
    else
        Enable(IPoint(-1, -1));
    if (locked)
        lockAlpha = 1.0f;
}

// The look glides to the new state's only when the base lets the state change.
bool BackgroundsListButton::SetState(int newState)
{
    // Asking for the state already held returns false before any target is touched, so a glide
    // under way runs on undisturbed.
    if (newState == GetState() || !Button::SetState(newState))
        return false;
    struct Look {
        float shadow;
        Color highlight;
        Color tint;
        float scale;
    };
    const Color white;
    // These resting values also serve any state not named below. The inactive state has two looks:
    // an owned entry is inactive as the background in use and grows to 1.1, the largest scale
    // here, while an unowned one is locked and stays small under a bluish tint.
    Look look{restShadowDistance, kListButtonNoHighlight, restTint, 0.95f};
    if (newState == kOver)
        look = {6.0f, kListButtonLitHighlight, white, 0.98f};
    else if (newState == kDown)
        look = {2.0f, Color::FromRGBA(0, 0, 0, 30), Color::FromRGBA(170, 170, 170, 255), 0.92f};
    else if (newState == kInactive && bought)
        look = {7.0f, kListButtonLitHighlight, white, 1.1f};
    else if (newState == kInactive)
        look = {restShadowDistance, kListButtonNoHighlight, Color::FromRGBA(155, 170, 210, 255), 0.95f};
    shadowDistance.SetTarget(look.shadow);
    highlight.SetTarget(look.highlight);
    tint.SetTarget(look.tint);
    scale.SetTarget(look.scale);
    return true;
}

void BackgroundsListButton::Update(float dt, bool showTooltip)
{
    Button::Update(dt);
    scale.Update(dt);
    highlight.Update(dt);
    tint.Update(dt);
    shadowDistance.Update(dt);
    const float s = scale.GetValue();
    // Above scale 1 the entry lifts by 30 units per unit of scale: at 1.1 the y offset is (1 -
    // 1.1) * 30 = -3. The y set by the owner is overwritten and only x survives, so the list can
    // scroll its entries along x alone.
    SetOffset(FPoint(GetOffset().x, s > 1.0f ? (1.0f - s) * 30.0f : 0.0f));
    // The panel passes false while the mouse is outside the list, so an entry scrolled out of view
    // brings up no tooltip.
    if (showTooltip && Tooltip::Global()) {
        const IPoint mouse = Core::inputSystem.GetMousePos();
        if (HitTest(mouse)) {
            const FPoint at = GetPosition();
            Tooltip::Global()->ShowText(tooltipText,
                                        IPoint(math::Round(at.x), math::Round(at.y)) + kListButtonTooltipShift, 3,
                                        0.05f, "Store", IPoint(-28, -24), 0.75f);
        }
    }
    // Holding the fade at 1 while locked makes it start from the full padlock once RefreshLock
    // clears the flag: after 0.1 s it stands at 0.7, and it stops at 0.
    if (locked)
        lockAlpha = 1.0f;
    else if (lockAlpha > 0.0f)
        lockAlpha = std::max(0.0f, lockAlpha - kLockFadeSpeed * dt);
}

void BackgroundsListButton::Draw()
{
    if (!Render::device || !shadowTexture)
        return;
    const FPoint place = GetPosition();
    const float s = scale.GetValue();
    const IRect shadowImage = shadowTexture->GetImageRect();
    const IRect frameImage = frameTexture ? frameTexture->GetImageRect() : shadowImage;
    // The shadow's direction is the angle turned by half a circle: 130 degrees becomes -50, so a
    // distance of 4 moves the shadow by about 2.6 in x and -3.1 in y. That shift is applied before
    // the scaling and so does not grow with the button.
    const float angle = (shadowAngle - 180.0f) * float(M_PI) / 180.0f;
    Render::device->PushMatrix();
    Render::device->Translate(math::Vector3(place.x + shadowDistance.GetValue() * std::cos(angle),
                                            place.y + shadowDistance.GetValue() * std::sin(angle), 0.0f));
    Render::device->ScaleUniform(s);
    Render::device->Translate(math::Vector3(-0.5f * float(frameImage.width), -0.5f * float(frameImage.height), 0.0f));
    Render::PushColor(Color::FromRGBA(0, 0, 0, 150));
    shadowTexture->Bind(0, 0);
    shadowTexture->Draw(IPoint(0, 0));
    Render::PopColor();
    Render::device->PopMatrix();

    Render::device->PushMatrix();
    Render::device->Translate(math::Vector3(place.x, place.y, 0.0f));
    Render::device->ScaleUniform(s);
    Render::device->Translate(math::Vector3(-0.5f * float(shadowImage.width), -0.5f * float(shadowImage.height), 0.0f));
    // The padlock is drawn in two parts: this one before the preview, the other after the frame,
    // so that preview and frame lie between them.
    if (!bought && lockAlpha > 0.0f)
        DrawListButtonPicture(lockDownTexture, IPoint(100, -6), lockAlpha);
    DrawPreview();
    if (frameTexture) {
        frameTexture->Bind(0, 0);
        frameTexture->Draw(IPoint(0, 0));
    }
    DrawLockAndTexts();
    Render::device->PopMatrix();
}

// The preview in the tint, then lit additively; with multitexturing it takes
// the shadow's rounded outline.
void BackgroundsListButton::DrawPreview()
{
    if (!previewTexture)
        return;
    const bool multitexturing = gameInfo.getGlobalBool("UseMultitexturing", false);
    // Both passes stretch the preview over the shadow picture's size. The shadow texture is used
    // unchecked because Draw has already returned when it is null.
    const IRect area = shadowTexture->GetImageRect();
    const Color colours[] = {tint.GetValue(), highlight.GetValue()};
    for (int pass = 0; pass < 2; ++pass) {
        Render::device->SetBlendMode(pass == 0 ? Render::kBlendAlpha : Render::kBlendAdd);
        Render::PushColor(colours[pass]);
        if (multitexturing) {
            shadowTexture->Bind(0, 0);
            previewTexture->Bind(1, kListButtonStageMask);
            Render::DrawRectTwoTextures(0.0f, 0.0f, float(area.width), float(area.height), shadowWindow.xStart,
                                        shadowWindow.xEnd, shadowWindow.yStart, shadowWindow.yEnd,
                                        previewWindow.xStart, previewWindow.xEnd, previewWindow.yStart,
                                        previewWindow.yEnd);
            Render::device->UnbindTextures();
        } else {
            previewTexture->Bind(0, 0);
            Render::DrawRectFUV(0.0f, 0.0f, float(area.width), float(area.height), previewWindow);
        }
        Render::PopColor();
    }
    // Without this the additive mode of the second pass would carry over to the frame, padlock and
    // texts drawn next.
    Render::device->SetBlendMode(Render::kBlendAlpha);
}

void BackgroundsListButton::DrawLockAndTexts()
{
    if (bought || !frameTexture)
        return;
    const IRect surface = frameTexture->GetSurfaceRect();
    const IPoint centre(surface.width / 2, surface.height / 2);
    if (lockAlpha > 0.0f) {
        DrawListButtonPicture(lockUpTexture, IPoint(100, -17), lockAlpha);
        // All entries share this one string, so each writes its own rank right before its text is
        // drawn.
        gameInfo.setScopedString("temp:UnlockLevel", std::to_string(BackgroundRank()));
        DrawListButtonText(unlockText, centre, lockAlpha);
    }
    // The two texts cross-fade: at a lockAlpha of 0.3 the unlock text is drawn at 0.3 and the buy
    // text at 0.7.
    if (lockAlpha < 1.0f)
        DrawListButtonText(buyText, centre, 1.0f - lockAlpha);
}

// The point is moved into the picture's own pixels: for an 80 by 60 picture at (200, 100), the
// point (190, 110) becomes (30, 40). The bounds are tested before IsOpaqueAt, which therefore
// never gets a pixel outside the picture.
bool BackgroundsListButton::HitTest(const IPoint& point)
{
    if (!shadowTexture)
        return false;
    const FPoint at = GetPosition();
    const IRect image = shadowTexture->GetImageRect();
    const IPoint p(point.x - math::Round(at.x) + image.width / 2, point.y - math::Round(at.y) + image.height / 2);
    return p.x >= 0 && p.y >= 0 && p.x < image.width && p.y < image.height && shadowTexture->IsOpaqueAt(p);
}

// The sound does not change the answer, which stays the base's. It is played here because an
// unowned locked entry is disabled and still has to react to a click.
bool BackgroundsListButton::MouseDown(const IPoint& point)
{
    if (locked && HitTest(point))
        PlaySound("LockClick");
    return Button::MouseDown(point);
}
