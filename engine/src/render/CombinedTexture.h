#pragma once

#include "render/Texture.h"

namespace Render {

// A picture whose colour and alpha come from two files: the colour picture at
// the path and the alpha picture at the path without its extension followed
// by "!a" (the picture naming rule applies to both). It owns two device
// surfaces, made together by Load and freed together by Release; drawing
// binds the colour surface to stage 0 and the alpha surface to stage 1.
class CombinedTexture : public Texture {
public:
    CombinedTexture() = default;

    void Upload(bool) override {}
    void UploadRegion(int, int, int, int, int) override {}
    void SetImage(const ImageData&) override {}
    // Colour to stage 0; alpha, when there is an alpha surface, to stage 1
    // (alpha = current x alpha picture, colour passed on), whatever the
    // arguments.
    void Bind(int stage, int mode) override;
    // The alpha surface (else the colour surface) alone at stage 0.
    void BindAlphaOnly() override;
    void Release() override;
    // Decodes and uploads the colour picture (reduced to 888 when it has
    // alpha and no pixel type was asked for), then the alpha picture. Without
    // an alpha picture, or with one of another size, the texture draws its
    // colour alone.
    void Load(const std::string& path) override;
    // Inside the picture the alpha picture's hit-test map answers.
    bool IsPixelTransparent(int x, int y) override;
    // Its alpha comes from the alpha surface when there is one.
    bool DrawsOpaque() const override { return !alphaHandle && Texture::DrawsOpaque(); }

    Gl::Texture* colourHandle = nullptr;
    Gl::Texture* alphaHandle = nullptr;
    ImageData alphaImage;

private:
    bool LoadColour(const std::string& picture);
    void LoadAlpha(const std::string& picture);
};

}  // namespace Render
