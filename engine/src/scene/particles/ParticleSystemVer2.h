#pragma once

#include "core/curves/Curve.h"
#include "render/VertexBuffer.h"
#include "scene/particles/KeyedSystemSettings.h"
#include "scene/particles/LoopingParticleSystem.h"
#include "scene/particles/ParticleParam.h"

#include <array>
#include <vector>

// The particle system of version-2 effect files: a pool of at most 300
// particles born on a point, line, rectangle, ellipse ring or the visible
// pixels of a mask picture. Every particle draws its own curve from each of
// the twelve keyed-range parameters at birth (in a fixed order of random
// draws) and shows them over its life, in curve mode (offsets) or velocity
// mode (speed and spin). Pools of up to 10 particles are drawn quad by quad,
// larger ones in one indexed call.
class ParticleSystemVer2 : public LoopingParticleSystem {
public:
    static constexpr int kMaxParticles = Render::kSharedParticleQuads;
    static constexpr int kSmallPool = 10;
    // The twelve parameters, in the order of the binary record.
    enum ParamIndex { kX, kY, kSize, kAngle, kV, kSpin, kRed, kGreen, kBlue, kAlpha, kFps, kYSize, kParamCount };

    struct Particle : LoopingParticle {
        float offsetX = 0.0f, offsetY = 0.0f;
        float baseX = 0.0f, baseY = 0.0f;
        float travelledX = 0.0f, travelledY = 0.0f;
        float direction = 0.0f;
        int frame = 0, firstFrame = 0, lastFrame = 0;
        float previousFps = 0.0f, frameAccumulator = 0.0f;
        std::array<float, kParamCount> values{};
        std::array<math::Curve, kParamCount> curves;
    };

    ParticleSystemVer2();

    std::unique_ptr<AbstractParticleSystem> Clone() const override;
    void UploadTexture() override;
    void ReleaseTexture() override;
    bool LoadXml(const TiXmlElement* element) override;
    bool LoadBinary(Core::BinaryReader& reader) override;
    void SaveXml(TiXmlElement* element) const override;
    void SaveBinary(Core::BinaryWriter& writer) const override;
    void Reset() override;
    void Update(float dt) override;
    void Draw() override;
    void DrawPlain() override;
    bool IsInfinite() const override { return !settings.needStartDeadCounter; }
    void SetKeyInitial(const std::string& parameter, int key, float value) override;
    int GetFrameWidth() const override { return settings.frameWidth; }
    int GetFrameHeight() const override { return settings.frameHeight; }
    void SetNoFog(int value) { noFog = value; }

    // numOfParticles = n below 300, else 300 (a negative n counts as 0).
    void SetParticleCount(int n);
    ParticleParam* FindParam(const std::string& parameter);

    KeyedSystemSettings settings;
    std::array<ParticleParam, kParamCount> params;

    std::vector<Particle> pool;
    int noFog = 0;

private:
    void Emit(Particle& particle, int index);
    void StepParticle(Particle& particle, float dt);
    void DrawEmitterPicture();
    // Living particles as quads: hot-pointed corners (Draw) or centred quads
    // faded by the alpha factor (plain).
    void DrawQuads(bool plain);
};
