/*
 * Shows one picture, a texture or a frame animation, as a node of the display list and tests hits
 * against its pixels. The constructors settle the source in noImage, isAnimation and the two
 * pointers, and the later methods branch on these. A draw copies the affector's values, opens the
 * transform, then draws the picture or the distortion grid and the children inside it. A hit test
 * subtracts the world origin from the point and asks the picture whether that pixel is
 * transparent.
 */
#include "sprites/Sprite2D.h"

#include "core/data/IGameInfo.h"
#include "core/math/MathFunctions.h"
#include "gui/InputSystemImpl.h"
#include "render/Distortion.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/anim/Animation.h"
#include "resources/ResourceManager.h"

namespace {

constexpr int kOutlineKey = 0x42;  // B

bool DeveloperOutlineWanted()
{
    // There may be no current game info; the test below checks the pointer before using it and
    // then counts developer mode as off.
    const IGameInfo* info = IGameInfo::Current();
    return Core::inputSystem.IsKeyDown(kOutlineKey) && info && info->getGlobalBool("devMode", false);
}

}  // namespace

// Uploading has two stages: the resource manager is asked by name, without a leading "#" ("#hero"
// becomes "hero"), and a texture that still needs it goes straight to the texture maker. The
// lookup itself uses the id unchanged. Callers must expect null.
Render::Texture* UploadedTexture(const std::string& id)
{
    Render::Texture* texture = Core::resourceManager.GetTexture(id);
    if (texture && texture->NeedsUpload())
        Core::resourceManager.UploadResource(id.compare(0, 1, "#") == 0 ? id.substr(1) : id);
    if (texture && texture->NeedsUpload())
        Core::resourceManager.GetTextureMaker().UploadTexture(texture);
    return texture;
}

Sprite2D::Sprite2D(const std::string& name_, const FPoint& position_) : DisplayObject2D(name_, "", position_)
{
    kind = kSprite;
    noImage = true;
    SetSize(0, 0);
}

Sprite2D::Sprite2D(const std::string& name_, const std::string& textureName_, const FPoint& position_)
    : DisplayObject2D(name_, textureName_, position_)
{
    kind = kSprite;
    if (textureName_.empty()) {
        noImage = true;
        SetSize(0, 0);
        return;
    }
    // An id that yields no texture does not set noImage here, so the drawing and hit methods test
    // the pointer as well.
    texture = UploadedTexture(textureName_);
    const IRect rect = texture ? texture->GetImageRect() : IRect();
    SetSize(rect.width, rect.height);
}

Sprite2D::Sprite2D(const std::string& name_, const std::string& textureName_, const FPoint& position_,
                   const rapidxml::xml_node<char>* animationElement)
    : DisplayObject2D(name_, textureName_, position_)
{
    kind = kSprite;
    animation.reset(Render::CreateAnimation(animationElement));
    // Kept in step with the pointer, which lets later code use animation after testing only this
    // flag.
    isAnimation = animation != nullptr;
    if (animation)
        SetSize(animation->frameWidth, animation->frameHeight);
    else
        noImage = true;
}

Sprite2D::~Sprite2D() = default;

// Recomputes the anchors with the size, so the two cannot drift apart. Their order is fixed by the
// loader's names. A 5 by 4 picture has its centre at (2.5, 2), as the halves are taken in float.
void Sprite2D::SetSize(int pictureWidth, int pictureHeight)
{
    width = pictureWidth;
    height = pictureHeight;
    const float w = float(width), h = float(height);
    const float halfW = w * 0.5f, halfH = h * 0.5f;
    anchors = {FPoint(0.0f, h),     FPoint(w, h),         FPoint(w, 0.0f),  FPoint(halfW, halfH),
               FPoint(halfW, h),    FPoint(halfW, 0.0f),  FPoint(0.0f, halfH), FPoint(w, halfH)};
}

void Sprite2D::Draw()
{
    // Comes before the transform is opened, so that this frame is drawn with the affector's
    // current values.
    CopyFromAffector();
    BeginTransform();
    DrawSprite();
    DrawChildren();
    EndTransform();
}

void Sprite2D::CopyFromAffector()
{
    if (!hasAffector || !affector)
        return;
    if (affectAlpha)
        alpha = math::Clamp(0.0f, 1.0f, affector->alpha);
    if (affectRotation)
        SetAngle(affector->angle);
    if (affectScale) {
        scaleX = affector->scaleX;
        scaleY = affector->scaleY;
    }
}

void Sprite2D::Update(float dt)
{
    // The animation advances while the sprite is hidden too, as visible is not tested.
    if (isAnimation)
        animation->Update(dt);
    UpdateChildren(dt);
}

bool Sprite2D::MouseDown(const IPoint& point)
{
    if (ContainsPoint(point))
        return true;
    return DisplayObject2D::MouseDown(point);
}

bool Sprite2D::ContainsPoint(const IPoint& point)
{
    if (noImage || !visible)
        return DisplayObject2D::ContainsPoint(point);
    // The world origin already has the pivot taken off. With the origin at (100, 40), the point
    // (130, 55) tests pixel (30, 15).
    const FPoint local = FPoint(point) - GetWorldOrigin();
    return PictureIsOpaqueAt(local.ToIPoint());
}

bool Sprite2D::PictureIsOpaqueAt(const IPoint& local)
{
    if (isAnimation)
        return !animation->IsPixelTransparent(local.x, local.y);
    return texture && !texture->IsPixelTransparent(local.x, local.y);
}

FPoint Sprite2D::GetOrigin() const
{
    return position - pivot;
}

FPoint Sprite2D::GetWorldOrigin() const
{
    // Climbs the parents recursively, adding plain offsets. A parent origin of (100, 50), position
    // (10, 0) and pivot (5, 5) give (105, 45).
    return (parent ? parent->GetWorldOrigin() + position : position) - pivot;
}

FPoint Sprite2D::GetDrawOrigin() const
{
    return GetOrigin();
}

void Sprite2D::SetDistortion(std::shared_ptr<Distortion> grid)
{
    distortion = grid;
    hasDistortion = true;
    // Each child passes the grid on in turn. Children added later get nothing from this call.
    for (std::size_t i = 0; i < children.size(); ++i)
        children[i]->SetDistortion(grid);
}

IRect Sprite2D::GetLocalRect() const
{
    return IRect(0, 0, width, height);
}

void Sprite2D::DrawDebug()
{
    if (!DeveloperOutlineWanted())
        return;
    Render::RenderDeviceInterface& device = *Render::device;
    device.SetTexturing(false);
    device.PushMatrix();
    IRect rect(0, 0, width, height);
    if (parent) {
        // The shift and the rectangle's corner cancel out, apart from the fraction lost in the int
        // casts. With an origin of (40, 30) the outline starts at (0, 0), while the small cross
        // lands at (-40, -30).
        device.Translate((GetOrigin() * -1.0f).ToVector3());
        const FPoint corner = position - pivot;
        rect = IRect(int(corner.x), int(corner.y), width, height);
    } else {
        device.Translate(math::Vector3(0.0f, 0.0f, 0.0f));
    }
    const float x0 = float(rect.x), y0 = float(rect.y);
    const float x1 = float(rect.x + rect.width), y1 = float(rect.y + rect.height);
    device.SetCurrentColor(Color::FromRGBA(0, 255, 0, 32));
    Render::DrawLine(FPoint(x0, y0), FPoint(x1, y0));
    Render::DrawLine(FPoint(x1, y0), FPoint(x1, y1));
    Render::DrawLine(FPoint(x1, y1), FPoint(x0, y1));
    Render::DrawLine(FPoint(x0, y1), FPoint(x0, y0));
    device.SetCurrentColor(Color::FromRGBA(0, 255, 0, 64));
    for (const FPoint& end : {FPoint(3, 3), FPoint(-3, 3), FPoint(-3, -3), FPoint(3, -3)})
        Render::DrawLine(FPoint(0.0f, 0.0f), end);
    device.PopMatrix();
    // Popping the matrix does not restore colour or texturing, so both are set back by hand.
    device.SetCurrentColor(Color());
    device.SetTexturing(true);
}

Render::Texture* Sprite2D::GetTexture()
{
    if (noImage)
        return DisplayObject2D::GetTexture();
    // An animation answers null, so callers cannot take a sprite with a picture to have a texture.
    return isAnimation ? nullptr : texture;
}

void Sprite2D::DrawSprite()
{
    // The flag alone decides: once it is set the plain picture is not drawn, even if the grid is
    // null. The picture is bound first because the grid's Draw is handed no texture.
    if (hasDistortion) {
        if (!noImage && visible)
            BindImage();
        if (distortion)
            distortion->Draw();
        return;
    }
    if (noImage || !visible)
        return;
    DrawPicture();
}

void Sprite2D::DrawPicture()
{
    if (isAnimation)
        animation->Draw();
    else if (texture)
        texture->Draw(IPoint(0, 0));
}

bool Sprite2D::IsOpaqueAt(const IPoint& point)
{
    // Takes a point already local to the picture, unlike ContainsPoint, so no origin is
    // subtracted.
    if (noImage || !visible)
        return DisplayObject2D::IsOpaqueAt(point);
    return PictureIsOpaqueAt(point);
}

void Sprite2D::SetAddressMode(int mode)
{
    if (noImage)
        return;
    if (isAnimation)
        animation->SetAddressMode(mode);
    else if (texture)
        texture->SetAddressMode(mode);
}

void Sprite2D::SetAffector(std::shared_ptr<DisplayObject2D> source, bool alpha_, bool rotation, bool scale)
{
    affector = std::move(source);
    // Tests the member, since source is empty after the move. A null source switches copying off
    // whatever the flags say.
    hasAffector = affector != nullptr;
    affectAlpha = alpha_;
    affectRotation = rotation;
    affectScale = scale;
}

void Sprite2D::BindImage()
{
    if (noImage || !visible)
        return;
    if (isAnimation)
        animation->Bind(0, 0);
    else if (texture)
        texture->Bind(0, 0);
}
