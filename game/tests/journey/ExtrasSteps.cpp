/*
 * Scripts a tour of the extras screen for a journey and offers two helpers for judging the frames
 * it kept. Each step pairs a condition that must hold with a click, a key press or a kept picture,
 * so the order matters: a step waits for the screen that the steps before it lead to. The tour
 * starts and ends in the main menu.
 */
#include "ExtrasSteps.h"

#include "Journey.h"

#include "extras/ConceptArtWidget.h"
#include "fixtures/PopupRun.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

// The extras screen's bubbles: each button's place is its bubble's centre
// (ExtrasLayer.xml).
const IPoint kConceptArtBubble(154, 394);
const IPoint kCreditsBubble(394, 464);
const IPoint kFishAtlasBubble(634, 394);
const IPoint kMoreGamesBubble(874, 464);

bool ExtrasSettled()
{
    return Settled("ExtrasLayer");
}

// Finds where to click by probing the button's own hit test, so the point follows the button if
// its place changes. It gives false while the layer or its widget is not there yet.
std::function<bool(IPoint&)> ConceptArtClose()
{
    return [](IPoint& point) {
        if (!Core::guiManager.isLayerLoaded("ConceptArtLayer"))
            return false;
        auto* art = dynamic_cast<ConceptArtWidget*>(
            Core::guiManager.getLayer("ConceptArtLayer")->getWidget("ConceptArtWidget"));
        if (!art)
            return false;
        const ConceptArtWidget::Button& close = art->GetCloseButton();
        const IPoint origin = art->position;
        // The hit test expects points relative to the widget, so its position is taken off each
        // screen point first. A negative x means that no point hit.
        point = MiddleOfHits([&close, origin](const IPoint& p) { return close.HitTest(p - origin); });
        return point.x >= 0;
    };
}

}  // namespace

void VisitTheExtras(Journey& journey, const std::string& mode)
{
    journey.ClickOn("the main menu's Extras", MainMenuReady, WidgetOf("MainMenu", "Extras"));
    journey.Keep(mode + "Extras.png", ExtrasSettled);
    journey.ClickOn("the concept-art bubble", ExtrasSettled, At(kConceptArtBubble));
    journey.ClickOn("the concept art's close button", [] { return Settled("ConceptArtLayer"); }, ConceptArtClose());
    journey.ClickOn("the credits bubble", ExtrasSettled, At(kCreditsBubble));
    journey.Wait("the credits roll", 60);
    journey.Keep(mode + "Credits.png", [] { return Settled("CreditsLayer"); });
    journey.ClickOn("a click closes the credits", [] { return Settled("CreditsLayer"); }, At(IPoint(512, 384)));
    journey.ClickOn("the fish-atlas bubble", ExtrasSettled, At(kFishAtlasBubble));
    journey.ClickOn("the fish atlas's Back button", [] { return Settled("FishAtlasLayer"); },
                    WidgetOf("FishAtlasLayer", "BackButton"));
    journey.ClickOn("the more-games bubble", ExtrasSettled, At(kMoreGamesBubble));
    journey.Then("Escape leaves the more games", [] { return Settled("MoreGamesLayer"); }, PressEscape);
    journey.Then("Escape leaves the extras", ExtrasSettled, PressEscape);
    journey.Then("back in the main menu", MainMenuReady);
}

// Gives the share, 0 to 1, of pixels in the second picture that look like the first seen through
// the veil. A channel of 200 is expected as 200 * 205 / 255 = 160, so 152 to 168 passes.
double ShareSeenThroughTheVeil(const std::vector<std::uint32_t>& under, const std::vector<std::uint32_t>& over)
{
    constexpr int kVeilKeeps = 255 - 50;  // of 255, what the veil leaves of a colour
    constexpr int kTolerance = 8;
    // Pictures of unequal size are compared over the shorter length, and an empty one gives 0
    // rather than a division by zero.
    const std::size_t size = std::min(under.size(), over.size());
    if (size == 0)
        return 0.0;
    std::size_t seen = 0;
    for (std::size_t i = 0; i < size; ++i) {
        bool alike = true;
        // Compares the three low bytes and ignores the top one; a single channel out of tolerance
        // rules the pixel out.
        for (int shift = 0; shift < 24; shift += 8) {
            const int veiled = int((under[i] >> shift) & 0xFF) * kVeilKeeps / 255;
            alike = alike && std::abs(int((over[i] >> shift) & 0xFF) - veiled) <= kTolerance;
        }
        seen += alike ? 1 : 0;
    }
    return double(seen) / double(size);
}

// An unknown name gives an empty picture, which the comparison above turns into a share of 0.
std::vector<std::uint32_t> KeptPicture(const Journey& journey, const std::string& name)
{
    for (const auto& [kept, picture] : journey.pictures)
        if (kept == name)
            return picture;
    return {};
}
