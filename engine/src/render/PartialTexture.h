#pragma once

#include "render/Texture.h"

namespace Render {

// One frame cut out of an atlas picture. It draws like a texture of the
// frame's full, untrimmed size, but only the rectangle the atlas stores is
// drawn, and texture coordinates are mapped into the atlas. Frame texture
// coordinates run 0..1 over the whole frame, v = 0 at its bottom.
//
// The piece never owns a device surface: it borrows the atlas's while bound,
// and the atlas is loaded, uploaded and released on its own.
class PartialTexture : public Texture {
public:
    // x, y: the stored rectangle's top-left corner in the atlas picture (y
    // from the top); innerX, innerY: its place inside the frame (from the
    // frame's top-left). A described atlas size that is not 0 rescales the
    // horizontal (vertical) numbers to the atlas picture as loaded.
    PartialTexture(Texture* atlas, int x, int y, int width, int height, int innerX, int innerY, int frameWidth,
                   int frameHeight, int describedAtlasWidth, int describedAtlasHeight);

    bool IsUVScaled() const override { return true; }
    void ScaleUV(FPoint& uv) override;
    void ScaleUVRectAt(math::Vector3& p0, math::Vector3& p1, math::Vector3& p2, math::Vector3& p3,
                       FRect& uv) override;
    // Trims the position rectangle to the stored part and maps the frame
    // coordinates into the atlas; a rectangle that shows none of the stored
    // part collapses to nothing.
    void ScaleUVRect(FRect& position, FRect& uv) override;
    void Upload(bool) override {}
    void Load(const std::string&) override {}
    void SetImage(const ImageData&) override {}
    void ReadInfo(const std::string&) override {}
    // Binds the atlas and tells the device that this piece is bound, so that
    // the device's coordinate adjustment goes through the piece.
    void Bind(int stage, int mode) override;
    void BindAlphaOnly() override;
    // Forgets the borrowed surface; the atlas is not released.
    void Release() override;

    void DrawTurnedF(const FPoint& position, int turn) override;
    void DrawF(const FPoint& position) override;
    void DrawRectFUV(float x, float y, float width, float height, const FRect& uv) override;
    void DrawRectUVRect(const IRect& rect, const FRect& uv) override;
    void DrawRectUV(const IRect& rect, float uStart, float uEnd, float vStart, float vEnd) override;
    void DrawTurned(const IPoint& position, int turn) override;
    void DrawIn(const IPoint& position, const IRect& size) override;
    void Draw(const IPoint& position) override;
    void DrawXY(int x, int y) override;
    // Its part of the shared picture is drawn through its own mapping.
    bool HoldsPicturePixelForPixel() const override { return false; }
    void DrawTiledF(const FPoint& position, float repeatX, float repeatY) override;
    void DrawTiled(const IPoint& position, float repeatX, float repeatY) override;

    // Transparent in the frame's empty margin without asking the atlas.
    bool IsPixelTransparent(int px, int py) override;

    Texture* atlas;  // not owned
    int x, y;
    int width, height;
    int innerX, innerY;
    int frameWidth, frameHeight;
    int atlasWidth = 0, atlasHeight = 0;

private:
    // The stored rectangle in frame texture coordinates.
    float UMin() const;
    float UMax() const;
    float VMin() const;
    float VMax() const;
    bool ShowsNothing(const FRect& uv) const;
    float AtlasU(float frameU) const;
    float AtlasV(float frameV) const;
    // Binds unless the device's bound texture already carries the atlas's surface.
    void BindForDrawing();
    // Trims and draws one rectangle; turn -1 draws upright without turning.
    void DrawTrimmed(FRect position, FRect uv, int turn = -1);
};

}  // namespace Render
