#pragma once

#include <functional>
#include <string>

namespace Render {
class Texture;
}
class TiXmlElement;

// Where particle systems get their pictures. The resources layer keeps the
// particle textures, counted by the groups that use them, and installs itself
// as the source; with none installed systems have no texture and draw nothing.
class ParticleTextureSource {
public:
    virtual ~ParticleTextureSource() = default;
    // The texture of the path (a name below "Textures/Particles/"), recorded
    // for the group; the source owns it.
    virtual Render::Texture* GetParticleTexture(const std::string& path, const std::string& group, bool filter) = 0;
    virtual void UploadParticleTexture(const std::string& path) = 0;
    // Released only when no group uses it any more.
    virtual void ReleaseParticleTexture(const std::string& path) = 0;
};

// The source in use, or null; not owned.
ParticleTextureSource* GetParticleTextureSource();
void SetParticleTextureSource(ParticleTextureSource* source);

// Called once for every particle system read from a file (the application
// steps its load screen); an empty hook does nothing.
void SetParticleResourceLoadedHook(std::function<void()> hook);
void ReportParticleResourceLoaded();

// The folder every particle picture lies in.
constexpr const char* kParticleFolder = "Textures/Particles/";

// The picture name with '\' made '/', doubled slashes collapsed and a leading
// "textures/particles/" (in any letter case) removed.
std::string StripParticleFolder(const std::string& name);

namespace ParticleMath {

constexpr float kPi = 3.1415927f;
constexpr float kDegree = kPi / 180.0f;  // degrees in files, radians at run time
constexpr float kMinimumLife = 0.0001f;  // seconds: no particle lives shorter

// a + (rand / 32768) * (b - a): one draw of the shared 15-bit generator.
float Uniform(float a, float b);
// One draw: (rand / 32768) * m.
float RandomBelow(float m);

// The frame after `steps` whole frames forwards (positive) or backwards
// (negative) in the inclusive range first..last, wrapping at both ends.
int StepFrame(int frame, int first, int last, long long steps);
// Moves the frame by the whole frames the accumulator holds: forwards while it
// is at least 1 when the last increment was positive, else backwards while it
// is below 0; the accumulator keeps the fraction. Counted, not looped, so an
// enormous frame rate from data cannot hang the game.
void AdvanceFrames(float increment, float& accumulator, int& frame, int first, int last);

// The texture rectangle of a frame in a sheet of frameWidth x frameHeight
// cells over a picture of width x height, v = 1 at the top; each bound
// clamped to 0..1. A cell wider than the picture counts as one column.
void FrameRect(int frame, int frameWidth, int frameHeight, float width, float height, float& uStart, float& uEnd,
               float& vStart, float& vEnd);
// (width div frameWidth) * (height div frameHeight) - 1, at least 0; a cell
// size below 1 gives 0.
int LastFrameOf(int width, int height, int frameWidth, int frameHeight);
// The whole part of a colour channel's value, clamped to 0..255.
inline int ClampByte(float value)
{
    const int v = static_cast<int>(value);
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

}  // namespace ParticleMath
