#pragma once

#include "core/math/Color.h"
#include "core/math/FPoint.h"
#include "core/math/FRect.h"
#include "core/math/IRect.h"
#include "sprites/VisualObject.h"

#include <memory>
#include <string>
#include <vector>

class Distortion;
namespace Render {
class Texture;
}

// A node of the 2D display list: a named object with a position, an angle
// (radians, kept in [0, 2pi)), a scale, an alpha, a tint colour, a blending
// switch and the children it owns, drawn after (over) it and inside its
// transform. It shows no picture itself; Sprite2D and Sprite2D_Eff do.
//
// Each node pushes its transform on the device's matrix stack while it and
// its children draw. A child whose inheritRotation or inheritScale is clear
// cancels its parent's transform and places itself at its world origin with
// its own angle (or the world angle) and its own scale (or the world scale).
// The world origin is the sum of the positions (less the sprites' pivots) up
// the chain; the ancestors' rotation and scale do not enter it.
class DisplayObject2D : public VisualObject {
public:
    enum Kind { kDisplayObject = 0, kSprite = 1, kSpriteWithEffects = 2 };

    DisplayObject2D(const std::string& name, const std::string& textureName, const FPoint& position);
    // Children that other holders keep alive lose their link to this node.
    ~DisplayObject2D() override;
    DisplayObject2D(const DisplayObject2D&) = delete;
    DisplayObject2D& operator=(const DisplayObject2D&) = delete;

    void Draw() override;
    void Update(float dt) override;
    // True at the first child that takes the press; later children are not asked.
    bool MouseDown(const IPoint& point) override;
    void MouseMove(const IPoint& point) override;
    // True at the first child that contains the screen point.
    bool ContainsPoint(const IPoint& point) override;

    virtual FPoint GetOrigin() const;
    virtual FPoint GetWorldOrigin() const;
    virtual FPoint GetDrawOrigin() const;
    // Sprites keep the grid their picture is drawn through; a plain node drops it.
    virtual void SetDistortion(std::shared_ptr<Distortion> grid);
    // RefreshSelf, then Refresh of every child.
    virtual void Refresh();
    virtual IRect GetLocalRect() const;
    // The own rectangle widened by every child's rectangle and bounds, each
    // in the child's own coordinates (no child transform applied).
    virtual FRect GetBounds() const;
    virtual void RefreshSelf();
    virtual void DrawDebug();
    // The first child's texture; null without children.
    virtual Render::Texture* GetTexture();
    virtual std::shared_ptr<Distortion> GetDistortion() const;
    virtual void DrawSprite();
    // At a point in the node's own space: true at the first opaque child.
    virtual bool IsOpaqueAt(const IPoint& point);
    // Links the child to this node, appends it and refreshes the whole
    // subtree. The child is not taken from an earlier parent.
    virtual void AddChild(std::shared_ptr<DisplayObject2D> child);

    // Radians, brought into [0, 2pi).
    void SetAngle(float radians);
    void SetAngleDegrees(int degrees);
    // The own angle plus the ancestors' (not wrapped).
    float GetWorldAngle() const;
    float GetWorldScaleX() const;
    float GetWorldScaleY() const;
    // The first non-zero angle down the chain of first children, this node
    // first; 0 when the chain ends before one.
    float GetFirstChildAngle() const;

    void BeginTransform();
    void EndTransform();
    // Cancels the transforms of the ancestors (nothing without a parent).
    void UndoParentTransform();
    void DrawChildren();
    void UpdateChildren(float dt);

    int kind = kDisplayObject;
    std::string name;
    bool noImage = false;
    std::vector<std::shared_ptr<DisplayObject2D>> children;
    DisplayObject2D* parent = nullptr;  // not owned
    bool hasParent = false;
    FPoint position;
    std::string textureName;
    float angle = 0.0f;
    float scaleX = 1.0f, scaleY = 1.0f;
    float alpha = 1.0f;
    bool inheritRotation = true;
    bool inheritScale = true;
    int normalBlend = 1;  // 0: additive blending while the node draws
    Color color;
    std::string upgrade;  // kept for the holders
};
