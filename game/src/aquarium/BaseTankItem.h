#pragma once

#include "sprites/VisualObject.h"

#include "core/math/Color.h"
#include "core/math/FPoint.h"
#include "core/math/Matrix4.h"
#include "core/math/Vector3.h"

#include <cstdint>
#include <string>

namespace Render {
class ShaderProgram;
}

// The base of everything that lives in the tank: fish, food, bubbles,
// decorations, coins, shells and stars. It knows the item's type and id,
// gives each item a 24-bit pick id for colour picking, and runs the fog pass
// an item wraps around the drawing of its 3D model.
//
// Picking: once a frame the tank lets every item draw its silhouette in its
// pick colour (DrawForPicking) into the pick target cleared to white, reads
// back the colour under the mouse and hands it to SetPickedId. IsPicked
// then answers for each item; white (0xFFFFFF) means none, and no item ever
// takes that id.
class BaseTankItem : public VisualObject {
public:
    static constexpr std::uint32_t kNoPickedId = 0xFFFFFF;

    // type: "fish", "foodPiece", "bubble", "plant", "beauty", "tankCoin",
    // "tankShell" or "xpStar"; id: the name it was created with;
    // backgroundName: the tank's current background (empty: default fog).
    BaseTankItem(const std::string& type, const std::string& id, const std::string& backgroundName);

    void AcceptMessage(const Message& message) override = 0;
    bool MouseDown(const IPoint& point) override = 0;
    void MouseUp(const IPoint& point) override = 0;
    void MouseMove(const IPoint& point) override = 0;
    void MouseWheel(int steps) override = 0;
    bool ContainsPoint(const IPoint& point) override = 0;
    int GetCursorState(const IPoint& point) override = 0;
    bool IsFinished() override = 0;

    // Second drawing pass, after every item has drawn; third pass after that.
    virtual void DrawOverlay() {}
    virtual void DrawTopOverlay() {}
    // Ageing (seconds).
    virtual void Grow(float /*dt*/) {}
    // Idle animations of decorations; false when none ran.
    virtual bool UpdateIdleAnimation(float /*dt*/) { return false; }
    virtual bool RunAnimation() { return false; }
    virtual bool CanRunAnimation() { return false; }
    // Tank-space position (y the height above the floor).
    virtual math::Vector3 GetPosition() { return math::Vector3(); }
    // The item's type.
    virtual std::string GetName() { return type; }
    // Writes the item into the tank's saved record.
    virtual void SaveToTankInfo() {}
    // The fog pass, called right before the item draws its model: the
    // background's fog, lighter the higher position lies above the floor,
    // and with a fog shader that shader bound with its constants. Items of
    // kind "fish" set "mModelViewProj" and "mModel" themselves. model is the
    // item's model matrix; the pass does not read it. EndFogDraw undoes it.
    virtual void DrawInTank(const std::string& kind, const math::Vector3& position, const math::Matrix4& model);
    // Draws the item's silhouette in its pick colour.
    virtual void DrawForPicking(const IPoint& /*mouse*/) {}
    // Whether the screen point lies inside the border of the item's picture
    // (decorations; the floor grid keeps drops from landing behind them).
    virtual bool IsInsideBorder(const IPoint& /*point*/) { return false; }
    // The size the item is drawn at on screen (decorations).
    virtual FPoint GetDrawnSize() { return FPoint(0.0f, 0.0f); }

    void EndFogDraw();
    // Takes the fog colour and placement height of the named background;
    // an empty name changes nothing.
    void SetFogFromBackground(const std::string& backgroundName);
    // The pick shader "FishPick", looked up on first need; false without
    // GPU skinning or when the resources lack it.
    bool LoadPickShader();

    const std::string& GetType() const { return type; }
    std::string GetId() const { return id; }
    std::uint32_t GetPickId() const { return pickId; }
    // The opaque colour whose red, green and blue bytes are the pick id's.
    Color GetPickColour() const { return Color::FromARGB(0xFF000000u | pickId); }
    const Color& GetFogColour() const { return fogColour; }
    int GetPlacementHeight() const { return placementHeight; }
    Render::ShaderProgram* GetFogShader() const { return fogShader; }
    Render::ShaderProgram* GetPickShader() const { return pickShader; }

    // True when the last picking pass found this item under the mouse.
    bool IsPicked() const { return pickId == pickedId; }
    // The colour the tank read back under the mouse (0xFFFFFF: none).
    static void SetPickedId(std::uint32_t colour) { pickedId = colour & 0xFFFFFF; }
    static std::uint32_t GetPickedId() { return pickedId; }
    // The counter the next item takes its pick id from (tests start it over).
    static void SetPickCounter(std::uint32_t next) { pickCounter = next; }

private:
    std::string type;
    std::string id;
    std::uint32_t pickId = 0;
    Render::ShaderProgram* pickShader = nullptr;  // not owned
    Render::ShaderProgram* fogShader = nullptr;   // not owned
    Color fogColour = Color::FromRGB(100, 100, 100);
    int placementHeight = 700;

    static std::uint32_t pickCounter;
    static std::uint32_t pickedId;
};
