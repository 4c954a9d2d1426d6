/*
 * Builds bursts of textured particles that fly out of an anchor point, then moves, draws and drops
 * them. The constructors do the setup: they read speed and angle ranges from XML, spread the
 * particles over the angle range and give each its velocity. After that the owner calls Update and
 * Draw each frame until IsFinished reports an empty list. The two managers differ in their fan:
 * fragments get jitter, avoid the vertical and turn to their own side of the cell, while sparks
 * are spaced exactly.
 */
#include "match3fx/Match3ParticleManager.h"

#include "core/math/MathFunctions.h"
#include "core/math/Random.h"
#include "core/xml/XmlReaders.h"
#include "match3board/Match3Types.h"
#include "match3fx/Match3Particle.h"

#include <algorithm>
#include <cmath>

namespace {

using Node = rapidxml::xml_node<char>;
using ParticleList = std::vector<std::shared_ptr<Match3TextureParticle>>;


// Turns a polar velocity into x and y: 0 degrees points along positive x, so (0, 100) gives (100,
// 0).
FPoint VelocityAt(float degrees, float speed)
{
    return FPoint(1.0f, 0.0f).Rotated(degrees * math::kPi / 180.0f) * speed;
}

void DrawAll(const ParticleList& particles)
{
    for (const auto& particle : particles)
        particle->DrawWithEffects();
}

// Compacts the list in place: unfinished particles slide down over finished ones, which keeps the
// draw order. While nothing has been dropped, a pointer is moved onto itself, which shared_ptr
// allows without losing its object.
void UpdateAll(ParticleList& particles, float dt)
{
    auto out = particles.begin();
    for (auto& particle : particles) {
        particle->Update(dt);
        if (!particle->IsFinished())
            *out++ = std::move(particle);
    }
    particles.erase(out, particles.end());
}

}  // namespace

Match3ParticleManager::Match3ParticleManager(const FPoint& anchor, const Node* parent, const std::string& childName,
                                             const std::string& glowName, const Node* stripDescription)
{
    // Without a description the list stays empty, so IsFinished is true from the start.
    if (!parent)
        return;
    // The fan needs the number of fragments before the first is placed, hence a counting pass
    // ahead of the building pass.
    int n = 0;
    for (const Node* child = parent->first_node(childName.c_str()); child;
         child = child->next_sibling(childName.c_str()))
        ++n;
    const Node* velocityVector = RequiredMatch3Child(parent, "velocityVector");
    // The angle range is required only when there is a fragment to use it.
    const Node* velocityAngle = n > 0 ? RequiredMatch3Child(parent, "velocityAngle") : nullptr;
    const float minAngle = Xml::ReadFloat(velocityAngle, "min");
    const float maxAngle = Xml::ReadFloat(velocityAngle, "max");
    particles.reserve(n);
    int i = 0;
    for (const Node* child = parent->first_node(childName.c_str()); child;
         child = child->next_sibling(childName.c_str()), ++i) {
        auto particle = std::make_shared<Match3TextureParticle>(anchor, child, parent, glowName, false, true);
        particles.push_back(particle);
        float speed = RandomMatch3Value(velocityVector, "min", "max");
        // Up to a tenth of a step either way. Over 60 to 120 degrees with four fragments a step is
        // 20 degrees, so each strays by at most 2.
        const float jitter = Core::RandUnit() * 0.2f - 0.1f;
        const float angle = FanAngle(minAngle, maxAngle, i, n, jitter);
        speed *= SpeedFactor(angle);
        particle->SetVelocity(VelocityAt(angle, speed));
        // The side of the cell has the last word on left or right, so this follows SetVelocity. A
        // fragment exactly half a cell from the anchor counts as left.
        if (particle->GetPosition().x - anchor.x > CELL_SIZE / 2) {
            particle->MakeVelocityXPositive();
            particle->MakeRotationNegative();
        } else {
            particle->MakeVelocityXNegative();
            particle->MakeRotationPositive();
        }
        if (stripDescription)
            particle->CreateStripTrace(stripDescription);
    }
}

Match3ParticleManager::~Match3ParticleManager() = default;

float Match3ParticleManager::FanAngle(float minAngle, float maxAngle, int i, int n, float jitter)
{
    // One fragment would divide by n - 1 = 0: it takes the range's start.
    float angle = n > 1 ? minAngle + (maxAngle - minAngle) * (float(i) + jitter) / float(n - 1) : minAngle;
    // Angles within 5 degrees of straight up are pushed out to the nearer edge, and exactly 90
    // goes to 95. For 0 to 180 degrees, three fragments and no jitter, the middle one comes out at
    // 90 and leaves at 95.
    if (angle > 85.0f && angle < 90.0f)
        angle = 85.0f;
    else if (angle >= 90.0f && angle < 95.0f)
        angle = 95.0f;
    return angle;
}

float Match3ParticleManager::SpeedFactor(float angle)
{
    // Folds the angle about the vertical so that both sides get equal speed: 45 and 135 both give
    // d = 45 and a factor of 0.5^0.85 + 0.2, about 0.75. Steeper fragments fly faster, up to 1.2
    // at 90.
    const float d = angle < 90.0f ? angle : 180.0f - angle;
    return math::Sign(angle) * std::pow(math::Abs(d / 90.0f), 0.85f) + 0.2f;
}

void Match3ParticleManager::Draw()
{
    DrawAll(particles);
}

void Match3ParticleManager::Update(float dt)
{
    UpdateAll(particles, dt);
}

bool Match3ParticleManager::AcceptMessage(const Message&)
{
    return false;
}

bool Match3ParticleManager::ApplyBlast(const int& waveId, const bool& force, const FPoint& centre,
                                       const float& radius)
{
    // A blast removes nothing here; a particle that it finishes goes in the next Update.
    for (const auto& particle : particles)
        particle->ApplyBlast(waveId, force, centre, radius);
    return false;
}

bool Match3ParticleManager::IsFinished()
{
    return particles.empty();
}

Match3SparksManager::Match3SparksManager(const FPoint& anchor, const Node* description, bool orientAlongVelocity,
                                         const Node* stripDescription)
{
    const Node* pe = description ? RequiredMatch3Child(description, "particle") : nullptr;
    const int n = Xml::ReadInt(pe, "n");
    // The lookups below need a description, so a null one relies on its count ending the
    // constructor here.
    if (n <= 0)
        return;
    const Node* velocityVector = RequiredMatch3Child(description, "velocityVector");
    const Node* velocityAngle = RequiredMatch3Child(description, "velocityAngle");
    const float minAngle = Xml::ReadFloat(velocityAngle, "min");
    const float maxAngle = Xml::ReadFloat(velocityAngle, "max");
    particles.reserve(n);
    for (int i = 0; i < n; ++i) {
        auto particle = std::make_shared<Match3TextureParticle>(anchor, pe, description, std::string(),
                                                                orientAlongVelocity, false);
        particles.push_back(particle);
        float speed = RandomMatch3Value(velocityVector, "min", "max");
        // A range wholly on one side of the vertical has one steepest spark: the first if the
        // range lies above 90, the last if below. Its random speed is replaced, so a maximum of
        // 300 gives 250 to 280. A range that spans 90 has no such spark.
        if ((minAngle > 90.0f && i == 0) || (maxAngle < 90.0f && i == n - 1))
            speed = Xml::ReadFloat(velocityVector, "max") + (Core::RandUnit() * 30.0f - 50.0f);
        // One spark would divide by n - 1 = 0: it takes the range's start.
        const float angle = n > 1 ? minAngle + (maxAngle - minAngle) * float(i) / float(n - 1) : minAngle;
        particle->SetVelocity(VelocityAt(angle, speed));
        if (stripDescription)
            particle->CreateStripTrace(stripDescription);
    }
}

Match3SparksManager::~Match3SparksManager() = default;

void Match3SparksManager::Draw()
{
    DrawAll(particles);
}

void Match3SparksManager::Update(float dt)
{
    UpdateAll(particles, dt);
}

bool Match3SparksManager::IsFinished()
{
    return particles.empty();
}
