// The dirt half of the sponge panel: blot kinds, placing blots at random,
// wiping them along the cursor's path, the pollution that follows, the
// experience stars and the all-clean celebration.
#include "tankscreen/SpongePanel.h"

#include "MM/Manager.h"
#include "core/Log.h"
#include "core/math/MathFunctions.h"
#include "core/math/Random.h"
#include "core/messages/LuaCalls.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "gui/InputSystemImpl.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "scene/particles/ParticleEffect.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "state/TankInfo.h"
#include "state/TankScreenLink.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kBlotCandidates = 100;       // places tried for the kind drawn
constexpr int kLightestCandidates = 101;   // then for the lightest kind
constexpr int kMostKindDraws = 1000;       // kind draws before the lightest is taken
// The size used when the device gives none, and the range the cursor is clamped to for wiping.
constexpr int kDirtScreenWidth = 1024;
constexpr int kDirtScreenHeight = 768;
// The whole path takes about 1.33 seconds.
constexpr float kCelebrationSpeed = 0.75f;  // path per second
constexpr int kCelebrationKeys = 10;
// About 60 degrees a key, so the ten keys sweep nine steps, one and a half turns.
constexpr float kCelebrationTurn = 1.047f;  // radians between keys
constexpr float kCelebrationRadius = 350.0f;

// Kept once for every sponge panel: the last loaded mask and fade threshold.
SpongeMask spongeSharedMask;
// Each panel that loads replaces both shared values, for blots already placed by another panel
// too.
float spongeFadeThreshold = 0.0f;

IPoint NearestPoint(const FPoint& point)
{
    return IPoint(math::Round(point.x), math::Round(point.y));
}

float RequiredSpongeFloat(const rapidxml::xml_node<char>* element, const char* name)
{
    // A null element is not logged here; only an element that lacks the attribute is.
    if (element && !element->first_attribute(name))
        Core::LogError(std::string("SpongePanel: the panel element has no \"") + name + "\"; read as 0");
    return Xml::ReadFloatOr(element, name, 0.0f);
}

const rapidxml::xml_node<char>* RequiredSpongeChild(const rapidxml::xml_node<char>* element, const char* name)
{
    const rapidxml::xml_node<char>* child = element ? element->first_node(name) : nullptr;
    if (!child)
        Core::LogError(std::string("SpongePanel: the panel element has no \"") + name + "\"; read as empty");
    return child;
}

int DirtScreenWidth()
{
    const int width = Render::device ? Render::device->GetBackBufferWidth() : 0;
    return width > 0 ? width : kDirtScreenWidth;
}

int DirtScreenHeight()
{
    const int height = Render::device ? Render::device->GetBackBufferHeight() : 0;
    return height > 0 ? height : kDirtScreenHeight;
}

}  // namespace

const SpongeMask& SpongePanel::GetMask()
{
    return spongeSharedMask;
}

void SpongePanel::ReadDirt(const rapidxml::xml_node<char>* element)
{
    minYToPlaceBlot = RequiredSpongeFloat(element, "minYToPlaceBlot");
    maxYToPlaceBlot = RequiredSpongeFloat(element, "maxYToPlaceBlot");
    // Turns the percentage to be cleared into the share that may remain: 95 gives 0.05.
    spongeFadeThreshold = 1.0f - RequiredSpongeFloat(element, "allClearedPercent") / 100.0f;
    timeOfDisappearance = RequiredSpongeFloat(element, "timeOfDisappearance");
    spongeSharedMask.Load(Xml::ReadStringOr(RequiredSpongeChild(element, "spongeRotated"), "path", ""));
    opaquePixelsWeight = Xml::ReadFloatOr(RequiredSpongeChild(element, "xpStar"), "opaquePixelsWeight", 0.0f);
    // PayStar returns at once for such a weight, so the wiped pixels are counted but never paid.
    if (opaquePixelsWeight <= 0.0f)
        Core::LogError("SpongePanel: \"opaquePixelsWeight\" is not positive; wiping pays no stars");
    const std::string dirt = Xml::ReadStringOr(RequiredSpongeChild(element, "bigDirt"), "textureId", "");
    bigDirtTexture = dirt.empty() ? nullptr : Core::resourceManager.GetTexture(dirt);
}

// Kinds the generation can end with: at least one, each weighing at least 1
// (every blot lowers what is left) and less than the most pollution (some
// kind always fits), each with a picture and opaque pixels to wipe.
void SpongePanel::ReadBlotKinds(const rapidxml::xml_node<char>* element)
{
    blotKinds.clear();
    const float maxPollution = gameInfo.getGlobalFloat("maxPollution", 0.0f);
    if (maxPollution <= 0.0f)
        Core::LogError("SpongePanel: \"maxPollution\" is not positive; the tank shows no dirt");
    for (const rapidxml::xml_node<char>* node = element ? element->first_node("blot") : nullptr; node;
         node = node->next_sibling("blot")) {
        PollutionBlot kind;
        kind.weight = Xml::ReadFloatOr(node, "weight", 0.0f);
        const std::string id = Xml::ReadStringOr(node, "textureId", "");
        const std::string name = "SpongePanel: the blot \"" + id + "\"";
        // Written as a negated range so that a weight that is not a number is dropped as well.
        if (!(kind.weight >= 1.0f && kind.weight < maxPollution)) {
            Core::LogError(name + " weighs " + std::to_string(kind.weight) +
                           ", not at least 1 and below \"maxPollution\"; dropped");
            continue;
        }
        Render::Texture* resource = id.empty() ? nullptr : Core::resourceManager.GetTexture(id);
        // The path has to be set before Measure, which takes the size from the picture found
        // there.
        kind.texturePath = resource ? resource->path : std::string();
        kind.opaquePixels = kind.remainingPixels = float(Xml::ReadIntOr(node, "opaquePixels", 0));
        if (kind.opaquePixels < 1.0f || !kind.Measure()) {
            Core::LogError(name + " has no picture or no \"opaquePixels\"; dropped");
            continue;
        }
        blotKinds.push_back(kind);
    }
    if (blotKinds.empty())
        Core::LogError("SpongePanel: the panel element has no usable \"blot\"; the tank shows no dirt");
    ChooseLightestKinds();
}

void SpongePanel::ChooseLightestKinds()
{
    lightestKind = PollutionBlot();
    // Starting at the most pollution, which every kept kind is below, lets the first kind replace
    // this placeholder. With no kinds it stays, which is why GenerateBlots checks the list first.
    lightestKind.weight = gameInfo.getGlobalFloat("maxPollution", 0.0f);
    secondKind = PollutionBlot();
    // The first pass finds the lightest kind and, as a starting value for secondKind, the
    // heaviest. The second pass lowers secondKind to the smallest weight above the lightest: 10,
    // 5, 20 give 5 and 20, then 5 and 10. If all weigh the same, both hold that weight.
    for (const PollutionBlot& kind : blotKinds) {
        if (lightestKind.weight > kind.weight)
            lightestKind = kind;
        if (secondKind.weight < kind.weight)
            secondKind = kind;
    }
    for (const PollutionBlot& kind : blotKinds)
        if (kind.weight > lightestKind.weight && kind.weight < secondKind.weight)
            secondKind = kind;
}

void SpongePanel::HandleDirtMessage(const Message& message)
{
    if (message.is("BlockDirtUpdate")) {
        // The dirt is neither drawn nor wiped until GenerateBlots or ShowFirstBlot clears this
        // flag.
        blocked = true;
    } else if (message.is("ShowPollution")) {
        // Blots on show stay for a small change of the pollution; dirt that
        // shows nothing yet (just loaded, or blocked for another tank) is
        // rebuilt from the tank's record whatever its pollution.
        const int pollution = int(CurrentPollution());
        // An unblocked tank with pollution 1 to 59 keeps its blots, so those partly wiped are not
        // replaced by fresh ones.
        if (pollution <= 0 || pollution >= kDirtyPollution || blocked)
            GenerateBlots();
    } else if (message.is("ShowFirstPollution")) {
        ShowFirstBlot();
    } else {
        DrawPollution();
    }
}

float SpongePanel::CurrentPollution() const
{
    std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo();
    return player ? player->GetCurrentTankInfo().pollution : 0.0f;
}

void SpongePanel::SetPollution(float value)
{
    if (std::shared_ptr<PlayerInfo> player = gameInfo.GetActivePlayerInfo())
        player->GetCurrentTankInfo().pollution = value;
}

void SpongePanel::ResetCounters()
{
    // wipedAtLastWrite returns to 0 together with wipedPixels, so the tank's pollution is not
    // written again until something is really wiped. Pixels saved towards the next star are lost.
    cleanFade = wipedPixels = wipedAtLastWrite = starPixels = totalPixels = 0.0f;
}

void SpongePanel::GenerateBlots()
{
    const float maxPollution = gameInfo.getGlobalFloat("maxPollution", 0.0f);
    const float pollution = CurrentPollution();
    int remaining = int(pollution);
    // The whole-number pollution is the value FollowWipedPixels scales down: 57.9 starts from 57.
    initialPollution = float(remaining);
    ResetCounters();
    ClearBlots();
    pollutionFraction = maxPollution > 0.0f ? pollution / maxPollution : 0.0f;
    if (!blotKinds.empty()) {
        // A damaged save's pollution far beyond the most there is places no more than the most.
        remaining = std::min(remaining, int(maxPollution));
        // Ends because each kind weighs at least 1. The last blot may weigh more than is left and
        // take remaining below 0, which also ends the loop.
        while (lightestKind.weight <= float(remaining)) {
            PollutionBlot kind = DrawBlotKind(remaining);
            // May swap kind for the lightest, so the weight is subtracted only after this call.
            const FPoint place = FindPlace(kind);
            PlaceBlot(kind, place);
            remaining -= int(kind.weight);
        }
    }
    blocked = false;
}

// A random kind that fits what is left; the last blot of a small remainder
// is one of the second-lightest kind.
const PollutionBlot& SpongePanel::DrawBlotKind(int remaining) const
{
    const float count = float(blotKinds.size());
    // Needs at least one kind. The product is cut to an index: with three kinds, 0.7 * 3 = 2.1
    // picks the third.
    const PollutionBlot* kind = &blotKinds[std::size_t(Core::RandUnit() * count)];
    // Draws again until a kind fits. After 1000 draws the lightest is taken, which fits because
    // the caller loops only while it does.
    for (int draws = 1; float(remaining) < kind->weight; ++draws)
        kind = draws < kMostKindDraws ? &blotKinds[std::size_t(Core::RandUnit() * count)] : &lightestKind;
    // With weights 5, 10 and 20 and 7 left, only the 5 fits; as 7 is below 10 it becomes the 10,
    // and the remainder of -3 ends the generation.
    if (float(remaining) < secondKind.weight && kind->weight == lightestKind.weight)
        kind = &secondKind;
    return *kind;
}

// A place clear of the listed blots; after 100 tries the kind becomes the
// lightest, and after 101 more the last place drawn is taken anyway.
FPoint SpongePanel::FindPlace(PollutionBlot& kind) const
{
    FPoint candidate;
    for (int i = 0; i < kBlotCandidates; ++i) {
        candidate = DrawCandidate(kind);
        if (PlaceIsFree(kind, candidate))
            return candidate;
    }
    // Changes the caller's kind too, so the blot placed and the weight subtracted are those of the
    // lightest.
    kind = lightestKind;
    for (int i = 0; i < kLightestCandidates; ++i) {
        candidate = DrawCandidate(kind);
        if (PlaceIsFree(kind, candidate))
            return candidate;
    }
    // Accepting an overlap here keeps a crowded screen from holding up the generation forever.
    return candidate;
}

FPoint SpongePanel::DrawCandidate(const PollutionBlot& kind) const
{
    // The height is taken off so the blot's bottom edge stays above the limit: limits 100 and 600
    // with a height of 120 give corners from 100 to 480.
    const float y = minYToPlaceBlot + Core::RandUnit() * (maxYToPlaceBlot - float(kind.height) - minYToPlaceBlot);
    const float x = Core::RandUnit() * float(DirtScreenWidth() - kind.width);
    return FPoint(x, y);
}

bool SpongePanel::PlaceIsFree(const PollutionBlot& kind, const FPoint& candidate) const
{
    const IPoint at = NearestPoint(candidate);
    for (const PollutionBlot& blot : blots) {
        // Grows the placed blot by the new kind's size, so testing one corner is enough. A 100 x
        // 80 blot at (300, 200) and a 50 x 40 kind rule out x from 250 to 400 and y from 160 to
        // 280; touching edges count as taken.
        const IPoint corner = blot.Corner() - IPoint(kind.width, kind.height);
        if (at.x >= corner.x && at.x <= corner.x + blot.width + kind.width && at.y >= corner.y &&
            at.y <= corner.y + blot.height + kind.height)
            return false;
    }
    return true;
}

void SpongePanel::PlaceBlot(PollutionBlot blot, const FPoint& at)
{
    blot.position = at;
    // Gives this copy pixels of its own, so wiping it leaves the kind and other blots of that kind
    // whole.
    blot.MakeOwnTexture();
    totalPixels += blot.opaquePixels;
    blots.push_back(std::move(blot));
}

void SpongePanel::ShowFirstBlot()
{
    const float pollution = CurrentPollution();
    initialPollution = pollution;
    ResetCounters();
    ClearBlots();
    // Leaves the glass empty and the blocked flag as it was, so a blocked panel stays blocked.
    if (int(pollution) < kDirtyPollution) {
        pollutionFraction = 0.0f;
        return;
    }
    const float maxPollution = gameInfo.getGlobalFloat("maxPollution", 0.0f);
    pollutionFraction = maxPollution > 0.0f ? pollution / maxPollution : 0.0f;
    if (blotKinds.empty())
        return;
    FPoint place;
    CallLuaFunctionForPoint("GetPollutionPos", place);
    PlaceBlot(blotKinds.front(), place);
    blocked = false;
}

void SpongePanel::WipeAt(const IPoint& point)
{
    // Counted afresh as the total less what each listed blot still has, so a blot already removed
    // counts as fully wiped. With a total of 3000 and two blots left holding 1000 and 400, 1600
    // are wiped.
    wipedPixels = totalPixels;
    for (PollutionBlot& blot : blots) {
        if (active)
            starPixels += float(blot.WipeAt(point, spongeSharedMask, spongeFadeThreshold));
        wipedPixels -= blot.remainingPixels;
    }
}

void SpongePanel::DrawPollution()
{
    if (blocked)
        return;
    Render::PushAlpha(std::clamp(1.0f - cleanFade, 0.0f, 1.0f));
    // Also keeps the division below from meeting a total of 0, since the wiped count is then 0
    // too.
    if (totalPixels > wipedPixels && bigDirtTexture) {
        // The picture never drops below 0.3 of its strength while pixels remain: with 90% wiped
        // and a pollution fraction of 0.5 it is drawn at 0.15.
        Render::PushAlpha(std::clamp(1.0f - wipedPixels / totalPixels, 0.3f, 1.0f) * pollutionFraction);
        bigDirtTexture->Draw(IPoint(0, 0));
        Render::PopAlpha();
    }
    const IPoint mouse = Core::inputSystem.GetMousePos();
    // Wiping comes before DrawBlots so that the cleared pixels are uploaded and seen in the same
    // frame.
    WipeAlongPath(IPoint(std::clamp(mouse.x, 0, kDirtScreenWidth), std::clamp(mouse.y, 0, kDirtScreenHeight)));
    DrawBlots();
    Render::PopAlpha();
    // Drawn after the fade's alpha is popped, so the celebration does not fade with the dirt.
    effects.Draw();
}

// Wipes every 30 pixels from the last wiped point towards the cursor, then
// at the cursor; a "SpongeClean" effect marks every 60 pixels travelled.
void SpongePanel::WipeAlongPath(const IPoint& to)
{
    // The clamped cursor is never negative, so (-1, -1) can only mean that no point has been
    // recorded yet.
    if (lastWipePoint.x == -1 && lastWipePoint.y == -1)
        lastWipePoint = to;
    const FPoint path = FPoint(to) - FPoint(lastWipePoint);
    const float dist = path.Length();
    if (dist > kWipeStep) {
        int step = 1;
        // A path of 100 pixels wipes at 30, 60 and 90, and the call at the end wipes at 100.
        // Without these steps a fast drag would leave gaps.
        do {
            WipeAt(lastWipePoint + NearestPoint(path * (kWipeStep * float(step) / dist)));
            ++step;
        } while (kWipeStep * float(step) < dist);
    }
    if (active) {
        // Distance carries over between frames: 50 left from before plus 40 now makes one effect
        // and leaves 30.
        travel += dist;
        for (; travel > kCleanEffectStep && dist > 0.0f; travel -= kCleanEffectStep)
            if (ParticleEffect* clean = effects.AddEffect("SpongeClean")) {
                clean->SetPos(FPoint(lastWipePoint + NearestPoint(path * (travel / dist))));
                clean->Reset();
            }
    }
    // Moves on even without the sponge in the hand, so taking it up does not wipe a streak from an
    // old cursor position.
    lastWipePoint = to;
    WipeAt(to);
}

void SpongePanel::DrawBlots()
{
    for (PollutionBlot& blot : blots) {
        // An untouched blot still matches its texture and needs no upload.
        if (blot.remainingPixels < blot.opaquePixels)
            blot.UploadPixels();
        if (!blot.texture)
            continue;
        Render::PushAlpha(std::clamp(blot.fade, 0.0f, 1.0f));
        blot.texture->DrawF(blot.position);
        Render::PopAlpha();
    }
}

void SpongePanel::ClearBlots()
{
    for (PollutionBlot& blot : blots)
        if (blot.texture && Render::device)
            blot.texture->Release();
    blots.clear();
}

// At most one star a frame, at the cursor.
void SpongePanel::PayStar()
{
    if (opaquePixelsWeight <= 0.0f || starPixels < opaquePixelsWeight)
        return;
    // Subtracting instead of clearing keeps the rest: 1200 pixels at a weight of 500 pay in two
    // frames and leave 200.
    starPixels -= opaquePixelsWeight;
    Message star("AddStar", kStarExperience);
    star.getVariables().setFPoint("Position", FPoint(Core::inputSystem.GetMousePos()));
    SendToTankScreen(star);
}

void SpongePanel::FadeBlots(float dt)
{
    for (PollutionBlot& blot : blots)
        if (blot.fade <= 1.0f)
            blot.fade -= dt;
    const auto gone = [](const PollutionBlot& blot) { return blot.fade <= 0.0f || blot.remainingPixels <= 0.0f; };
    // The textures are released before remove_if, which moves the blots kept over those removed.
    for (PollutionBlot& blot : blots)
        if (gone(blot) && blot.texture && Render::device)
            blot.texture->Release();
    blots.erase(std::remove_if(blots.begin(), blots.end(), gone), blots.end());
}

// The tank's pollution follows the pixels left; once the last blot is gone
// the dirt fades out with the celebration, and the sponge is put down.
void SpongePanel::FollowWipedPixels(float dt)
{
    // This branch serves while blots remain, after the fade-out is over, and when no blots were
    // placed, so a clean tank gets no celebration.
    if (!blots.empty() || cleanFade > 1.0f || totalPixels <= 0.0f) {
        if (wipedPixels > wipedAtLastWrite && totalPixels > 0.0f) {
            // With 4000 pixels in all, 1000 wiped and a pollution of 80 at the start, 3000 * 80 /
            // 4000 = 60 is left.
            const float left = (totalPixels - wipedPixels) * initialPollution / totalPixels;
            SetPollution(std::clamp(left, 0.0f, gameInfo.getGlobalFloat("maxPollution", 0.0f)));
            celebrating = false;
            // The effects container can end the effect by itself, so the pointer is used only
            // while it is alive and then dropped.
            if (celebrationEffect && effects.IsAlive(celebrationEffect))
                celebrationEffect->Finish();
            celebrationEffect = nullptr;
        }
        wipedAtLastWrite = wipedPixels;
        return;
    }
    // With no time set the fade is complete in one step; the celebration starts in that frame and
    // the sponge is put down in the next.
    cleanFade += timeOfDisappearance > 0.0f ? dt / timeOfDisappearance : 1.0f;
    SetPollution(0.0f);
    if (!celebrating)
        StartCelebration();
    else if (cleanFade >= 1.0f)
        PutSpongeDown();
}

void SpongePanel::PutSpongeDown()
{
    active = false;
    SendToTankScreen("ActivateCursorMode");
}

// "AllCleanedUp" flies from the cursor along a spiral of ten keys around
// the screen's centre, from 350 pixels in to 35.
void SpongePanel::StartCelebration()
{
    MM::manager.PlaySample("TankClean", false);
    celebrating = true;
    celebrationEffect = effects.AddEffect("AllCleanedUp");
    celebrationPath.Clear();
    const FPoint centre(float(DirtScreenWidth() / 2), float(DirtScreenHeight() / 2));
    const FPoint mouse(Core::inputSystem.GetMousePos());
    celebrationPath.addKey(mouse);
    const FPoint toCentre = centre - mouse;
    // Angle 0 points from the cursor through the centre, so the first key lies beyond the centre.
    // With the cursor at (212, 384) and the centre at (512, 384) it is at (862, 384).
    const float start = toCentre.Length() != 0.0f ? std::atan2(toCentre.y, toCentre.x) : 0.0f;
    for (int i = 0; i < kCelebrationKeys; ++i) {
        const float angle = float(i) * kCelebrationTurn + start;
        const float radius = (1.0f - float(i) / float(kCelebrationKeys)) * kCelebrationRadius;
        celebrationPath.addKey(centre + FPoint(radius * std::cos(angle), radius * std::sin(angle)));
    }
    // Needs all the keys, and has to come before UpdateCelebration reads positions from the path.
    celebrationPath.CalculateGradient(false);
    if (celebrationEffect) {
        celebrationEffect->SetPos(mouse);
        celebrationEffect->Reset();
    }
    if (ParticleEffect* text = effects.AddEffect("AllCleanedUpText")) {
        text->SetPos(centre);
        text->Reset();
    }
    celebrationProgress = 0.0f;
    CallLuaFunctionWithFPoint("FishAllCleanedUp", mouse);
}

void SpongePanel::UpdateCelebration(float dt)
{
    if (!celebrating)
        return;
    celebrationProgress = std::min(celebrationProgress + kCelebrationSpeed * dt, 1.0f);
    if (!celebrationEffect || !effects.IsAlive(celebrationEffect)) {
        celebrationEffect = nullptr;
        return;
    }
    // Only the effect ends here; celebrating stays true, so FollowWipedPixels goes on to put the
    // sponge down instead of starting the celebration again.
    if (celebrationProgress >= 1.0f) {
        celebrationEffect->Finish();
        celebrationEffect = nullptr;
    } else {
        celebrationEffect->SetPos(celebrationPath.getGlobalFrame(celebrationProgress));
    }
}
