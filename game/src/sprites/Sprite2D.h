#pragma once

#include "sprites/DisplayObject2D.h"

#include <array>
#include <memory>
#include <string>

namespace Render {
class Animation;
class Texture;
}
namespace rapidxml {
template <class Ch> class xml_node;
}

// A display-list node that shows one picture, a texture resource or a frame
// animation, with its corner at the node's position less the pivot. It can
// copy alpha, angle or scale from another node (its affector) each frame, be
// drawn through a distortion grid, hide its own picture (its children still
// draw) and answer pixel-exact hit tests, which ignore rotation and scale.
//
// The picture covers (0, 0) to (width, height) from its origin, y up. The
// eight anchors, in the order of the loader's "align" names: (0, h), (w, h),
// (w, 0), (w/2, h/2), (w/2, h), (w/2, 0), (0, h/2), (w, h/2).
class Sprite2D : public DisplayObject2D {
public:
    static constexpr int kAnchorCount = 8;

    // No picture.
    Sprite2D(const std::string& name, const FPoint& position);
    // The texture of the id, uploaded; an empty id gives no picture.
    Sprite2D(const std::string& name, const std::string& textureName, const FPoint& position);
    // A new frame animation built from the "Animation" element; the texture
    // name is only kept.
    Sprite2D(const std::string& name, const std::string& textureName, const FPoint& position,
             const rapidxml::xml_node<char>* animationElement);
    ~Sprite2D() override;

    void Draw() override;
    void Update(float dt) override;
    // True on the own picture, else the children's answer.
    bool MouseDown(const IPoint& point) override;
    bool ContainsPoint(const IPoint& point) override;
    FPoint GetOrigin() const override;
    FPoint GetWorldOrigin() const override;
    FPoint GetDrawOrigin() const override;
    // Keeps the grid and hands it to every descendant.
    void SetDistortion(std::shared_ptr<Distortion> grid) override;
    IRect GetLocalRect() const override;
    // The developer outline, while the B key is held in developer mode.
    void DrawDebug() override;
    Render::Texture* GetTexture() override;
    void DrawSprite() override;
    bool IsOpaqueAt(const IPoint& point) override;

    // 1 clamps the picture's texture coordinates, other values wrap.
    void SetAddressMode(int mode);
    void SetUpgrade(const std::string& name) { upgrade = name; }
    void SetAffector(std::shared_ptr<DisplayObject2D> source, bool alpha, bool rotation, bool scale);
    // Binds the picture at texture stage 0; nothing without one or when hidden.
    void BindImage();
    // Moves the pivot by (dx, dy): the picture moves the other way.
    void ShiftPivot(float dx, float dy) { pivot = pivot + FPoint(dx, dy); }

    int width = 0, height = 0;
    std::array<FPoint, kAnchorCount> anchors;
    FPoint pivot;
    Render::Texture* texture = nullptr;  // owned by the resource manager
    std::shared_ptr<Render::Animation> animation;
    bool isAnimation = false;
    bool rotateParent = false;  // a rotation effect turns the parent instead
    std::shared_ptr<DisplayObject2D> affector;
    bool hasAffector = false;
    bool affectAlpha = false, affectScale = false, affectRotation = false;
    std::shared_ptr<Distortion> distortion;
    bool hasDistortion = false;
    bool visible = true;

protected:
    // Alpha, then angle, then scale from the affector, as its flags say.
    void CopyFromAffector();
    // The plain picture: the animation's current frame or the texture.
    void DrawPicture();
    bool PictureIsOpaqueAt(const IPoint& local);

private:
    void SetSize(int pictureWidth, int pictureHeight);
};

// The texture of the id, uploaded: a declared one through the resource
// manager (which counts it uploaded), one made from its file at once. Null
// for an id the resource manager cannot make.
Render::Texture* UploadedTexture(const std::string& id);
