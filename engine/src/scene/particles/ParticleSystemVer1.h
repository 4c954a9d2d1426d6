#pragma once

#include "core/curves/TimeSpline.h"
#include "render/VertexBuffer.h"
#include "scene/particles/LoopingParticleSystem.h"
#include "scene/particles/ParticleSystemSettings.h"

#include <array>
#include <string>
#include <vector>

// The particle system of version-1 effect files: a pool of at most 300
// textured quads. Each particle is born on the emitter shape, lives a random
// time and takes twelve values from parameters that are either a constant
// with randomised first and second derivatives or a randomised keyed curve
// over its normalised age. Dead particles are born again until the system
// is finished or its dead counter starts; it is finished once every particle
// has died after that. Random numbers come from the shared 15-bit generator
// in a fixed order, so a seeded run repeats.
class ParticleSystemVer1 : public LoopingParticleSystem, public ParticleSystemSettings {
public:
    static constexpr int kMaxParticles = Render::kSharedParticleQuads;

    enum EmitterType { kPoint = 0, kLine = 1, kRect = 2, kEllipse = 3 };
    // The twelve parameters, in the order of the binary record.
    enum ParamIndex { kX, kY, kSize, kAngle, kV, kSpin, kRed, kGreen, kBlue, kAlpha, kFps, kYSize, kParamCount };

    struct SplineKey {
        float time = 0.0f;       // normalised age 0..1
        float initial = 0.0f;
        float variation = 0.0f;
        bool offset = false;     // read and kept; not used in playback
    };

    // How one value is animated: read from the effect file and shared by
    // every particle of the system.
    struct Param {
        std::string name;
        float initial = 0.0f, variation = 0.0f;
        float scale = 1.0f;          // applied at birth: pi/180 for "angle" and "spin"
        float yRemoval = 0.0f;       // kept and copied; no effect on playback
        float d = 0.0f, dVariation = 0.0f;    // velocity, per second
        float d2 = 0.0f, d2Variation = 0.0f;  // acceleration, per second squared
        bool isSpline = false;       // the value follows the curve
        std::vector<SplineKey> keys;
    };

    using CurveKey = math::TimeSpline::Key;

    // One particle's animated value, drawn at its birth from its Param. A
    // parameter that follows a curve keeps the particle's own keys in the
    // system's curveKeys (`keys`, `count` of them; none for other parameters).
    struct ParamValue {
        float value = 0.0f;
        float velocity = 0.0f;       // per second
        float acceleration = 0.0f;   // per second squared

        // Draws the birth values (value, velocity, acceleration, then the keys).
        void Born(const Param& param, CurveKey* keys, std::size_t count);
        // t is the particle's normalised age.
        void Step(const CurveKey* keys, std::size_t count, float dt, float t);
        // The curve's slope at t, or the velocity.
        float Slope(const CurveKey* keys, std::size_t count, float t) const;
    };

    // Where a parameter's curve keys lie within each particle's share of
    // curveKeys.
    struct CurveSlot {
        std::size_t offset = 0;
        std::size_t count = 0;
    };

    struct Particle : LoopingParticle {
        float offsetX = 0.0f, offsetY = 0.0f;
        float originX = 0.0f, originY = 0.0f;
        float posX = 0.0f, posY = 0.0f;
        float direction = 0.0f;
        int frame = 0, firstFrame = 0, lastFrame = 0;
        float lastFps = 0.0f;
        float frameAccumulator = 0.0f;
        std::array<ParamValue, kParamCount> params;
    };

    ParticleSystemVer1();

    std::unique_ptr<AbstractParticleSystem> Clone() const override;
    bool TakeOver(const AbstractParticleSystem& prototype) override;
    void UploadTexture() override;
    void ReleaseTexture() override;
    bool LoadXml(const TiXmlElement* element) override;
    bool LoadBinary(Core::BinaryReader& reader) override;
    void SaveXml(TiXmlElement*) const override {}
    void SaveBinary(Core::BinaryWriter&) const override {}
    void Reset() override;
    void Update(float dt) override;
    void Draw() override;
    void DrawPlain() override;
    bool IsInfinite() const override { return !needStartDeadCounter; }
    void SetKeyInitial(const std::string& parameter, int key, float value) override;
    int GetFrameWidth() const override { return frameWidth; }
    int GetFrameHeight() const override { return frameHeight; }

    // numOfParticles = min(n, 300) (a negative n counts as 0); the pool gets
    // that many particles.
    void SetParticleCount(int n);
    Param* FindParam(const std::string& parameter);
    // Looks the picture up (StripParticleFolder, then the particle folder).
    void SetTexture(const std::string& picture);

    // Configuration, as read from effect files, besides the shared settings
    // (whose shape sizes start at 1 x 1 here).
    std::array<Param, kParamCount> params;

    // Run time: the parameters as they were at the last Reset, which every
    // particle is born from (changes to params reach them at the next Reset).
    std::array<Param, kParamCount> resetParams;
    std::vector<Particle> pool;
    // The particles' curve keys, particle after particle in pool order, laid
    // out by curveSlots (from resetParams): one array, walked in the order
    // the particles are, instead of a small heap block per curve.
    std::array<CurveSlot, kParamCount> curveSlots{};
    std::size_t curveKeysPerParticle = 0;
    std::vector<CurveKey> curveKeys;

private:
    // Lays the curve keys out for resetParams and sizes them for the pool.
    void LayOutCurves();
    // The first of the particle's curve keys.
    CurveKey* CurveKeysOf(int index) { return curveKeys.data() + index * curveKeysPerParticle; }
    void BornParam(Particle& particle, CurveKey* keys, int param);
    void StepParam(Particle& particle, const CurveKey* keys, int param, float dt, float t);
    void Emit(Particle& particle, int index);
    void StepParticle(Particle& particle, int index, float dt);
    void StepFrames(Particle& particle, const CurveKey* keys, float dt, float t);
    // Writes the living particles into the shared particle buffer and draws
    // them; plain: quads of their own size, without the sheet's image size.
    void DrawQuads(bool plain);
    void ReadParamXml(const TiXmlElement* element);
    void ReadParamBinary(Core::BinaryReader& reader, Param& param);
};

// The names of the twelve parameters, in ParamIndex order.
extern const char* const kParticleParamNames[12];
