#pragma once

#include "render/VertexBuffer.h"
#include "scene/particles/AbstractParticleSystem.h"
#include "scene/particles/KeyedSystemSettings.h"
#include "scene/particles/ParticleParam.h"
#include "scene/particles/ParticleTrack.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// The particle system of version-3 effect files. Besides what version 2
// does, a system may hold child systems of which every particle carries its
// own copies (so particles can emit: trails, sparks that spark); a particle's
// place is a frame (x, y, angle) composed with its emitter's frame, so
// carried systems move and turn with their particle; each particle runs its
// parameters on its own clock; a negative bornTime plays the system ahead as
// if it had been running. Always drawn as centred quads in one indexed call.
class ParticleSystemVer3 : public AbstractParticleSystem {
public:
    static constexpr int kMaxParticles = Render::kSharedParticleQuads;
    enum ParamIndex { kX, kY, kSize, kAngle, kV, kSpin, kRed, kGreen, kBlue, kAlpha, kFps, kYSize, kParamCount };
    enum State { kWaiting = 0, kRunning = 1, kStopping = 2, kFinished = 3 };

    struct Frame {
        float x = 0.0f, y = 0.0f, angle = 0.0f;
    };

    struct Particle {
        Particle();
        ~Particle();
        Particle(Particle&&) noexcept;
        Particle& operator=(Particle&&) noexcept;

        float offsetX = 0.0f, offsetY = 0.0f;
        float direction = 0.0f;
        Frame local;
        Frame emitter;
        std::uint8_t red = 255, green = 255, blue = 255, alpha = 255;
        float life = 0.0001f;
        float age = 0.0f;
        bool alive = false;
        bool ended = false;
        int frame = 0, firstFrame = 0, lastFrame = 0;
        float previousFps = 0.0f, frameAccumulator = 0.0f;
        std::array<ParamInstance, kParamCount> instances;
        TrackInstance path;
        std::vector<std::unique_ptr<ParticleSystemVer3>> subSystems;
    };

    ParticleSystemVer3();
    ~ParticleSystemVer3() override;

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
    void DrawPlain() override { Draw(); }
    bool IsFinished() const override { return state == kFinished; }
    bool IsInfinite() const override { return !settings.needStartDeadCounter; }
    void Finish() override { state = state == kWaiting ? kFinished : kStopping; }
    void SetPosition(float px, float py) override { x = px; y = py; }
    void SetAlpha(float factor) override { alphaFactor = factor; }
    void SetFactors(float r, float g, float b) override { colourFactors = {r, g, b}; }
    void SetKeyInitial(const std::string& parameter, int key, float value) override;
    int GetFrameWidth() const override { return settings.frameWidth; }
    int GetFrameHeight() const override { return settings.frameHeight; }

    // n taken as unsigned: below 300 it stays, else (negative too) 300.
    void SetParticleCount(int n);
    ParticleParamV3* FindParam(const std::string& parameter);
    // Where the emitter is: the position, on the carrying particle when there is one.
    Frame EmitterFrame() const;
    // A particle's place: its local frame moved by its offset, in its emitter frame.
    static Frame ParticleFrame(const Particle& particle);

    KeyedSystemSettings settings;
    std::array<ParticleParamV3, kParamCount> params;
    std::vector<std::unique_ptr<ParticleSystemVer3>> children;
    const Particle* owner = nullptr;  // the carrying particle, for a particle's copy of a child
    float emitterScale = 1.0f;
    std::array<float, 3> colourFactors{1.0f, 1.0f, 1.0f};
    float alphaFactor = 1.0f;
    int state = kWaiting;
    float time = 0.0f;
    float x = 0.0f, y = 0.0f;
    ParticleTrack emitterTrack, particleTrack, focusTrack;
    TrackInstance emitterPath, focusPath;
    std::vector<Particle> pool;

private:
    void Emit(Particle& particle, int index);
    void TakeChildren(Particle& particle);
    void StepParticle(Particle& particle, float dt);
    void StepSubSystems(Particle& particle, float dt);
    void StepFrames(Particle& particle, float dt);
    // The particle has ended and everything it carries has finished.
    static bool IsDone(const Particle& particle);
    void DrawQuads();
};
