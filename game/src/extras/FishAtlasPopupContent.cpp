/*
 * Runs the fish page of the atlas popup. Each frame Update moves the slide and the opening value,
 * then places, turns and animates the shown fish and, during a slide, the incoming one; Draw
 * renders from the same values. pageValue drives what grows, through Opening, Zoom and GrowOffset,
 * while slideOffset drives what moves sideways. Both are advanced before the fish, because the end
 * of a slide swaps selectedFish and the end of closing clears it. The fish live inside the owner's
 * row buttons, and selectedFish only points into one.
 */
#include "extras/FishAtlasPopupContent.h"

#include "core/Log.h"
#include "core/math/Easing.h"
#include "core/math/Matrix4.h"
#include "core/math/Random.h"
#include "extras/FishAtlasDisplayFish.h"
#include "extras/FishAtlasPopupWidget.h"
#include "extras/FishAtlasRowButton.h"
#include "fish/Eyes.h"
#include "fish/Fins.h"
#include "fish/FishPath.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/text/TText.h"
#include "resources/ModelAnimation.h"
#include "resources/ResourceManager.h"
#include "sprites/Sprite2D.h"
#include "widgets/UsualButton.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kButtonSize = 128.0f;  // a row button's picture, which the page grows out of
const FPoint kPageViewportSize(892.0f, 514.0f);
constexpr int kScreenHeight = 768;
constexpr float kPageScaleCentreY = 385.0f;   // the page's grow-in centre
constexpr float kModelScaleCentreY = 384.0f;  // the model's
constexpr float kAtlasPageCentreX = 512.0f;
constexpr float kDepthOnPage = -200.0f;
const math::Vector3 kGazePoint(300.0f, 350.0f, 200.0f);

float FishAtlasContentRandom(float low, float high) { return low + Core::RandUnit() * (high - low); }

// A missing picture gives a zero size, which Zoom answers with a factor of 1.
FPoint FishAtlasPictureSize(Render::Texture* texture)
{
    if (!texture)
        return FPoint();
    const IRect rect = texture->GetImageRect();
    return FPoint(float(rect.width), float(rect.height));
}

void FishAtlasDrawAt(Render::Texture* texture, const FPoint& at)
{
    if (texture)
        texture->Draw(at.ToIPoint());
}

void FishAtlasDrawText(const std::shared_ptr<TText>& text, const FPoint& at)
{
    if (text)
        text->Draw(at.x, at.y);
}

float FishAtlasTextHeight(const std::shared_ptr<TText>& text) { return text ? float(text->GetSize().y) : 0.0f; }

void FishAtlasTranslate(const FPoint& by)
{
    Render::device->Translate(math::Vector3(by.x, by.y, 0.0f));
}

}  // namespace

// The two sizes are read from the textures, which works because the class declares both textures
// before them; members are initialized in declaration order. The first change of gaze comes after
// 6..20 s.
FishAtlasPopupContent::FishAtlasPopupContent(FishAtlasPopupWidget* owner_)
    : owner(owner_),
      background(UploadedTexture("FishAtlasContentBackground")),
      fishBackground(UploadedTexture("FishAtlasContentFishBackground")),
      backgroundSize(FishAtlasPictureSize(background)),
      fishBackgroundSize(FishAtlasPictureSize(fishBackground)),
      hSliderBackground(UploadedTexture("FishAtlasHSliderBackground")),
      vSliderBackground(UploadedTexture("FishAtlasVSliderBackground")),
      sliderKnob(UploadedTexture("FishAtlasSliderButton")),
      starFish(UploadedTexture("FishAtlasContentStarFish")),
      rotateIcon(UploadedTexture("FishAtlasRotateIcon")),
      eyeTimer(6.0f + 14.0f * Core::RandUnit())
{
}

FishAtlasPopupContent::~FishAtlasPopupContent() = default;

FishAtlasRowButton* FishAtlasPopupContent::ButtonOfKind(int fishIndex) const
{
    for (const auto& button : owner->rowButtons)
        if (button->fishIndex == fishIndex)
            return button.get();
    return nullptr;
}

std::shared_ptr<TText> FishAtlasPopupContent::Text(const std::string& id)
{
    if (Core::resourceManager.HasText(id))
        return Core::resourceManager.GetText(id);
    // insert reports true only when the id is new. Fun facts and the incoming page ask for their
    // texts on every draw, so without this a missing one would fill the log.
    if (reported.insert(id).second)
        Core::LogError("FishAtlasPopup: no text \"" + id + "\"; nothing is shown for it");
    return nullptr;
}

// Reads shownFishId, so that has to be set before the call. Kind 7 takes texts such as
// FishAtlasSpeciesFish_7 and the photo FishAtlasFishPhoto7; the three titles are the same for
// every kind.
void FishAtlasPopupContent::ShowKindTexts()
{
    const std::string n = std::to_string(shownFishId);
    speciesText = Text("FishAtlasSpeciesFish_" + n);
    originTitle = Text("FishAtlasOrigin");
    originText = Text("FishAtlasOriginFish_" + n);
    sizeTitle = Text("FishAtlasSize");
    sizeText = Text("FishAtlasSizeFish_" + n);
    funFactsTitle = Text("FishAtlasFunFacts");
    photo = UploadedTexture("FishAtlasFishPhoto" + n);
}

void FishAtlasPopupContent::ResetRotation()
{
    // UpdateAngles turns 0.575 into (1 - 0.575) x 2 pi - 0.85 pi = 0, and 0.3 into (1 - 0.3) x 0.8
    // pi - 0.5 pi = 0.06 pi.
    hSliderValue = 0.575f * hSliderWidth;
    vSliderValue = 0.3f * vSliderHeight;
}

float FishAtlasPopupContent::Opening() const { return ease(pageValue, 0.5f, 0.5f); }

float FishAtlasPopupContent::Zoom(float width)
{
    if (width == 0.0f) {
        if (reported.insert("zoom").second)
            Core::LogError("FishAtlasPopup: a page picture of width 0 is drawn unzoomed");
        return 1.0f;
    }
    // A width of 512 goes from 0.25 when closed, which is 128 wide, to 1 when open; an opening of
    // 0.5 gives 0.25 + 0.75 x 0.5 = 0.625.
    return kButtonSize / width + (1.0f - kButtonSize / width) * Opening();
}

float FishAtlasPopupContent::SliderFraction(float value, float travel)
{
    if (travel == 0.0f) {
        if (reported.insert("slider").second)
            Core::LogError("FishAtlasPopup: a slider of the popups file has no travel (\"width\" or \"height\"); "
                           "it turns the fish by 0");
        return 0.0f;
    }
    return value / travel;
}

int FishAtlasPopupContent::GetCursorState(const IPoint& point) const
{
    int state = 0;
    // A button the popup has not set counts as 0, and the maximum lets a pressed button win over a
    // hovered one.
    for (UsualButton* button : {backButton.get(), leftButton.get(), rightButton.get(), clearRotateButton.get()})
        if (button)
            state = std::max(state, button->GetCursorState(point));
    return state;
}

// --- Update ---

void FishAtlasPopupContent::Update(float dt)
{
    const float scale = owner->GetCurrentScale();
    UpdateSlide(dt);
    UpdatePageValue(dt);
    if (selectedFish)
        UpdateShownFish(dt, scale);
    // EndSlide clears sliding, so on the frame a slide ends the fish it has just made the shown
    // one is not updated a second time here.
    if (sliding && incomingFish)
        UpdateIncomingFish(dt, scale);
}

void FishAtlasPopupContent::UpdateSlide(float dt)
{
    if (sliding) {
        // At 1.4 per second a slide lasts 1 / 1.4, about 0.71 s.
        slideValue += kSlideSpeed * dt;
        if (slideValue >= 1.0f)
            EndSlide();
    }
    // Worked out after the end check, so the offset drops to 0 in the same frame in which the
    // shown fish is swapped. slideLeft moves the page towards larger x.
    slideOffset = FPoint(sliding ? ease(slideValue, 0.5f, 0.5f) * (slideLeft ? kSlideWidth : -kSlideWidth) : 0.0f,
                         0.0f);
}

void FishAtlasPopupContent::EndSlide()
{
    // The slide ends even when no button shows the current kind; the page then keeps its kind and
    // fish.
    slideValue = 0.0f;
    sliding = false;
    const std::vector<std::shared_ptr<FishAtlasRowButton>>& buttons = owner->rowButtons;
    const auto shown = std::find_if(buttons.begin(), buttons.end(),
                                    [this](const auto& button) { return button->fishIndex == shownFishId; });
    if (shown == buttons.end())
        return;
    FishAtlasRowButton& outgoing = **shown;
    outgoing.selected = false;
    // Depth 0 and size 0.8 are what PlaceFish and TurnAndSize give at an opening of 0 and a scale
    // of 1, so the fish left behind has its list look again.
    outgoing.fish.depthOffset.z = 0.0f;
    if (outgoing.fish.path)
        outgoing.fish.path->SetSizeMultiplier(0.8f);
    const size_t i = static_cast<size_t>(shown - buttons.begin());
    const size_t count = buttons.size();
    // Wraps round at both ends: with 5 buttons and i = 0 a left slide gives (0 + 5 - 1) % 5 = 4.
    // Adding count first keeps the unsigned index from passing below 0.
    FishAtlasRowButton& next = *buttons[slideLeft ? (i + count - 1) % count : (i + 1) % count];
    shownFishId = next.fishIndex;
    // Set after the outgoing button was cleared, so that a single button, which is then both of
    // them, ends up selected.
    next.selected = true;
    // From now on the page closes into the new kind's button instead of the one first clicked.
    zoomStart = next.position + next.origin + FPoint(kButtonHalf, kButtonHalf);
    selectedFish = &next.fish;
    ShowKindTexts();
}

void FishAtlasPopupContent::UpdatePageValue(float dt)
{
    if (pageShown) {
        pageValue = std::min(pageValue + kPageSpeed * dt, 1.0f);
        return;
    }
    pageValue -= kPageSpeed * dt;
    if (pageValue <= 0.0f) {
        pageValue = 0.0f;
        // With the list showing, this branch is reached every frame; ready, set in ReturnToList,
        // keeps the fish from being calmed again each time.
        if (!ready)
            ReturnToList();
    }
}

void FishAtlasPopupContent::ReturnToList()
{
    // Both steps need the old state: Calm the pointer cleared below, and the button search the
    // kind still shown.
    if (selectedFish)
        selectedFish->Calm();
    if (FishAtlasRowButton* button = ButtonOfKind(shownFishId))
        button->selected = false;
    ready = true;
    selectedFish = nullptr;
}

FPoint FishAtlasPopupContent::GrowOffset(const FPoint& at, const FPoint& half) const
{
    // With zoomStart.x 300, origin.x 100, at.x 50 and half.x 200 the closed offset is -50, which
    // puts the picture's centre at 100 + 50 + 200 - 50 = 300, the button's centre. The offset
    // fades to 0 as the page opens.
    return (zoomStart - at - origin - half) * (1.0f - Opening());
}

// The fish at the centre of its background as drawn, in the page viewport's
// frame, with the slide's (and the incoming page's) offset.
void FishAtlasPopupContent::PlaceFish(FishAtlasDisplayFish& fish, const FPoint& extraOffset) const
{
    const FPoint half = fishBackgroundSize * 0.5f;
    const FPoint p = GrowOffset(fishPos, half) + fishPos - contentPos + slideOffset + extraOffset;
    fish.depthOffset.z = kDepthOnPage * Opening();
    // Assigned rather than added to, so the scaling UpdateShownFish applies afterwards does not
    // build up over frames.
    fish.position = math::Vector3(p.x + half.x, p.y + half.y, 0.0f);
}

void FishAtlasPopupContent::UpdateAngles()
{
    // Before wrapping, the slider's ends give 1.15 pi and -0.85 pi, one full circle apart; the
    // first becomes -0.85 pi, so both ends show the same side. The wrap keeps yaw within -pi..pi,
    // so that the turn, scaled by the opening, unwinds the short way round.
    yaw = (1.0f - SliderFraction(hSliderValue, hSliderWidth)) * 2.0f * kPi - 0.85f * kPi;
    if (yaw > kPi)
        yaw -= 2.0f * kPi;
    else if (yaw < -kPi)
        yaw += 2.0f * kPi;
    // Runs from 0.3 pi at a value of 0 down to -0.5 pi at full travel.
    pitch = (1.0f - SliderFraction(vSliderValue, vSliderHeight)) * 0.8f * kPi - kPi / 2.0f;
}

void FishAtlasPopupContent::TurnAndSize(FishAtlasDisplayFish& fish, float dt, float scale) const
{
    const float e = Opening();
    FishPath& path = *fish.path;
    const math::Vector3 d = path.FaceDirection();
    // The axis (d.z, 0, -d.x) is level and at right angles to d, so this tilts the fish up or down
    // wherever it faces. The turn about the vertical follows, and both shrink to nothing as the
    // page closes.
    path.SetFaceDirection(d.TransformNormal(math::Matrix4::RotationAxis(math::Vector3(d.z, 0.0f, -d.x), pitch * e)));
    path.SetFaceDirection(path.FaceDirection().TransformNormal(math::Matrix4::RotationY(yaw * e)));
    fish.facing = path.FaceDirection();
    fish.drawPos = path.GetDrawPosition();
    // From 0.8 on the list to 1.5 on the open page, times the dialog's scale.
    path.SetSizeMultiplier(scale * (0.8f + 0.7f * e));
    path.UpdateModelTransform(dt, 0.0f, fish.model, fish.animationId, false, 0.0f, 0.0f);
}

void FishAtlasPopupContent::UpdateShownFish(float dt, float scale)
{
    FishAtlasDisplayFish& fish = *selectedFish;
    if (!fish.path || !fish.face)
        return;
    // Calm clears active when the page closes, so a fish is excited once for each time it is shown
    // after that.
    if (!fish.active)
        fish.Excite();
    PlaceFish(fish, FPoint());
    // Also serves the incoming fish, which is turned by the same yaw and pitch later in the frame.
    UpdateAngles();
    // The screen point (512, 384) in the page's own frame. Scaling the position about it makes the
    // fish follow the dialog's growth, much as Draw scales the page.
    const math::Vector3 centre(kAtlasPageCentreX - contentPos.x - origin.x, kModelScaleCentreY - contentPos.y - origin.y,
                               0.0f);
    fish.position = (fish.position - centre) * scale + centre;
    const FPoint page = contentPos + origin;
    fish.Update(dt, math::Vector3(page.x, page.y, 0.0f), math::Vector3(0.0f, 0.0f, 0.0f));
    // Has to follow the fish's Update, which resets the path's facing and would wipe out the
    // slider turn.
    TurnAndSize(fish, dt, scale);
    UpdateGaze(fish, dt);
    if (fish.finTimer.Update(dt) > 0)
        FinBurst(fish);
    if (fish.swimTimer.Update(dt) > 0)
        SwimTurn(fish);
}

void FishAtlasPopupContent::UpdateGaze(FishAtlasDisplayFish& fish, float dt)
{
    eyeTimer -= dt;
    if (eyeTimer >= 0.0f)
        return;
    // Alternates between the cursor for 4..10 s and a fixed point for 8..20 s. Eyes in some other
    // state go to the fixed point.
    if (fish.eyes->GetState() == Eyes::LOOKING_AT_THE_POINT) {
        fish.eyes->Set_STATE_LOOKING_AT_THE_CURSOR(0.5f, -1.0f);
        eyeTimer = FishAtlasContentRandom(4.0f, 10.0f);
    } else {
        fish.eyes->Set_STATE_LOOKING_AT_THE_POINT(0.5f, kGazePoint, 0.3f, -1.0f);
        eyeTimer = FishAtlasContentRandom(8.0f, 20.0f);
    }
}

// Half the time a burst of fin strokes, which also starts a glide turn soon.
void FishAtlasPopupContent::FinBurst(FishAtlasDisplayFish& fish) const
{
    if (int(2.0f * Core::RandUnit()) == 0)
        return;
    // One draw sets the pace of the whole burst: q = 0.4 gives strokes at 1.4, 2.1, 0.4 and 1.4,
    // then three wait poses, the last with the values Calm also uses.
    const float q = Core::RandUnit();
    fish.fins->Set_STATE_NORMAL_MOVE(false, q + 1.0f, 0.0f);
    for (float speed : {1.5f * (q + 1.0f), q, q + 1.0f})
        fish.fins->Add_STATE_NORMAL_MOVE(false, speed, 0.0f);
    fish.fins->Add_STATE_WAIT_POSE(false, q + 1.0f, 0.0f);
    fish.fins->Add_STATE_WAIT_POSE(false, 1.0f, 0.0f);
    fish.fins->Add_STATE_WAIT_POSE(true, 0.6f, 0.0f);
    fish.swimTimer.SetTimeLeft(0.5f);
}

void FishAtlasPopupContent::SwimTurn(FishAtlasDisplayFish& fish) const
{
    // Parks the timer so that one burst brings one turn; the next FinBurst or Excite shortens it
    // again.
    fish.swimTimer.SetTimeLeft(999.0f);
    const math::Vector3 target(0.0f, -0.2f - 0.2f * Core::RandUnit(), -0.8f);
    // The mean of the old and new facing, 10 units long per unit of facing: (0, -0.2, -0.8) and
    // (0, -0.4, -0.8) give (0, -3, -8).
    const math::Vector3 middle = (fish.direction.GetValue() + target) * (10.0f / 2.0f);
    // The progress of this change also moves the fish along swimCurve, so the glide lasts exactly
    // as long as the turn.
    fish.direction.SetTarget(target);
    fish.swimCurve.Clear();
    fish.swimCurve.addKey(math::Vector3(0.0f, 0.0f, 0.0f));
    fish.swimCurve.addKey(middle);
    fish.swimCurve.addKey(math::Vector3(0.0f, 0.0f, 0.0f));
    fish.swimCurve.CalculateGradient(false);
}

void FishAtlasPopupContent::UpdateIncomingFish(float dt, float scale)
{
    FishAtlasDisplayFish& fish = *incomingFish;
    if (!fish.path || !fish.face)
        return;
    if (FishAtlasRowButton* button = ButtonOfKind(fish.kind))
        button->selected = true;
    if (!fish.active)
        fish.Excite();
    PlaceFish(fish, incomingOffset);
    // PlaceFish has put both slide offsets into the position. Taking them out again makes the fish
    // turn as if it already stood at its final place, so its facing does not swing while the page
    // slides in.
    const FPoint screenOffset = contentPos + origin - slideOffset - incomingOffset;
    fish.Update(dt, math::Vector3(screenOffset.x, screenOffset.y, 0.0f),
                math::Vector3(-slideOffset.x, -slideOffset.y, 0.0f));
    // The gaze, finTimer and swimTimer are left alone until this fish becomes the shown one.
    TurnAndSize(fish, dt, scale);
}

// --- Draw ---

FishAtlasPopupContent::PageTexts FishAtlasPopupContent::ShownPage() const
{
    PageTexts page;
    page.species = speciesText;
    page.origin = originText;
    page.size = sizeText;
    page.kind = shownFishId;
    const FishAtlasRowButton* button = ButtonOfKind(shownFishId);
    page.funFactsCount = button ? button->funFactsCount : 0;
    page.photo = photo;
    return page;
}

FishAtlasPopupContent::PageTexts FishAtlasPopupContent::IncomingPage()
{
    PageTexts page;
    page.kind = incomingFish ? incomingFish->kind : 0;
    const std::string n = std::to_string(page.kind);
    page.species = Text("FishAtlasSpeciesFish_" + n);
    page.origin = Text("FishAtlasOriginFish_" + n);
    page.size = Text("FishAtlasSizeFish_" + n);
    const FishAtlasRowButton* button = ButtonOfKind(page.kind);
    page.funFactsCount = button ? button->funFactsCount : 0;
    page.photo = photo ? incomingPhoto : nullptr;
    return page;
}

// Scales about the middle of a picture of that size drawn at the current origin. Width and height
// get separate factors, so the closed picture is a 128 x 128 square. It saves no matrix itself, so
// callers put it between PushMatrix and PopMatrix.
void FishAtlasPopupContent::PushZoom(const FPoint& size)
{
    Render::RenderDeviceInterface& device = *Render::device;
    FishAtlasTranslate(size * 0.5f);
    device.Scale(Zoom(size.x), Zoom(size.y), 1.0f);
    FishAtlasTranslate(size * -0.5f);
}

void FishAtlasPopupContent::Draw(float scale)
{
    Render::RenderDeviceInterface& device = *Render::device;
    Render::PushAlpha(pageValue);
    const FPoint grow = GrowOffset(contentPos, backgroundSize * 0.5f);
    // Drawn before the viewport is set and without slideOffset, so the background stays still
    // while the contents slide across it.
    DrawPageBackground(grow);
    const IPoint corner = (contentPos + origin).ToIPoint();
    // Page positions count y from the bottom and this call takes the distance from the top: a
    // corner.y of 100 gives 768 - 514 - 100 = 154.
    device.BeginScreenSpaceViewport(corner.x, kScreenHeight - int(kPageViewportSize.y) - corner.y,
                                    int(kPageViewportSize.x), int(kPageViewportSize.y));
    const math::Vector3 centre(kAtlasPageCentreX - contentPos.x - origin.x, kPageScaleCentreY - contentPos.y - origin.y,
                               0.0f);
    device.Translate(centre);
    device.ScaleUniform(scale);
    device.Translate(math::Vector3(-centre.x, -centre.y, 0.0f));
    DrawPageBody(slideOffset + grow, ShownPage());
    // Gets no grow, because it works out its own from fishPos: the fish's background has a
    // different centre from the page's.
    DrawModelBackground(slideOffset, selectedFish);
    if (sliding) {
        DrawPageBody(slideOffset + incomingOffset + grow, IncomingPage());
        DrawModelBackground(slideOffset + incomingOffset, incomingFish);
    }
    device.SetFullViewport();
    device.EndScreenSpace();
    DrawArrowsAndBack(grow);
    Render::PopAlpha();
}

void FishAtlasPopupContent::DrawPageBackground(const FPoint& grow)
{
    Render::RenderDeviceInterface& device = *Render::device;
    device.PushMatrix();
    FishAtlasTranslate(contentPos + origin + grow);
    PushZoom(backgroundSize);
    FishAtlasDrawAt(background, FPoint());
    device.PopMatrix();
}

void FishAtlasPopupContent::DrawPageBody(const FPoint& shift, const PageTexts& page)
{
    Render::RenderDeviceInterface& device = *Render::device;
    device.PushMatrix();
    FishAtlasTranslate(shift);
    PushZoom(backgroundSize);
    FishAtlasDrawText(originTitle, originTitlePos);
    FishAtlasDrawText(page.origin, originTextPos);
    // A long origin pushes the size block down by what its margin misses.
    const float originGap = originTextPos.y - FishAtlasTextHeight(page.origin) - sizeTitlePos.y;
    // With originTextPos.y 400, a text 60 high and sizeTitlePos.y 335 the gap is 5, so a margin of
    // 10 moves the size block down by 5. A wide enough gap leaves the layout as it is; blocks are
    // not pulled up.
    const float sizeDrop = originTextMargin > originGap ? originTextMargin - originGap : 0.0f;
    device.PushMatrix();
    FishAtlasTranslate(FPoint(0.0f, -sizeDrop));
    FishAtlasDrawText(sizeTitle, sizeTitlePos);
    FishAtlasDrawText(page.size, sizeTextPos);
    device.PopMatrix();
    FishAtlasDrawText(page.species, speciesTextPos);
    FishAtlasDrawAt(rotateIcon, rotateIconPos);
    // Measured from where the size text ends up after its own drop, so a long origin text can push
    // the fun facts down as well.
    const float sizeGap = (sizeTextPos.y - sizeDrop) - FishAtlasTextHeight(page.size) - funFactsTitlePos.y;
    const float factsDrop = sizeTextMargin > sizeGap ? sizeTextMargin - sizeGap : 0.0f;
    device.PushMatrix();
    FishAtlasTranslate(FPoint(0.0f, -factsDrop));
    FishAtlasDrawText(funFactsTitle, funFactsTitlePos);
    DrawFunFacts(page);
    device.PopMatrix();
    FishAtlasDrawAt(page.photo, photoPos);
    // Drawn under the page's matrix, so the button and the sliders below slide and zoom with the
    // texts.
    if (clearRotateButton)
        clearRotateButton->Draw();
    FishAtlasDrawAt(hSliderBackground, hSliderPos);
    FishAtlasDrawAt(vSliderBackground, vSliderPos);
    FishAtlasDrawAt(sliderKnob, hSliderPos + hSliderKnobShift + FPoint(hSliderStart + hSliderValue, 0.0f));
    FishAtlasDrawAt(sliderKnob, vSliderPos + vSliderKnobShift + FPoint(0.0f, vSliderStart + vSliderValue));
    device.PopMatrix();
}

// Each fact below the one before by its height and the margin, a starfish beside it.
void FishAtlasPopupContent::DrawFunFacts(const PageTexts& page)
{
    // Once ReturnToList has cleared the fish, the texts of the facts are no longer looked up.
    if (!selectedFish)
        return;
    float drop = 0.0f;
    for (int k = 1; k <= page.funFactsCount; ++k) {
        const std::shared_ptr<TText> fact =
            Text("FishAtlasFish" + std::to_string(page.kind) + "FunFact" + std::to_string(k));
        const FPoint at(funFactsPos.x, funFactsPos.y - drop);
        FishAtlasDrawText(fact, at);
        FishAtlasDrawAt(starFish, at + starFishShift);
        // With a margin of 50 and a first fact 40 high, the second starts 90 lower. A missing text
        // has height 0 but still takes up the margin and gets its starfish.
        drop += FishAtlasTextHeight(fact) + funFactsMargin;
    }
}

// The fish's background fades with the page; the fish itself is drawn at full opacity.
void FishAtlasPopupContent::DrawModelBackground(const FPoint& shift, FishAtlasDisplayFish* fish)
{
    Render::RenderDeviceInterface& device = *Render::device;
    device.PushMatrix();
    FishAtlasTranslate(GrowOffset(fishPos, fishBackgroundSize * 0.5f) + fishPos - contentPos + shift);
    PushZoom(fishBackgroundSize);
    FishAtlasDrawAt(fishBackground, FPoint());
    // Takes off the alpha that Draw pushed, so this function may only be called between Draw's
    // PushAlpha and PopAlpha.
    Render::PopAlpha();
    if (fish && fish->model)
        fish->model->Draw();
    // Keeps the stack balanced for Draw's closing PopAlpha. What is drawn after this fades with
    // the eased opening, not with pageValue itself.
    Render::PushAlpha(Opening());
    device.PopMatrix();
}

void FishAtlasPopupContent::DrawArrowsAndBack(const FPoint& grow)
{
    Render::RenderDeviceInterface& device = *Render::device;
    device.PushMatrix();
    FishAtlasTranslate(contentPos + origin + grow);
    PushZoom(backgroundSize);
    for (UsualButton* button : {leftButton.get(), rightButton.get()})
        if (button)
            button->Draw();
    device.PopMatrix();
    device.PushMatrix();
    // Leaves out grow and the zoom, so the back button fades in at its final place while the
    // arrows grow with the page.
    FishAtlasTranslate(contentPos + origin);
    FishAtlasDrawAt(backBackground, backBackgroundPos);
    if (backButton)
        backButton->Draw();
    device.PopMatrix();
}
