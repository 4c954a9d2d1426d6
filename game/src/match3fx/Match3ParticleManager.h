#pragma once

#include "core/math/FPoint.h"

#include <memory>
#include <string>
#include <vector>

class Match3TextureParticle;
class Message;
namespace rapidxml {
template <class Ch>
class xml_node;
}

// A burst of fragments out of a match-3 cell. The parent element is the
// particle description of every fragment:
//   "blendMode" ("ALPHA" or "ADD"); children "velocityVector" (min, max px/s),
//   "angle" (min, max degrees), "rotationSpeed" (min, max multiplier,
//   minDuration, maxDuration, "key" value), "alpha" (durations, "key" value),
//   "size" (optional: durations, "key" min, max, time), "shadow" (optional:
//   durations, "key" min, max), "highlight" (durations, "key" min, max),
//   "velocityAngle" (min, max degrees),
// and one child named childName per fragment ("posX", "posY", "textureId").
// The fragments fan out evenly over the angle range, steering clear of the
// vertical; those right of the cell's middle fly right, the others left.
// The breaking effects derive it as their debris.
class Match3ParticleManager {
public:
    Match3ParticleManager(const FPoint& anchor, const rapidxml::xml_node<char>* parent, const std::string& childName,
                          const std::string& glowName, const rapidxml::xml_node<char>* stripDescription);
    Match3ParticleManager(const Match3ParticleManager&) = delete;
    Match3ParticleManager& operator=(const Match3ParticleManager&) = delete;

    // The fragments in creation order, the first lowest.
    virtual void Draw();
    // Each fragment moves; one that is finished is dropped at once.
    virtual void Update(float dt);
    virtual bool AcceptMessage(const Message& message);
    // Every fragment gets the wave; the answer is always false.
    virtual bool ApplyBlast(const int& waveId, const bool& force, const FPoint& centre, const float& radius);
    // No fragment left.
    virtual bool IsFinished();

    const std::vector<std::shared_ptr<Match3TextureParticle>>& GetParticles() const { return particles; }

    // The angle of fragment i of n over the range (jitter j in [-0.1, 0.1)),
    // moved off the vertical (85..95 degrees). A single fragment flies at the
    // range's minimum.
    static float FanAngle(float minAngle, float maxAngle, int i, int n, float jitter);
    // The factor of the speed at that angle: |D / 90|^0.85 + 0.2 (signed).
    static float SpeedFactor(float angle);

protected:
    ~Match3ParticleManager();

    std::vector<std::shared_ptr<Match3TextureParticle>> particles;
};

// A fan of n identical sparks ("particle" n, posX, posY, textureId) spread
// evenly over "velocityAngle"; the element is also every spark's particle
// description. The edge spark on the steep side flies 20 to 50 px/s below
// the maximum speed. Sparks are not pushed by blasts.
class Match3SparksManager {
public:
    Match3SparksManager(const FPoint& anchor, const rapidxml::xml_node<char>* description, bool orientAlongVelocity,
                        const rapidxml::xml_node<char>* stripDescription);
    ~Match3SparksManager();
    Match3SparksManager(const Match3SparksManager&) = delete;
    Match3SparksManager& operator=(const Match3SparksManager&) = delete;

    void Draw();
    void Update(float dt);
    bool IsFinished();

    const std::vector<std::shared_ptr<Match3TextureParticle>>& GetParticles() const { return particles; }

private:
    std::vector<std::shared_ptr<Match3TextureParticle>> particles;
};
