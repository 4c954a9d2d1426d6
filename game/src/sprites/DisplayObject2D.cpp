/*
 * Runs a tree of 2D nodes: drawing, updates, refreshes and mouse input enter at a node and pass
 * down its children in vector order. Draw brackets the children between BeginTransform and
 * EndTransform, which must be called as a pair because matrix, alpha and tint are pushed in one
 * and popped in the other. World origin, angle and scale are worked out on demand by walking up
 * the parent links, so a moved ancestor needs no recalculation below it. Children are held by
 * shared pointers, while the link back up is a plain pointer that AddChild sets and the destructor
 * clears.
 */
#include "sprites/DisplayObject2D.h"

#include "core/math/Vector3.h"
#include "render/Distortion.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "sprites/SpriteAngles.h"

#include <algorithm>

namespace {

// Nodes store radians, while the device's Rotate is given degrees.
constexpr float kDegreesPerRadian = 57.29578f;
const math::Vector3 kZAxis(0.0f, 0.0f, 1.0f);

// BeginTransform and EndTransform both skip the tint stack on this test, so a default Color has to
// remain the tint that changes nothing.
bool IsOpaqueWhite(const Color& colour)
{
    return colour.Equals(Color());
}

void WidenBy(FRect& bounds, const FRect& other)
{
    bounds.xStart = std::min(bounds.xStart, other.xStart);
    bounds.yStart = std::min(bounds.yStart, other.yStart);
    bounds.xEnd = std::max(bounds.xEnd, other.xEnd);
    bounds.yEnd = std::max(bounds.yEnd, other.yEnd);
}

}  // namespace

DisplayObject2D::DisplayObject2D(const std::string& name_, const std::string& textureName_, const FPoint& position_)
    : name(name_), position(position_), textureName(textureName_)
{
}

DisplayObject2D::~DisplayObject2D()
{
    for (const auto& child : children) {
        // A child since added to another node already points there, and the comparison leaves that
        // newer link alone.
        if (child && child->parent == this) {
            child->parent = nullptr;
            child->hasParent = false;
        }
    }
}

void DisplayObject2D::Draw()
{
    BeginTransform();
    DrawChildren();
    // Comes after the children but before the matrix is popped, so debug drawing lies over them
    // and uses the node's own coordinates.
    DrawDebug();
    EndTransform();
}

void DisplayObject2D::Update(float dt)
{
    UpdateChildren(dt);
}

bool DisplayObject2D::MouseDown(const IPoint& point)
{
    // Indexing and rereading the size at each step keeps the walk valid when a handler appends a
    // child and the vector reallocates; a range loop would be left with dead iterators.
    for (std::size_t i = 0; i < children.size(); ++i)
        if (children[i]->MouseDown(point))
            return true;
    return false;
}

void DisplayObject2D::MouseMove(const IPoint& point)
{
    for (std::size_t i = 0; i < children.size(); ++i)
        children[i]->MouseMove(point);
}

bool DisplayObject2D::ContainsPoint(const IPoint& point)
{
    for (const auto& child : children)
        if (child->ContainsPoint(point))
            return true;
    return false;
}

FPoint DisplayObject2D::GetOrigin() const
{
    return position;
}

FPoint DisplayObject2D::GetWorldOrigin() const
{
    return parent ? parent->GetWorldOrigin() + position : position;
}

FPoint DisplayObject2D::GetDrawOrigin() const
{
    // Goes through the virtual GetOrigin instead of reading position, so an override there moves
    // the draw origin too.
    return GetOrigin();
}

void DisplayObject2D::SetDistortion(std::shared_ptr<Distortion>) {}

void DisplayObject2D::Refresh()
{
    RefreshSelf();
    for (std::size_t i = 0; i < children.size(); ++i)
        children[i]->Refresh();
}

IRect DisplayObject2D::GetLocalRect() const
{
    return IRect(0, 0, 0, 0);
}

FRect DisplayObject2D::GetBounds() const
{
    // The start value is the node's own rectangle, so for a plain node the result always includes
    // the point (0, 0): one child spanning 10 to 20 gives bounds from 0 to 20.
    FRect bounds(GetLocalRect());
    for (const auto& child : children) {
        WidenBy(bounds, FRect(child->GetLocalRect()));
        WidenBy(bounds, child->GetBounds());
    }
    return bounds;
}

void DisplayObject2D::RefreshSelf() {}

void DisplayObject2D::DrawDebug() {}

Render::Texture* DisplayObject2D::GetTexture()
{
    return children.empty() ? nullptr : children.front()->GetTexture();
}

std::shared_ptr<Distortion> DisplayObject2D::GetDistortion() const
{
    return children.empty() ? nullptr : children.front()->GetDistortion();
}

void DisplayObject2D::DrawSprite() {}

bool DisplayObject2D::IsOpaqueAt(const IPoint& point)
{
    // The point is handed on as it is, without applying the child's position, angle or scale.
    for (const auto& child : children)
        if (child->IsOpaqueAt(point))
            return true;
    return false;
}

void DisplayObject2D::AddChild(std::shared_ptr<DisplayObject2D> child)
{
    if (!child)
        return;
    // Both links are set before the push, since the move leaves the local pointer empty.
    child->parent = this;
    child->hasParent = true;
    children.push_back(std::move(child));
    Refresh();
}

void DisplayObject2D::SetAngle(float radians)
{
    angle = SpriteAngles::InOneTurn(radians);
}

void DisplayObject2D::SetAngleDegrees(int degrees)
{
    // Whole turns drop out in SetAngle: 450 degrees is stored as a quarter turn, about 1.571
    // radians.
    SetAngle(SpriteAngles::kRadiansPerDegree * float(degrees));
}

float DisplayObject2D::GetWorldAngle() const
{
    return parent ? angle + parent->GetWorldAngle() : angle;
}

float DisplayObject2D::GetWorldScaleX() const
{
    return parent ? scaleX * parent->GetWorldScaleX() : scaleX;
}

float DisplayObject2D::GetWorldScaleY() const
{
    return parent ? scaleY * parent->GetWorldScaleY() : scaleY;
}

float DisplayObject2D::GetFirstChildAngle() const
{
    for (const DisplayObject2D* node = this; node;
         node = node->children.empty() ? nullptr : node->children.front().get()) {
        if (node->angle != 0.0f)
            return node->angle;
    }
    return 0.0f;
}

void DisplayObject2D::BeginTransform()
{
    Render::RenderDeviceInterface& device = *Render::device;
    device.PushMatrix();
    // A root, or a child that inherits both rotation and scale, builds on the matrix already in
    // place. In the other branch the world values must include the ancestors' share themselves: a
    // child at 0.2 radians under a root at 0.5 is rotated by 0.7, about 40.1 degrees, if it
    // inherits rotation, and by 0.2 otherwise.
    if (parent && !(inheritRotation && inheritScale)) {
        UndoParentTransform();
        device.Translate(GetWorldOrigin().ToVector3());
        device.Rotate(kZAxis, (inheritRotation ? GetWorldAngle() : angle) * kDegreesPerRadian);
        if (inheritScale)
            device.Scale(GetWorldScaleX(), GetWorldScaleY(), 1.0f);
        else
            device.Scale(scaleX, scaleY, 1.0f);
    } else {
        device.Translate(GetOrigin().ToVector3());
        device.Rotate(kZAxis, angle * kDegreesPerRadian);
        device.Scale(scaleX, scaleY, 1.0f);
    }
    if (normalBlend == 0)
        device.SetBlendMode(Render::kBlendAdd);
    // EndTransform repeats this test and the tint test to decide what to pop, so alpha and color
    // must not cross these limits while the children draw, or the stacks lose their balance.
    if (alpha < 1.0f)
        Render::PushAlpha(alpha);
    if (!IsOpaqueWhite(color))
        Render::PushColor(color);
}

void DisplayObject2D::EndTransform()
{
    Render::RenderDeviceInterface& device = *Render::device;
    if (alpha < 1.0f)
        Render::PopAlpha();
    if (!IsOpaqueWhite(color))
        Render::PopColor();
    if (normalBlend == 0)
        device.SetBlendMode(Render::kBlendAlpha);
    device.PopMatrix();
}

void DisplayObject2D::UndoParentTransform()
{
    if (!parent)
        return;
    Render::RenderDeviceInterface& device = *Render::device;
    device.Scale(1.0f / parent->scaleX, 1.0f / parent->scaleY, 1.0f);
    parent->UndoParentTransform();
    device.Rotate(kZAxis, -parent->angle * kDegreesPerRadian);
    FPoint back = parent->GetOrigin() * -1.0f;
    device.Translate(back.ToVector3());
}

void DisplayObject2D::DrawChildren()
{
    for (std::size_t i = 0; i < children.size(); ++i)
        children[i]->Draw();
}

void DisplayObject2D::UpdateChildren(float dt)
{
    for (std::size_t i = 0; i < children.size(); ++i)
        children[i]->Update(dt);
}
