/*
 * Turns the pieces of a description, plus an optional artefact, into particles with ready-made
 * curves, then moves, drops and draws them. The constructor adds each particle to the list before
 * its curves are filled through particles.back(), so both builders rely on their piece being the
 * last one. They end path1 at a landing point, start the hop there, and time size and alpha over
 * phase 1 but the flash over both phases.
 */
#include "match3fx/Match3MoneyParticleManager.h"

#include "core/math/Interpolation.h"
#include "core/math/MathFunctions.h"
#include "core/math/Random.h"
#include "core/xml/XmlReaders.h"
#include "match3board/Match3Types.h"
#include "match3fx/FieldTextAnimation.h"
#include "match3fx/Match3EffectLayers.h"
#include "match3fx/Match3MoneyParticle.h"
#include "scene/particles/EffectLibrary.h"
#include "scene/particles/ParticleEffect.h"

#include <cmath>

namespace {

using Node = rapidxml::xml_node<char>;


float R()
{
    return Core::RandUnit();
}

// The hop after landing: to one side, to the other, ending rise px above.
void BuildHop(KeyFrameSpline<FPoint>& path2, const FPoint& landing, float rise)
{
    // With g = 1 the piece swings 10 to 15 px right, then as far left of the landing while
    // climbing, and ends straight above it; g = -1 mirrors this.
    const float g = int(R() * 2.0f) != 0 ? -1.0f : 1.0f;
    path2 = KeyFrameSpline<FPoint>();
    path2.addKey(0.0f, landing);
    path2.addKey(0.3f, landing + RandomPointBetween(FPoint(10 * g, 7), FPoint(15 * g, 13)));
    path2.addKey(0.6f, landing + RandomPointBetween(FPoint(-10 * g, 20), FPoint(-15 * g, 30)));
    path2.addKey(1.0f, landing + FPoint(0.0f, rise));
    path2.CalculateGradient(false);
}

void ConstantCurve(KeyFrameSpline<float>& curve, float value)
{
    curve = KeyFrameSpline<float>();
    curve.addKey(0.0f, value);
    curve.addKey(1.0f, value);
    curve.CalculateGradient(false);
}

// The landing flash; early and late are how long before and after landing
// the flash rises and settles.
void LandingFlash(KeyFrameSpline<float>& highlight, float phase1, float total, float early, float late)
{
    // Key times are fractions of the whole flight: with phase1 1.2, total 2.4, early 0.05 and late
    // 0.1 the flash holds v until 0.479, peaks at 0.5 and settles at 0.542.
    const float v = 0.6f + R() * 0.3f;
    highlight = KeyFrameSpline<float>();
    highlight.addKey(0.0f, 0.0f);
    highlight.addKey(0.2f + R() * 0.1f, v);
    highlight.addKey((phase1 - early) / total, v);
    highlight.addKey(phase1 / total, 2.5f * v);
    highlight.addKey((phase1 + late) / total, 0.7f * v);
    highlight.addKey(1.0f, 0.7f * v);
    highlight.CalculateGradient(false);
}

}  // namespace

// Each axis has its own draw, so the point falls anywhere in the rectangle with corners a and b,
// not just on the line between them. Either corner may have the larger coordinate.
FPoint RandomPointBetween(const FPoint& a, const FPoint& b)
{
    const float r2 = R();
    const float r1 = R();
    return a + FPoint(r1 * (b.x - a.x), r2 * (b.y - a.y));
}

Match3MoneyParticleManager::Match3MoneyParticleManager(const FPoint& anchor, const FPoint& target,
                                                       const Node* description, const std::string& childName,
                                                       const std::string& tailEffectName,
                                                       const Match3FlightArtefact* artefact,
                                                       Match3EffectLayers* effectLayers,
                                                       const std::string& soundName)
{
    if (description && !childName.empty())
        for (const Node* child = description->first_node(childName.c_str()); child;
             child = child->next_sibling(childName.c_str())) {
            particles.push_back(
                std::make_shared<Match3MoneyTextureParticle>(child, description, tailEffectName, std::string()));
            BuildFlight(IPoint(Xml::ReadInt(child, "x"), Xml::ReadInt(child, "y")), anchor, target);
        }
    if (artefact && !artefact->textureId.empty())
        BuildArtefact(anchor, target, description, tailEffectName, *artefact, effectLayers, soundName);
    // Taken once everything is built: HasStartedArriving compares the shrinking list with it.
    initialCount = int(particles.size());
}

Match3MoneyParticleManager::~Match3MoneyParticleManager() = default;

void Match3MoneyParticleManager::BuildFlight(const IPoint& offset, const FPoint& anchor, const FPoint& target)
{
    Match3MoneyParticle& piece = *particles.back();
    const int h = CELL_SIZE / 2;
    FPoint d(float(offset.x - h), float(offset.y - h));
    // A piece exactly at the cell's centre has no direction to burst in; it is sent to the right.
    if (d.x == 0.0f && d.y == 0.0f)
        d = FPoint(1.0f, 0.0f);
    float phi = d.GetAngle() - math::kPi / 2.0f;
    if (phi < -math::kPi)
        phi += 2.0f * math::kPi;
    // Squeezes the direction towards the horizontal: 0 to 180 degrees off straight up become 45 to
    // 135. A piece 45 degrees up to the right has phi -45, u 0.25 and beta 67.5, and launches at
    // 22.5 degrees.
    const float u = math::Clamp(0.0f, 1.0f, math::Abs(phi) / math::kPi);
    const float beta = math::kPi / 4.0f + u * (3.0f * math::kPi / 4.0f - math::kPi / 4.0f);
    const float launch = math::Sign(phi) * beta + math::kPi / 2.0f;
    const FPoint kick = FPoint(1.0f, 0.0f).Rotated(launch) * (1.5f * d.Length());
    const float q = R() * 0.2f;
    // The small power keeps long flights short: 400 px take 1.1 to 1.3, 800 px only about 1.35 to
    // 1.6.
    piece.phase1Duration = std::pow((target - anchor).Length() / 400.0f, 0.3f) * (1.1f + q);
    const FPoint p0 = anchor + FPoint(offset);
    piece.path1.addKey(0.0f, p0);
    const FPoint p1 = p0 + kick;
    const FPoint w = (target - p1) * 0.5f;
    const float radius = w.Length() * 0.5f;
    const float gamma = d.x >= 0.0f ? -math::kPi / 2.0f + R() * math::kPi : math::kPi / 2.0f + R() * math::kPi;
    // p1 is not a key itself; the kick only shifts this middle key, which lies off the midpoint
    // between p1 and the target by a quarter of their distance. gamma points right for pieces
    // right of the centre and left for the others, so the path bulges to the piece's own side.
    piece.path1.addKey(0.7f, p1 + w + FPoint(std::cos(gamma), std::sin(gamma)) * radius);
    // The landing follows the bulge: s is 1 for gamma 0, 0 for straight up or down and -1 for
    // straight left. A gamma of 45 degrees gives 0.5, which is 60 px right of the target.
    const float s = d.x >= 0.0f ? 1.0f - math::Abs(gamma) / (math::kPi / 2.0f) : math::Abs(math::kPi - gamma) / (math::kPi / 2.0f) - 1.0f;
    const FPoint p3 = target + FPoint(s * 120.0f, R() * 20.0f - 10.0f);
    piece.path1.addKey(1.0f, p3);
    piece.path1.CalculateGradient(false);
    piece.phase2Duration = 1.0f + R() * 0.5f;
    BuildHop(piece.path2, p3, 50.0f);
    piece.sizeDuration = piece.phase1Duration;
    ConstantCurve(piece.size, 1.0f);
    const float total = piece.phase1Duration + piece.phase2Duration;
    piece.highlightDuration = total;
    LandingFlash(piece.highlight, piece.phase1Duration, total, 0.05f, 0.1f);
    piece.alphaDuration = piece.phase1Duration;
    ConstantCurve(piece.alpha, 1.0f);
    piece.Update(0.0f);
}

void Match3MoneyParticleManager::BuildArtefact(const FPoint& anchor, const FPoint& target, const Node* description,
                                               const std::string& tailEffectName,
                                               const Match3FlightArtefact& artefact,
                                               Match3EffectLayers* effectLayers, const std::string& soundName)
{
    particles.push_back(
        std::make_shared<Match3MoneyTextureParticle>(nullptr, description, tailEffectName, artefact.textureId));
    Match3MoneyParticle& piece = *particles.back();
    const FPoint c0 = anchor + FPoint(CELL_SIZE / 2, CELL_SIZE / 2);
    const bool right = int(R() * 100.0f) > 49;
    const FPoint landing = target + FPoint(right ? 50.0f + R() * 49.0f : -117.0f + R() * 29.0f, 0.0f);
    // Depends on height alone: a target 200 px above the cell gives 2.0. It is positive only while
    // the target is less than 400 px below the cell.
    piece.phase1Duration = (target.y - c0.y + 400.0f) / 300.0f;
    float amplitude = 100.0f + R() * 80.0f;
    if (int(R() * 100.0f) < 50)
        amplitude = -amplitude;
    const float waves = (1.0f + R() * 2.0f) * math::kPi;
    for (int i = 0; i < 30; ++i) {
        const float g = i / 29.0f;
        // Until g = 0.4 q is 0 and the piece stays in its cell; then m eases it to the landing. At
        // g = 0.7 q and m are 0.5 and the sway is at its widest before the cosine scales it. sin(m
        // pi) vanishes at both ends, so the sway moves neither start nor landing.
        const float q = math::Clamp(0.0f, 1.0f, (g - 0.4f) / 0.6f);
        const float m = (1.0f - std::cos(q * math::kPi)) / 2.0f;
        const FPoint p = LerpFPoint(c0, landing, m);
        piece.path1.addKey(g, FPoint(p.x + std::sin(m * math::kPi) * amplitude * std::cos(g * waves), p.y));
    }
    piece.path1.CalculateGradient(false);
    piece.phase2Duration = 1.0f + R() * 0.5f;
    // Read from the last key rather than from landing, so the hop joins the path without a
    // rounding gap.
    BuildHop(piece.path2, piece.path1.getKeys().back().value, 70.0f);
    piece.sizeDuration = piece.phase1Duration;
    const float pulses[][2] = {{0, 1},     {0.1f, 1.5f}, {0.2f, 1},    {0.25f, 1.5f}, {0.3f, 2},
                               {0.4f, 1.5f}, {0.5f, 1.2f}, {0.6f, 1}, {0.7f, 0.8f}, {1, 0.7f}};
    for (const auto& pulse : pulses)
        piece.size.addKey(pulse[0], pulse[1]);
    piece.size.CalculateGradient(false);
    const float total = piece.phase1Duration + piece.phase2Duration;
    piece.highlightDuration = total;
    LandingFlash(piece.highlight, piece.phase1Duration, total, 0.1f, 0.2f);
    piece.alphaDuration = piece.phase1Duration;
    ConstantCurve(piece.alpha, 1.0f);
    // Replaces any rotation curve the piece already holds: an artefact does not spin.
    piece.rotationSpeed.Clear();
    piece.rotationSpeed.addKey(0.0f);
    piece.rotationSpeed.addKey(0.0f);
    piece.rotationSpeed.CalculateGradient(false);
    // Must follow the curves and precede the appearance effect, which takes piece.position.
    piece.Update(0.0f);
    if (ParticleEffect* prototype = Core::EffectLibrary::FindEffect("ArtefactAppearance")) {
        piece.appearance = std::make_unique<ParticleEffect>(*prototype);
        piece.appearance->SetPos(piece.position);
        piece.appearance->Reset();
    }
    // The text copies the flight time and path: the piece may be gone first.
    if (effectLayers)
        effectLayers->Add(5, new FieldTextAnimation(artefact.nameTextId, piece.phase1Duration, 0.4f, piece.path1,
                                                    soundName));
}

void Match3MoneyParticleManager::Update(float dt)
{
    auto out = particles.begin();
    // Compacts the list in place, keeping its order. Until a piece is finished, out points at the
    // piece itself; shared_ptr's move assignment goes through a temporary, so moving it onto
    // itself leaves it intact.
    for (auto& piece : particles) {
        piece->Update(dt);
        if (!piece->IsFinished())
            *out++ = std::move(piece);
    }
    particles.erase(out, particles.end());
}

bool Match3MoneyParticleManager::IsFinished()
{
    // Also true from the start when nothing was built, while HasStartedArriving then stays false.
    return particles.empty();
}

bool Match3MoneyParticleManager::HasStartedArriving()
{
    // Update has dropped a finished piece, so the loop below could no longer find it.
    if (int(particles.size()) < initialCount)
        return true;
    for (const auto& piece : particles)
        if (piece->IsFirstPhaseOver())
            return true;
    return false;
}

void Match3MoneyParticleManager::DrawFirstPhase()
{
    // The test is the opposite of DrawSecondPhase's: one frame needs both calls to show the whole
    // flight, and no piece is drawn twice.
    for (const auto& piece : particles)
        if (!piece->IsFirstPhaseOver())
            piece->DrawWithEffects();
}

void Match3MoneyParticleManager::DrawSecondPhase()
{
    for (const auto& piece : particles)
        if (piece->IsFirstPhaseOver())
            piece->DrawWithEffects();
}
