/*
 * Holds two process-wide links, the picture source and the load hook, beside the arithmetic for
 * random draws and sprite-sheet frames. Both links start empty. AdvanceFrames turns a fractional
 * frame count into whole steps and leaves the wrapping to StepFrame, while FrameRect turns the
 * resulting frame into texture bounds.
 */
#include "scene/particles/ParticleServices.h"

#include "core/Xml.h"
#include "core/math/Random.h"
#include "core/text/StringUtils.h"
#include "core/text/Utf8.h"

#include <cmath>
#include <cstdio>

namespace {

ParticleTextureSource* textureSource = nullptr;

std::function<void()>& ResourceLoadedHook()
{
    // Built on first use, so a hook set during another unit's static initialisation is kept.
    static std::function<void()> hook;
    return hook;
}

}  // namespace

ParticleTextureSource* GetParticleTextureSource()
{
    return textureSource;
}

void SetParticleTextureSource(ParticleTextureSource* source)
{
    textureSource = source;
}

void SetParticleResourceLoadedHook(std::function<void()> hook)
{
    ResourceLoadedHook() = std::move(hook);
}

void ReportParticleResourceLoaded()
{
    if (ResourceLoadedHook())
        ResourceLoadedHook()();
}

std::string StripParticleFolder(const std::string& name)
{
    static const std::string folder = "textures/particles/";
    std::string path = Core::NormalizePath(name);
    // Only a lowered copy of the prefix is compared, so the returned rest keeps its letter case.
    if (Core::Utf8ToLower(path.substr(0, folder.size())) == folder)
        return path.substr(folder.size());
    return path;
}

namespace ParticleMath {

float Uniform(float a, float b)
{
    return a + Core::RandUnit() * (b - a);
}

float RandomBelow(float m)
{
    return Core::RandUnit() * m;
}

int StepFrame(int frame, int first, int last, long long steps)
{
    const long long count = static_cast<long long>(last) - first + 1;
    if (count <= 0)
        return first;
    // The remainder keeps the sign of its left side, hence the correction below: in 2..5, one step
    // back from frame 2 gives place -1, then 3, which is frame 5.
    long long place = (static_cast<long long>(frame) - first + steps) % count;
    if (place < 0)
        place += count;
    return static_cast<int>(first + place);
}

void AdvanceFrames(float increment, float& accumulator, int& frame, int first, int last)
{
    const long long count = static_cast<long long>(last) - first + 1;
    if (increment > 0.0f) {
        if (!(accumulator >= 1.0f))
            return;
        // An accumulator of 2.25 moves two frames and keeps 0.25. The fmod drops full rounds
        // before the cast to an integer.
        const double whole = std::floor(static_cast<double>(accumulator));
        accumulator = static_cast<float>(accumulator - whole);
        frame = StepFrame(frame, first, last, static_cast<long long>(std::fmod(whole, static_cast<double>(count))));
    } else {
        if (!(accumulator < 0.0f))
            return;
        // Rounding up brings the accumulator back to 0 or above: -1.25 moves two frames back and
        // leaves 0.75.
        const double whole = std::ceil(-static_cast<double>(accumulator));
        accumulator = static_cast<float>(accumulator + whole);
        frame = StepFrame(frame, first, last, -static_cast<long long>(std::fmod(whole, static_cast<double>(count))));
    }
}

void FrameRect(int frame, int frameWidth, int frameHeight, float width, float height, float& uStart, float& uEnd,
               float& vStart, float& vEnd)
{
    auto clamp01 = [](float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); };
    if (frameWidth < 1 || frameHeight < 1 || width <= 0.0f || height <= 0.0f) {
        uStart = vStart = 0.0f;
        uEnd = vEnd = 1.0f;
        return;
    }
    int columns = static_cast<int>(width) / frameWidth;
    if (columns < 1)
        columns = 1;
    if (frame < 0)
        frame = 0;
    // Cells of 64 x 64 in a 256 x 128 picture make 4 columns; frame 5 is column 1, row 1, so u
    // runs 0.25..0.5 and v 0..0.5.
    const int column = frame % columns;
    const int row = frame / columns;
    uStart = clamp01(frameWidth * column / width);
    uEnd = clamp01(frameWidth * (column + 1) / width);
    vStart = clamp01(1.0f - frameHeight * (row + 1) / height);
    vEnd = clamp01(1.0f - frameHeight * row / height);
}

int LastFrameOf(int width, int height, int frameWidth, int frameHeight)
{
    if (frameWidth < 1 || frameHeight < 1 || width < 0 || height < 0)
        return 0;
    // Partial cells at the edges are not counted.
    const long long frames = static_cast<long long>(width / frameWidth) * (height / frameHeight) - 1;
    return frames < 0 ? 0 : static_cast<int>(frames > 0x7FFFFFFF ? 0x7FFFFFFF : frames);
}

}  // namespace ParticleMath

