#pragma once

#include "core/math/FPoint.h"

#include <functional>
#include <memory>
#include <string>

class BeautyMover;
class TankBackground;
struct PendingPurchase;
namespace Render {
class Texture;
}

// The flights of bought things from the store into the tank, kept in the
// game state's transfer slots (PendingPurchase): a plant or decoration
// glides from its tile to the mouse cursor, a background or a tank grows
// from its tile into the whole tank. The purchase starts a flight and then
// sends its message to the tank screen ("AddStoreShift",
// "AddStoreShiftForBackground", "AddStoreShiftForTank"), which the store
// answers by moving the flight's start from panel to screen space (Shift…);
// the store advances and draws the flights while it is open; the tank takes
// them on "StoreBuyButtonPressed".
//
// Start points are relative to the store panel's position.
class PurchaseFlights {
public:
    // The glide of a decoration and the growth of a background and a tank, seconds.
    static constexpr float kDecorationSeconds = 0.3f;
    static constexpr float kBackgroundSeconds = 0.75f;
    static constexpr float kTankSeconds = 0.8f;
    // The scales at which a background's and a tank's store picture cover the tank.
    static constexpr float kBackgroundEndScale = 64.0f / 19.0f;
    static constexpr float kTankEndScale = 64.0f / 13.0f;

    explicit PurchaseFlights(PendingPurchase& slots) : slots(slots) {}

    // A decoration drawn at the given scale leaves the given point.
    void StartDecoration(const std::shared_ptr<BeautyMover>& decoration, float scale, const FPoint& from);
    // A background (tank) leaves the given point for the middle of the
    // screen, showing the store's picture of it while it grows.
    void StartBackground(const std::shared_ptr<TankBackground>& background, const FPoint& from,
                         Render::Texture* storePicture);
    void StartTank(const std::shared_ptr<TankBackground>& tank, const FPoint& from, Render::Texture* storePicture,
                   int tankNumber);

    // The answers to the three start messages: the flight's start moves by
    // the panel position and its glide begins. Nothing without the flight.
    void ShiftDecoration(const FPoint& panelPosition, const FPoint& mouse);
    void ShiftBackground(const FPoint& panelPosition);
    void ShiftTank(const FPoint& panelPosition);

    // The frame step: the decoration follows the mouse, the background and
    // the tank grow; a background's arriving scene is drawn into its render
    // target, the tank's content and pollution by the tank screen, which
    // tellTankScreen asks ("DrawTankContent", "DrawPollution").
    void Advance(float dt, const FPoint& mouse, const std::function<void(const std::string&)>& tellTankScreen);
    void Draw() const;

    bool DecorationFlies() const;
    bool BackgroundFlies() const;
    bool TankFlies() const;
    // How many flights are under way (decoration, background, tank).
    int ActiveCount() const { return int(DecorationFlies()) + int(BackgroundFlies()) + int(TankFlies()); }

private:
    void AdvanceDecoration(float dt, const FPoint& mouse);
    void DrawDecoration() const;

    PendingPurchase& slots;
};
