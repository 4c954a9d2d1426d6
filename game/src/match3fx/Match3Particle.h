#pragma once

#include "core/curves/SplinePath.h"
#include "core/curves/TimeSpline.h"
#include "core/math/FPoint.h"
#include "sprites/VisualObject.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class ParticleEffect;
class StripEffect;
namespace Render {
class Texture;
}
namespace rapidxml {
template <class Ch>
class xml_node;
}

// Helpers of the match-3 particles' descriptions and curves.
// A required child of a description; when missing it is logged with the
// owner's name and null is answered (readers then take their defaults).
const rapidxml::xml_node<char>* RequiredMatch3Child(const rapidxml::xml_node<char>* description, const char* name);
// min + r (max - min) of the element's two attributes (0 for a missing one).
float RandomMatch3Value(const rapidxml::xml_node<char>* element, const char* minName, const char* maxName);
// The time at which a curve of that duration is read: clamp(age /
// duration, 0, 1); 1 for a duration <= 0.
float Match3CurveTime(float age, float duration);

// One fragment flying off a breaking obstacle of the match-3 board: thrown
// by its manager, it falls under the effects' gravity with horizontal drag,
// spins, casts a shadow while raised and may flash additively. Screen pixels,
// y up; it is finished once it has dropped below the bottom of the screen
// (never by age). Its curves come from a particle description (see
// Match3ParticleManager.h); a missing required element is logged and read
// as a default (opaque, no flash, no spin, speed 0).
//
// Spark mode (orientAlongVelocity): the image turns along the velocity; no
// spin and no shadow.
class Match3Particle : public VisualObject {
public:
    Match3Particle(const FPoint& position, const rapidxml::xml_node<char>* description, bool orientAlongVelocity,
                   bool pushable);
    ~Match3Particle() override;

    // The bare image with its image rectangle starting at the transform's origin.
    void Draw() override = 0;
    void Update(float dt) override;
    bool IsFinished() override;
    virtual FPoint GetHalfSize() = 0;
    // Shadow, then the image (and its additive flash).
    virtual void DrawWithEffects();

    float GetAlpha() const;
    FPoint GetPosition() const { return position; }
    FPoint GetVelocity() const { return velocity; }
    void SetVelocity(const FPoint& v) { velocity = v; }
    void MakeVelocityXPositive();
    void MakeVelocityXNegative();
    void MakeRotationNegative();
    void MakeRotationPositive();
    float GetInitialScale() const;
    float GetAngle() const { return angle; }
    float GetAge() const { return age; }
    float GetScale() const;
    std::size_t GetBlastCount() const { return blastIds.size(); }

    // A wave pushes the particle away from its centre: once per wave id, at
    // most three waves, 250 px/s for the first and 500 for the others. Within
    // the radius unless force; never at 0.1 px or less from the centre.
    bool ApplyBlast(int waveId, bool force, const FPoint& centre, float radius);

protected:
    float CurveTime(float duration) const { return Match3CurveTime(age, duration); }

    bool pushable;
    bool orientAlongVelocity;
    int blendMode = 0;
    float age = 0.0f;
    FPoint position;
    FPoint velocity;

private:
    void ReadRotation(const rapidxml::xml_node<char>* element);
    void ReadSize(const rapidxml::xml_node<char>* element);
    void DrawShadow();
    void SetRotationSign(float sign);

    float angle = 0.0f;
    std::vector<float> rotationKeys;  // the rotation speed's key values, for the sign changes
    SplinePath<float> rotationSpeed;
    float rotationDuration = 1.0f;
    SplinePath<float> alpha;
    float alphaDuration = 1.0f;
    SplinePath<float> shadow;
    float shadowDuration = 1.0f;
    SplinePath<float> highlight;
    float highlightDuration = 1.0f;
    math::TimeSpline size;
    float sizeDuration = 1.0f;
    std::set<int> blastIds;
};

// A fragment drawn from a texture, with an optional glow effect following it
// and an optional strip trailing behind it. The child element gives "posX",
// "posY" (offset from the anchor) and "textureId".
class Match3TextureParticle : public Match3Particle {
public:
    Match3TextureParticle(const FPoint& anchor, const rapidxml::xml_node<char>* child,
                          const rapidxml::xml_node<char>* description, const std::string& glowName,
                          bool orientAlongVelocity, bool pushable);
    ~Match3TextureParticle() override;

    void Draw() override;
    FPoint GetHalfSize() override;
    void Update(float dt) override;
    void DrawWithEffects() override;
    // Off the screen and, with a strip, the strip has gone too.
    bool IsFinished() override;

    // A strip under the parabola the particle would fly without drag, from
    // its head back against the direction of flight. A particle without
    // horizontal speed has no such parabola and gets no strip.
    void CreateStripTrace(const rapidxml::xml_node<char>* stripDescription);

    const std::shared_ptr<StripEffect>& GetStrip() const { return strip; }
    Render::Texture* GetTexture() const { return texture; }

private:
    std::unique_ptr<ParticleEffect> glow;  // null when the particle has none
    std::shared_ptr<StripEffect> strip;
    Render::Texture* texture = nullptr;  // owned by the resource manager
    IPoint halfSize;
};
