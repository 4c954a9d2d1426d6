// What the special level kinds add to play: the gold-rush counter, the
// diver's sets of three with their bubbles and pause, the silhouette strip,
// the darkness and torch of a dark level; and the fish flocks' layers.
#include "hiddenobject/ISpyField.h"

#include "core/Log.h"
#include "core/math/MathFunctions.h"
#include "core/math/Random.h"
#include "core/math/Vector3.h"
#include "core/messages/Message.h"
#include "gui/InputSystemImpl.h"
#include "hiddenobject/FishFlock.h"
#include "hiddenobject/ISpyDefinitions.h"
#include "hiddenobject/ISpyDiverBubbles.h"
#include "hiddenobject/ISpyGoldRush.h"
#include "hiddenobject/ISpyItem.h"
#include "hiddenobject/ISpyItemSil.h"
#include "hiddenobject/ISpyItemString.h"
#include "hiddenobject/ISpyStringStripe.h"
#include "hiddenobject/ISpyTutorialRequests.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "sprites/DisplayObject2D.h"

#include <cmath>

// Adds the rules of the special level kinds to the common play. MakeKindEntries builds a kind's
// state when the level is set up, UpdateLevelKind advances it, and the Draw methods show it. The
// state is mostly static and so shared by all fields. For a Diver level FindItem starts the pause
// and UpdateDiverPause ends it with ListNextDiverItems. A found silhouette is set colouring by
// DrawSilhouettes and erased by UpdateSilhouettes once it is Gone. Fish flocks run apart from the
// level kinds.
std::shared_ptr<ISpyGoldRush> ISpyField::goldRush;
std::shared_ptr<ISpyDiverBubbles> ISpyField::diverBubbles;
bool ISpyField::diverPauseRunning = false;
float ISpyField::diverPauseTimer = 2.5f;
std::map<std::string, std::shared_ptr<ISpyItemSil>> ISpyField::silhouettes;

namespace {

constexpr int kDarkLevelHelperNumber = 11;
constexpr float kDiverPause = 2.5f;  // seconds after a find before the next set
constexpr int kDiverSetSize = 3;
constexpr int kDiverBubbleCount = 10;
const FPoint kDiverBubblesCentre(556.0f, 30.0f);
const FPoint kGoldRushPlace(380.0f, 45.0f);
constexpr int kSilhouettesShownAtOnce = 9;
constexpr float kSilhouetteFirstX = 230.0f, kSilhouetteStep = 80.0f, kSilhouetteY = 45.0f;
constexpr float kSilhouetteParkedX = 870.0f;  // where the tenth and later wait
// The dark level: its tint, the torch's square and the beam's source.
const Color kDarkTint = Color::FromRGBA(0, 23, 21, 240);
constexpr int kTorchHalf = 192;
constexpr float kBeamSourceX = 512.0f, kBeamSourceY = 100.0f, kBeamReach = 628.0f;

// An untextured rectangle in the current colour (the caller turns texturing off).
void DarkRect(int x, int y, int width, int height)
{
    Render::DrawRectXYWH(x, y, width, height, 0.0f, 1.0f, 0.0f, 1.0f);
}

}  // namespace

// Needs items, diverItems and itemsToFind filled in beforehand, as each kind builds its entries
// from them.
void ISpyField::MakeKindEntries()
{
    if (levelKind == ISpyLevelKind::Silhouette) {
        float x = kSilhouetteFirstX;
        int k = 0;
        for (const auto& item : items) {
            if (item->hasGroup)
                continue;
            // An item without a picture is logged but still gets an entry, with a null texture.
            Render::Texture* texture = item->display ? item->display->GetTexture() : nullptr;
            if (!texture)
                Core::LogError((level ? level->path : std::string()) + ": the item \"" + item->id +
                               "\" has no picture for its silhouette");
            // Entries are keyed by display name, and emplace keeps one that already exists; the
            // lines below then merely move it to the new place.
            auto inserted = silhouettes.emplace(item->displayName, std::make_shared<ISpyItemSil>(texture));
            ISpyItemSil& silhouette = *inserted.first->second;
            // The first nine stand at 230, 310 and so on up to 870. Later ones wait at 870 too,
            // which is the ninth place.
            silhouette.current = FPoint(k <= 8 ? x : kSilhouetteParkedX, kSilhouetteY);
            silhouette.targetX = kSilhouetteParkedX;
            if (k <= 8)
                x += kSilhouetteStep;
            ++k;
        }
    } else if (levelKind == ISpyLevelKind::Diver) {
        // The bubbles must exist before ListNextDiverItems runs, because it advances them for the
        // first set as well.
        diverBubbles = std::make_shared<ISpyDiverBubbles>(kDiverBubbleCount, kDiverBubblesCentre);
        diverPauseRunning = false;
        diverPauseTimer = kDiverPause;
        ListNextDiverItems();
    } else if (levelKind == ISpyLevelKind::GoldRush) {
        goldRush = std::make_shared<ISpyGoldRush>(kGoldRushPlace, itemsToFind);
    }
}

void ISpyField::ListNextDiverItems()
{
    SendToISpyWidget(Message("ResetTimer"));
    if (diverBubbles)
        diverBubbles->Advance();
    listItems.clear();
    itemStrings.clear();
    itemStripes.clear();
    // The random search below repeats until it meets an ungrouped item, so it would not end if
    // there were none. This test guards the first pick and the none_of test guards the later ones.
    const bool anyUngrouped =
        std::any_of(diverItems.begin(), diverItems.end(), [](const auto& item) { return !item->hasGroup; });
    for (int n = 0; n < kDiverSetSize && anyUngrouped && !diverItems.empty(); ++n) {
        std::size_t index = 0;
        do
            index = std::size_t(Core::RandUnit() * float(diverItems.size()));
        while (diverItems[index]->hasGroup);
        const std::shared_ptr<ISpyItem> item = diverItems[index];
        listItems.push_back(item);
        itemStrings[item->displayName] = std::make_shared<ISpyItemString>(item->displayName);
        auto stripe = std::make_shared<ISpyStringStripe>(4.5f, 1.5f, 20.0f, 1);
        stripe->SetText(item->displayName);
        itemStripes[item->displayName] = stripe;
        // A picked item leaves diverItems, so it cannot appear in a later set.
        diverItems.erase(diverItems.begin() + std::ptrdiff_t(index));
        if (std::none_of(diverItems.begin(), diverItems.end(), [](const auto& left) { return !left->hasGroup; }))
            break;  // only grouped items are left: the set ends here
    }
    // Grouped items stay in diverItems and are listed again with every set, without a string or
    // stripe. Those already found are harmless there, since a click needs the state ToFind.
    for (const auto& item : diverItems)
        if (item->hasGroup)
            listItems.push_back(item);
    levelFinished = 0;
}

bool ISpyField::IsDiverPaused(const ISpyItem& item) const
{
    // Grouped items belong to no set, so they can still be found during the pause.
    return levelKind == ISpyLevelKind::Diver && diverPauseRunning && !item.hasGroup;
}

void ISpyField::UpdateLevelKind(float dt)
{
    if (levelKind == ISpyLevelKind::GoldRush && goldRush)
        goldRush->Update(dt);
    else if (levelKind == ISpyLevelKind::Silhouette)
        UpdateSilhouettes(dt);
    else if (levelKind == ISpyLevelKind::Diver)
        UpdateDiverPause(dt);
}

void ISpyField::UpdateSilhouettes(float dt)
{
    // Counts the ungrouped items looked at, erased ones included. If one of the nine goes, the
    // item that moves up from tenth place gets its first update on the next call.
    int treated = 0;
    for (std::size_t i = 0; i < items.size() && treated < kSilhouettesShownAtOnce;) {
        const std::shared_ptr<ISpyItem> item = items[i];
        if (item->hasGroup) {
            ++i;
            continue;
        }
        ++treated;
        auto silhouette = silhouettes.find(item->displayName);
        if (silhouette == silhouettes.end()) {
            ++i;
            continue;
        }
        silhouette->second->Update(dt);
        if (silhouette->second->state != ISpyItemSil::Gone) {
            ++i;
            continue;
        }
        // Silhouette and item go together. The index stays where it is because the next item has
        // slid into this place.
        silhouettes.erase(silhouette);
        items.erase(items.begin() + std::ptrdiff_t(i));
    }
}

void ISpyField::UpdateDiverPause(float dt)
{
    // The timer stands at its full 2.5 until a find sets diverPauseRunning. With steps of 0.5 the
    // fifth brings it to zero, and the sixth lists the next set and restores it.
    if (diverPauseTimer > 0.0f) {
        if (diverPauseRunning)
            diverPauseTimer -= dt;
    } else {
        diverPauseRunning = false;
        diverPauseTimer = kDiverPause;
        ListNextDiverItems();
    }
    if (diverBubbles)
        diverBubbles->Update(dt);
}

void ISpyField::DrawGoldRush()
{
    if (levelKind == ISpyLevelKind::GoldRush && goldRush)
        goldRush->Draw();
}

void ISpyField::DrawDiverBubbles()
{
    if (levelKind == ISpyLevelKind::Diver && diverBubbles)
        diverBubbles->Draw();
}

void ISpyField::DrawSilhouettes()
{
    const int count = int(silhouettes.size());
    // Fewer than nine move right by half a step for each one missing.
    float x = kSilhouetteFirstX;
    // Keeps the strip centred on x = 550. With seven left it starts at 230 + 0.5 * 80 * 2 = 310
    // and ends at 790.
    if (count < kSilhouettesShownAtOnce)
        x += 0.5f * kSilhouetteStep * float(kSilhouettesShownAtOnce - count);
    int shown = 0;
    for (const auto& item : std::vector<std::shared_ptr<ISpyItem>>(items)) {
        if (item->hasGroup)
            continue;
        auto silhouette = silhouettes.find(item->displayName);
        if (silhouette == silhouettes.end())
            continue;
        // Drawing also moves the state on: a silhouette starts to colour in when its item has
        // reached Leaving or Gone, and it has to be among those drawn here.
        const bool found = item->state == ISpyItem::Leaving || item->state == ISpyItem::Gone;
        if (found && silhouette->second->state == ISpyItemSil::Shown)
            silhouette->second->state = ISpyItemSil::ColouringIn;
        silhouette->second->Draw(x);
        x += kSilhouetteStep;
        if (++shown == kSilhouettesShownAtOnce)
            break;
    }
}

void ISpyField::RefreshDarkHelper()
{
    // The answer is kept in a field that DrawDarkness reads, so this must be called again after
    // helper 11 is switched off, or the torch stays away.
    darkHelperDone = IsTutorialHelperSwitchedOff(kDarkLevelHelperNumber);
}

void ISpyField::DrawDarkness()
{
    if (levelKind != ISpyLevelKind::Dark)
        return;
    Render::RenderDeviceInterface& device = *Render::device;
    // Until the helper is done the whole screen is tinted and there is no torch.
    if (!darkHelperDone) {
        device.SetTexturing(false);
        Render::PushColor(kDarkTint);
        DarkRect(0, 0, kISpyScreenWidth, kISpyScreenHeight);
        Render::PopColor();
        device.SetTexturing(true);
        return;
    }
    const IPoint mouse = Core::inputSystem.GetMousePos();
    const int x0 = mouse.x - kTorchHalf, y0 = mouse.y - kTorchHalf;
    const int x1 = mouse.x + kTorchHalf, y1 = mouse.y + kTorchHalf;
    const int side = 2 * kTorchHalf;
    if (lightSpotTexture) {
        device.PushMatrix();
        device.Translate(math::Vector3(float(x0), float(y0), 0.0f));
        // The torch's square is 384 wide, which a picture of 128 fills exactly at this scale.
        device.Scale(3.0f, 3.0f, 1.0f);
        Render::PushAlpha(0.94f);
        lightSpotTexture->Draw(IPoint(0, 0));
        Render::PopAlpha();
        device.PopMatrix();
    }
    // The eight rectangles round the torch's square, drawn as they are even
    // where they reach past the screen.
    device.SetTexturing(false);
    Render::PushColor(kDarkTint);
    // The tint is translucent, so the rectangles must meet without overlapping, or the shared part
    // would be darker. Near an edge a size turns negative: with the mouse at x = 100, x0 is -92
    // and the left column covers -92 to 0, off the screen.
    DarkRect(0, 0, x0, y0);
    DarkRect(x0, 0, side, y0);
    DarkRect(x1, 0, kISpyScreenWidth, y0);
    DarkRect(x1, y0, kISpyScreenWidth - x1, side);
    DarkRect(x1, y1, kISpyScreenWidth, kISpyScreenHeight);
    DarkRect(x0, y1, side, kISpyScreenHeight - y1);
    DarkRect(0, y1, x0, kISpyScreenHeight);
    DarkRect(0, y0, x0, side);
    Render::PopColor();
    device.SetTexturing(true);
    if (!volumeLightTexture)
        return;
    const float dx = float(mouse.x) - kBeamSourceX, dy = float(mouse.y) - kBeamSourceY;
    const float distance = std::sqrt(dx * dx + dy * dy);
    // The added 270 degrees fit the picture's own direction: with the mouse straight below the
    // source atan2 gives 90, and the sum of 360 leaves the picture upright.
    const float angle = std::atan2(dy, dx) + 1.5f * math::kPi;
    device.PushMatrix();
    device.Translate(math::Vector3(float(mouse.x), float(mouse.y), 0.0f));
    device.Rotate(math::Vector3(0.0f, 0.0f, 1.0f), angle * 57.29578f);
    // The beam is shortened by distance. With the mouse at (512, 414) the distance is 314, so the
    // length is halved and the alpha below is 0.4. Within about 63 pixels of the source the alpha
    // is zero.
    device.Scale(1.0f, math::Clamp(0.0f, 1.0f, distance / kBeamReach), 1.0f);
    // Together with the scale of 2.5 this puts the picture's point (64, 240) on the mouse, and the
    // turn and the shortening work round that point.
    device.Translate(math::Vector3(-160.0f, -600.0f, 0.0f));
    device.Scale(2.5f, 2.5f, 1.0f);
    device.SetBlendMode(2);
    Render::PushAlpha(math::Clamp(0.0f, 1.0f, distance / kBeamReach - 0.1f));
    volumeLightTexture->Draw(IPoint(0, 0));
    Render::PopAlpha();
    // Mode 0 is set outright rather than the earlier mode being restored, so later drawing starts
    // from mode 0.
    device.SetBlendMode(0);
    device.PopMatrix();
}

void ISpyField::UpdateFishFlocks(float dt)
{
    for (FishFlockRecord& record : fishFlocks) {
        if (!record.flock)
            continue;
        record.flock->Update(dt);
        // The flock starts again once its finished time has passed the wait drawn at its previous
        // start.
        if (!(record.flock->finishedTime > record.waitTime))
            continue;
        record.flock->finishedTime = 0.0f;
        // With limits of 5 and 15 and a random number of 0.5 the next wait is 10.
        record.waitTime = record.invisibleLow + Core::RandUnit() * (record.invisibleHigh - record.invisibleLow);
        const std::size_t track = std::size_t(Core::RandUnit() * float(record.tracks.size()));
        // The min covers a random number of exactly 1: with four tracks the index would be 4 and
        // becomes 3. A record with a flock needs at least one track, since size() - 1 wraps round
        // on an empty list.
        record.flock->Start(record.tracks[std::min(track, record.tracks.size() - 1)]);
    }
}

void ISpyField::DrawFishLayer(int layer)
{
    for (const FishFlockRecord& record : fishFlocks) {
        if (!record.flock)
            continue;
        // A record without a texture draws its flock with whatever texture is bound at that
        // moment.
        if (record.texture)
            record.texture->Bind(0, 0);
        record.flock->Draw(layer);
    }
}
