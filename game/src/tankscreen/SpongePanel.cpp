/*
 * Takes the sponge in and out of the hand and handles its motion, squash, foam and scrub sounds.
 * Load reads the settings and then shows the dirt through the same message handler that later
 * serves presses, dirt messages and keys. MouseMove samples a line across the drag, Update bends
 * the grid from it, and DrawSponge draws the picture and the foam through two meshes bent alike.
 * The activity value, from 0 to 1, eases the squash in. While the dirt is blocked, Update stops
 * before activity, sounds, fading and celebration.
 */
#include "tankscreen/SpongePanel.h"

#include "MM/Manager.h"
#include "core/Log.h"
#include "core/math/Color.h"
#include "core/math/FRect.h"
#include "core/math/MathFunctions.h"
#include "core/math/Vector3.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "gui/InputSystemImpl.h"
#include "render/Distortion.h"
#include "render/RenderDeviceInterface.h"
#include "render/Target.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "scene/particles/EffectLibrary.h"
#include "scene/particles/ParticleEffect.h"
#include "state/GameInfo.h"
#include "state/TankScreenLink.h"
#include "widgets/Button.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr float kSpongeGlideDuration = 0.25f;
constexpr float kSpongeTooltipDelay = 0.2f;
constexpr float kSpongeStartScale = 150.0f / 255.0f;
// At 2 per second the activity needs half a second to go from 0 to 1 or back.
constexpr float kSpongeActivitySpeed = 2.0f;  // per second, up while in the hand, down otherwise
// The counter goes from 0 to 11 before a move is sampled, so every twelfth move renews the line.
constexpr int kSpongeMovesPerSample = 11;     // moves counted before the next one samples the line
constexpr float kSpongeMaxSquish = 20.0f;
constexpr float kSpongeDegrees = 3.14159265358979f / 180.0f;
constexpr int kSpongeKeyDirty = 112;  // 'p'
constexpr int kSpongeKeyClean = 99;   // 'c'

}  // namespace

SpongePanel::SpongePanel(int id)
    : CursorToolPanel("SpongePanel", id, kSpongeGlideDuration),
      scale(1.0f, kSpongeGlideDuration, 0.5f, 0.5f, true),
      squishOffsets(std::size_t(kGridSide * kGridSide), 0.0f),
      squishTargets(std::size_t(kGridSide * kGridSide), 0.0f)
{
}

SpongePanel::~SpongePanel()
{
    ClearBlots();
    DeleteFoamTarget();
    for (int handle : {leftSound, rightSound})
        if (handle > 0)
            MM::manager.StopSample(handle);
}

void SpongePanel::Load(const rapidxml::xml_node<char>* element)
{
    CursorToolPanel::Load(element);
    ReadDirt(element);
    ReadSponge(element);
    ReadBlotKinds(element);
    // Comes after the readers because it can place blots at once, which needs the kinds, the
    // height limits and the mask. A new panel starts blocked, so its first load builds the dirt
    // whatever the pollution.
    AcceptMessage(Message("ShowPollution"));
    lastSamplePoint = lastSoundMouse = IPoint(-1, -1);
    leftVolume = rightVolume = 0.0f;
    leftSound = rightSound = -1;
}

void SpongePanel::ReadSponge(const rapidxml::xml_node<char>* element)
{
    const rapidxml::xml_node<char>* sponge = element ? element->first_node("sponge") : nullptr;
    if (!sponge)
        Core::LogError("SpongePanel: the panel element has no \"sponge\"; no sponge is drawn");
    const std::string textureId = Xml::ReadStringOr(sponge, "textureId", "");
    spongeTexture = textureId.empty() ? nullptr : Core::resourceManager.GetTexture(textureId);
    spongeAngle = Xml::ReadFloatOr(sponge, "angle", 0.0f);
    std::fill(squishOffsets.begin(), squishOffsets.end(), 0.0f);
    std::fill(squishTargets.begin(), squishTargets.end(), 0.0f);
    spongeRect = spongeTexture ? spongeTexture->GetSurfaceRect() : IRect();
    const ParticleEffect* foam = Core::EffectLibrary::FindEffect("foamOnSponge");
    // An unknown effect is replaced by an empty one, so foamEffect is set after every load and
    // UpdateFoam can use it without a null check.
    foamEffect = foam ? std::make_unique<ParticleEffect>(*foam) : std::make_unique<ParticleEffect>();
    foamEffect->SetPos(FPoint(float(spongeRect.width / 2), float(spongeRect.height / 2)));
    foamEffect->Reset();
    // Each side becomes the smallest power of two that holds the picture: 100 x 60 pixels give a
    // 128 x 64 target. The foam mesh then reads only the used part, up to 100/128 = 0.78 across
    // and 60/64 = 0.94 down.
    foamTargetWidth = foamTargetHeight = 1;
    while (foamTargetWidth < spongeRect.width)
        foamTargetWidth *= 2;
    while (foamTargetHeight < spongeRect.height)
        foamTargetHeight *= 2;
    // Without a device both meshes stay null; SquashVertex skips null meshes and DrawSponge
    // returns early.
    if (!Render::device)
        return;
    spongeMesh = std::make_shared<Distortion>(kGridSide, kGridSide, true);
    foamMesh = std::make_shared<Distortion>(kGridSide, kGridSide, true);
    FRect place(0.0f, float(spongeRect.width), 0.0f, float(spongeRect.height));
    FRect bounds(0.0f, 1.0f, 0.0f, 1.0f);
    if (spongeTexture)
        spongeTexture->ScaleUVRect(place, bounds);
    spongeMesh->SetRectUVRect(spongeRect, bounds);
    foamMesh->SetRectUV(spongeRect, 0.0f, float(spongeRect.width) / float(foamTargetWidth), 0.0f,
                        float(spongeRect.height) / float(foamTargetHeight));
}

void SpongePanel::AcceptMessage(const Message& message)
{
    Panel::AcceptMessage(message);
    // The branches exclude each other and the panel's own button is tested first, so one message
    // never both takes the sponge and gives it up.
    if ((GetButton() && GetButton()->IsDownMessage(message)) || message.is("SpongePanelRestore")) {
        TakeSponge();
    } else if (active && IsOtherToolMessage(message)) {
        GiveUp();
    } else if (message.is("BlockDirtUpdate") || message.is("ShowPollution") || message.is("ShowFirstPollution") ||
               message.is("DrawPollution")) {
        HandleDirtMessage(message);
    } else if (message.is("KeyPress")) {
        HandleDeveloperKey(message);
    } else if (message.is("Layer") && message.getData() == "Init") {
        CreateFoamTarget();
    } else if (message.is("Layer") && message.getData() == "Deinit") {
        DeleteFoamTarget();
    }
}

// The sponge grows out of the button and glides to the mouse.
void SpongePanel::TakeSponge()
{
    scale.SetValue(kSpongeStartScale);
    scale.SetTarget(1.0f);
    leftVolume = rightVolume = 0.0f;
    active = true;
    // Starting from 0 makes the factor r in SquashVertex 0, so a sponge just taken shows an unbent
    // grid even if the last drag left offsets behind.
    activity = 0.0f;
    const FPoint button = GetButton() ? GetButton()->GetPosition() : FPoint();
    glide.SetValue(button + FPoint(0.0f, 2.0f));
    glide.SetTarget(FPoint(Core::inputSystem.GetMousePos()));
    SendCursorMode();
}

// The developer keys: 'p' makes the tank as dirty as it gets, 'c' cleans it.
void SpongePanel::HandleDeveloperKey(const Message& message)
{
    if (!gameInfo.getGlobalBool("devMode", false))
        return;
    // Text that is not a number reads as 0, which matches neither key and leaves the dirt alone.
    const int key = std::atoi(message.getData().c_str());
    if (key == kSpongeKeyDirty)
        SetPollution(gameInfo.getGlobalFloat("maxPollution", 0.0f));
    else if (key == kSpongeKeyClean)
        SetPollution(0.0f);
    else
        return;
    // The new pollution shows only after a rebuild. After 'c' no blots are placed and totalPixels
    // stays 0, so FollowWipedPixels starts no celebration.
    GenerateBlots();
}

void SpongePanel::MouseMove(const IPoint& point)
{
    CursorToolPanel::MouseMove(point);
    if (moveCounter <= kSpongeMovesPerSample - 1) {
        ++moveCounter;
        return;
    }
    moveCounter = 0;
    const FPoint d(float(point.x - lastSamplePoint.x), float(point.y - lastSamplePoint.y));
    // The drag is turned back by the sponge's angle, so the line is expressed along the grid's own
    // axes.
    const float a = -spongeAngle * kSpongeDegrees;
    const FPoint turned(d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a));
    if (turned.y != 0.0f) {
        // The line runs through the drag's end at right angles to it. With angle 0, a drag from
        // (100, 100) to (130, 110) gives slope -30/10 = -3 and intercept 110 + 3 * 130 = 500.
        // lineSide is the sign of slope * x + intercept - y for points ahead of the line, here -1.
        lineSlope = -turned.x / turned.y;
        const FPoint anchor = FPoint(lastSamplePoint) + turned;
        lineIntercept = anchor.y - lineSlope * anchor.x;
        lineSide = math::Sign(turned.x * lineSlope - turned.y);
    } else {
        // With no vertical part the slope would divide by zero, so the previous slope and
        // intercept stay and only the side is renewed.
        lineSide = math::Sign(float(Core::inputSystem.GetMousePos().y - lastSamplePoint.y));
    }
    lastSamplePoint = point;
    // Tells SquashVertex to compute new targets; Update sets the flag back once the grid has had
    // its pass.
    squishLineUsed = false;
}

void SpongePanel::Update(float dt)
{
    ShowTooltipOverButton(GetButton(), "TankSponge", "TankSpongeTooltip", kSpongeTooltipDelay);
    CursorToolPanel::Update(dt);
    scale.Update(dt);
    if (active)
        UpdateGlide(dt);
    PayStar();
    if (active) {
        UpdateFoam();
        UpdateSquash();
    }
    // Everything below stands still while the dirt is blocked, including the sound volumes and the
    // activity.
    if (blocked)
        return;
    if (active)
        activity = std::min(1.0f, activity + kSpongeActivitySpeed * dt);
    else
        activity = std::max(0.0f, activity - kSpongeActivitySpeed * dt);
    // Must run before lastSoundMouse is renewed, because it measures the mouse's move since the
    // previous frame.
    UpdateScrubSounds(dt);
    lastSoundMouse = Core::inputSystem.GetMousePos();
    squishLineUsed = true;
    squishBlend = std::min(1.0f, squishBlend + dt);
    // FadeBlots goes first so that FollowWipedPixels sees the list empty in the frame the last
    // blot goes, and UpdateCelebration can move the new effect in that same frame.
    FadeBlots(dt);
    FollowWipedPixels(dt);
    UpdateCelebration(dt);
    previousActivity = activity;
}

// The foam develops while the sponge is being picked up, drawn upright into
// its target.
void SpongePanel::UpdateFoam()
{
    CreateFoamTarget();
    foamEffect->Update(std::sqrt(activity) - std::sqrt(previousActivity));
    if (!foamTarget || !Render::device)
        return;
    const float halfWidth = float(spongeRect.width / 2), halfHeight = float(spongeRect.height / 2);
    Render::device->BeginRenderToTarget(foamTarget, Color::FromRGBA(0, 0, 0, 0));
    Render::device->PushMatrix();
    // Turns the foam about the picture's centre by the opposite of the sponge's angle. DrawSponge
    // turns the finished target by the angle itself, so the two cancel and the foam stands upright
    // on the screen.
    Render::device->Translate(math::Vector3(halfWidth, halfHeight, 0.0f));
    Render::device->Rotate(math::Vector3(0.0f, 0.0f, 1.0f), -spongeAngle);
    Render::device->Translate(math::Vector3(-halfWidth, -halfHeight, 0.0f));
    foamEffect->Draw();
    Render::device->PopMatrix();
    Render::device->EndRenderToTarget();
}

void SpongePanel::UpdateSquash()
{
    const IPoint mouse = Core::inputSystem.GetMousePos();
    for (int column = 0; column < kGridSide; ++column)
        for (int row = 0; row < kGridSide; ++row)
            SquashVertex(column, row, mouse);
}

// The vertex leans away from the last motion line, the more the farther it
// lies from it; the grid is also pinched into the sponge's shape.
void SpongePanel::SquashVertex(int column, int row, const IPoint& mouse)
{
    // The grid is stored column by column, as GetSquishOffset reads it: column 2, row 3 is element
    // 33.
    const std::size_t k = std::size_t(kGridSide * column + row);
    const float w = float(spongeRect.width), h = float(spongeRect.height);
    const int size = (spongeRect.width + spongeRect.height) / 2;
    const float r = std::sqrt(activity);
    const FPoint p(float(mouse.x + math::Round((float(column + 1) / 15.0f - 0.5f) * w)),
                   float(mouse.y + math::Round((float(row + 1) / 15.0f - 0.5f) * h)));
    if (!squishLineUsed) {
        // A new line restarts the blend, so the offsets move from where they are to the new
        // targets over about a second instead of jumping.
        squishBlend = 0.0f;
        const float a = lineSlope, b = lineIntercept;
        // t is the x of the point on the line nearest to p. For slope -3, intercept 500 and p =
        // (100, 100) it is (100 - 300 + 1500) / 10 = 130, so the nearest point is (130, 110) and
        // the distance about 31.6.
        const float t = (p.x + a * p.y - a * b) / (a * a + 1.0f);
        const float dist = std::sqrt((p.x - t) * (p.x - t) + (p.y - (a * t + b)) * (p.y - (a * t + b)));
        // s is 1 ahead of the line and -1 behind it. Targets ahead are therefore negative and end
        // at 0 in the clamp below, so only the part behind the line is pushed.
        const float s = math::Sign(a * p.x + b - p.y) * lineSide >= 0.0f ? 1.0f : -1.0f;
        // A sponge picture of no size does not squash (and is not drawn).
        squishTargets[k] = size == 0 ? 0.0f : -s * kSpongeMaxSquish * dist / float(size);
    }
    squishTargets[k] *= r;
    squishOffsets[k] =
        std::clamp((1.0f - squishBlend) * squishOffsets[k] + squishBlend * squishTargets[k], 0.0f, kSpongeMaxSquish) * r;
    // The pinch is strongest in the middle row: column 0 gets 0 in row 0 and 4 in row 7, and
    // columns from 6 on add 6 more.
    const float e = std::trunc(float(7 - std::abs(row - 7)) / 1.5f) + float(std::min(column, 6));
    const float u = float(row + 1) / 7.5f - 1.0f;
    // The squash grows with the column, from nothing at column 0 through half at column 4 to full
    // from column 8.
    const float x = squishOffsets[k] * float(std::min(column, 8)) * 0.125f - e * r;
    const float y = 7.0f * u * std::fabs(u) * r;
    for (Distortion* mesh : {spongeMesh.get(), foamMesh.get()})
        if (mesh)
            mesh->SetVertexPosition(column, row, x, y, 0);
}

// Two looped scrubs, left and right, whose volumes follow the drag.
void SpongePanel::UpdateScrubSounds(float dt)
{
    const IPoint mouse = Core::inputSystem.GetMousePos();
    const int dx = mouse.x - lastSoundMouse.x, dy = mouse.y - lastSoundMouse.y;
    // A move of at least 2 pixels on either axis counts as scrubbing; anything smaller lets both
    // sounds fade.
    if (active && (dx * dx >= 4 || dy * dy >= 4)) {
        // The longer axis decides: (-5, 2) is left and (2, -5) is too, while an exact diagonal
        // such as (-3, -3) counts as right.
        const bool left = (dx < 0 && dx * dx > dy * dy) || (dy < 0 && dy * dy > dx * dx);
        int& sound = left ? leftSound : rightSound;
        if (!MM::manager.IsSamplePlaying(sound))
            sound = MM::manager.PlaySample(left ? "SpongeLeft" : "SpongeRight", true);
        (left ? leftVolume : rightVolume) += 4.0f * dt;
        (left ? rightVolume : leftVolume) -= 2.0f * dt;
    } else {
        leftVolume -= 2.0f * dt;
        rightVolume -= 2.0f * dt;
    }
    // Runs after the volumes have changed. A side with no playing sample goes back to 0, so its
    // volume cannot sink ever lower, and a side faded to 0 is stopped and gives up its handle.
    for (auto [handle, volume] : {std::pair<int*, float*>{&leftSound, &leftVolume}, {&rightSound, &rightVolume}}) {
        if (*handle <= 0 || !MM::manager.IsSamplePlaying(*handle)) {
            *volume = 0.0f;
        } else if (*volume <= 0.0f) {
            MM::manager.StopSample(*handle);
            *handle = -1;
            *volume = 0.0f;
        } else {
            *volume = std::min(*volume, 1.0f);
            MM::manager.SetSampleVolume(*handle, *volume);
        }
    }
}

void SpongePanel::DrawContent(const IPoint& offset, float factor)
{
    CursorToolPanel::DrawContent(offset, factor);
    if (active && GetState() == kShown)
        DrawSponge();
}

void SpongePanel::DrawSponge()
{
    if (!Render::device || !spongeTexture || !spongeMesh || (spongeRect.width + spongeRect.height) / 2 == 0)
        return;
    const FPoint at = glide.GetValue();
    Render::device->PushMatrix();
    Render::device->Translate(math::Vector3(at.x, at.y, 0.0f));
    Render::device->Rotate(math::Vector3(0.0f, 0.0f, 1.0f), spongeAngle);
    Render::device->ScaleUniform(scale.GetValue());
    // Puts the picture's centre at the origin, so the scaling and the turn above act about the
    // centre and the sponge sits centred on the glide point.
    Render::device->Translate(math::Vector3(-0.5f * float(spongeRect.width), -0.5f * float(spongeRect.height), 0.0f));
    spongeTexture->Bind(0, 0);
    spongeMesh->Draw();
    CreateFoamTarget();
    Render::device->SetBlendMode(2);
    if (foamTarget) {
        foamTarget->Bind(0, 0);
        foamMesh->Draw();
    }
    // The blend mode outlives this call, so it is put back even when there was no foam to draw.
    Render::device->SetBlendMode(0);
    Render::device->PopMatrix();
}

void SpongePanel::CreateFoamTarget()
{
    if (!foamTarget && Render::device)
        foamTarget = Render::device->CreateRenderTarget(foamTargetWidth, foamTargetHeight, true, true, false);
}

void SpongePanel::DeleteFoamTarget()
{
    if (foamTarget && Render::device)
        Render::device->DeleteRenderTarget(foamTarget);
    // Cleared even without a device, so CreateFoamTarget can make a new target later.
    foamTarget = nullptr;
}
