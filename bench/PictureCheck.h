#pragma once

// Whether a frame drawn by a device shows a picture: a grid of its back
// buffer's pixels holds several colours (a frame that drew nothing, or drew
// with textures of another device, is one flat colour).

#include "render/gl/GlDevice.h"
#include "render/gl/GlSurface.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>

constexpr std::size_t kPictureColours = 8;

// The back buffer of that size, drawn and not yet presented.
inline bool BackBufferShowsPicture(Render::Gl::Device& gl, int width, int height)
{
    Render::Gl::Surface* back = nullptr;
    Render::Gl::Surface* copy = nullptr;
    gl.GetBackBuffer(back);
    if (!back || Render::Gl::Failed(gl.CreateOffscreenPlainSurface(width, height, back->GetDesc().format,
                                                                   Render::Gl::Pool::SystemMem, copy)))
        return false;
    std::set<std::uint32_t> colours;
    if (!Render::Gl::Failed(gl.GetRenderTargetData(back, copy))) {
        const std::uint8_t* pixels = copy->Memory().data();
        for (int y = 8; y < height; y += 32)
            for (int x = 8; x < width; x += 32) {
                std::uint32_t pixel;
                std::memcpy(&pixel, pixels + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4, sizeof pixel);
                colours.insert(pixel & 0xFFFFFF);
            }
    }
    copy->Release();
    return colours.size() >= kPictureColours;
}
