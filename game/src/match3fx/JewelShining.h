#pragma once

#include "core/curves/KeyFrameSpline.h"
#include "core/math/FPoint.h"

#include <memory>
#include <string>
#include <vector>

class ParticleEffect;
namespace Render {
class Texture;
}
namespace rapidxml {
template <class Ch>
class xml_node;
}

// The glint of treasure lying in the board's ground. The field gives each
// treasure cell one shining object and calls Update every frame and Draw
// with the cell's position. Each also owns a particle effect (the element's
// "shiningEffect"), idle until StartEffect. These objects never finish.
class JewelShiningBase {
public:
    explicit JewelShiningBase(const rapidxml::xml_node<char>* element);
    virtual ~JewelShiningBase();
    JewelShiningBase(const JewelShiningBase&) = delete;
    JewelShiningBase& operator=(const JewelShiningBase&) = delete;

    // The shining effect, unless it has ended, at the position.
    virtual void Draw(const FPoint& position);
    virtual void Update(float dt);
    virtual bool IsShining() = 0;
    virtual void StartShine() = 0;
    virtual bool IsEffectRunning();
    // A fresh copy of the library's effect at the cell's centre (30, 30),
    // restarted; an unknown name is logged and leaves no effect.
    virtual void StartEffect();

    const std::string& GetShiningEffectName() const { return shiningEffectName; }

private:
    std::string shiningEffectName;
    std::unique_ptr<ParticleEffect> shiningEffect;  // null while idle
};

// Gold and diamonds: every jewel piece glows and glints, and each shine
// sweeps across the pieces in one of eight directions.
class JewelShining : public JewelShiningBase {
public:
    // One jewel piece of the treasure, drawn over the cell.
    class Jewel {
    public:
        // "textureId", "glowTextureId", "x", "y" (relative to the cell's corner).
        explicit Jewel(const rapidxml::xml_node<char>* element);

        // How far along the sweep direction k (0 to 7) the jewel lies, 0..1;
        // -1 for any other k.
        float SweepValue(int k) const;
        // A glint after the delay, unless the jewel still shines.
        void Start(float delay);
        void Update(float dt) { time += dt; }
        void Draw(const FPoint& position);
        // Shining, or waiting for its delay.
        bool IsShining() const { return time < duration; }
        // The glint's brightness now, 0..1 (0 while waiting).
        float Brightness() const;

        const FPoint& GetPosition() const { return position; }
        float GetDuration() const { return duration; }
        float GetTime() const { return time; }

    private:
        Render::Texture* texture = nullptr;  // the pictures belong to the resource manager
        Render::Texture* glowTexture = nullptr;
        FPoint position;
        float duration = 1.0f;
        float time = 1.0f;  // starts idle
        float minimumDuration = 0.01f;
        KeyFrameSpline<float> brightness;
    };

    // element: "NuggetsFlight" or "DiamondsFlight"; one jewel per child named
    // jewelElementName, in document order.
    JewelShining(const rapidxml::xml_node<char>* element, const std::string& jewelElementName);
    ~JewelShining() override;

    void Update(float dt) override;
    bool IsShining() override;
    void StartShine() override;
    void Draw(const FPoint& position) override;

    float GetCountdown() const { return countdown; }
    const std::vector<std::shared_ptr<Jewel>>& GetJewels() const { return jewels; }

private:
    float countdown;  // negative: seconds to the next shine
    std::vector<std::shared_ptr<Jewel>> jewels;
};

// An artefact: a band of light runs diagonally over its picture.
class JewelShiningDiagonal : public JewelShiningBase {
public:
    // element: "ArtefactFlight" with the child "offset"; the picture is not owned.
    JewelShiningDiagonal(const rapidxml::xml_node<char>* element, Render::Texture* artefactTexture);
    ~JewelShiningDiagonal() override;

    void Update(float dt) override;
    bool IsShining() override { return phase > 0.0f; }
    void StartShine() override;
    void Draw(const FPoint& position) override;

    float GetPhase() const { return phase; }
    float GetCountdown() const { return countdown; }

private:
    Render::Texture* artefactTexture;
    FPoint offset;
    float phase = -1.0f;  // 2 at a shine's start, falling to 0; below 0 while idle
    float speed = 0.5f;   // per second
    float countdown;      // the phase at which the next shine starts
};
