#pragma once

#include "core/curves/KeyFrameSpline.h"
#include "core/curves/SplinePath.h"
#include "core/math/FPoint.h"
#include "sprites/VisualObject.h"

#include <memory>
#include <string>

class ParticleEffect;
namespace Render {
class Texture;
}
namespace rapidxml {
template <class Ch>
class xml_node;
}

// One piece of treasure flying from its match-3 cell to the money panel:
// phase 1 along path1 to a landing point beside the target (eased), phase 2
// a small hop along path2, then it is finished. Drawn as seven copies along
// path1 (a motion blur fading by the "motionBlur" curve) with shadows and a
// landing flash. The manager (Match3MoneyParticleManager) builds the
// curves; the description gives "motionBlur" (required: "posSplineDt" and
// "key" x, time), "rotationSpeed" and "shadow" (optional).
class Match3MoneyParticle : public VisualObject {
public:
    explicit Match3MoneyParticle(const rapidxml::xml_node<char>* description);
    ~Match3MoneyParticle() override;

    // The bare image centred on the transform's origin.
    void Draw() override = 0;
    void Update(float dt) override;
    bool IsFinished() override;
    virtual void DrawWithEffects();
    virtual bool IsFirstPhaseOver();

    FPoint GetPosition() const { return position; }
    float GetAlpha() const;
    float GetAge() const { return age; }
    float GetPhase1Duration() const { return phase1Duration; }
    float GetPhase2Duration() const { return phase2Duration; }
    const KeyFrameSpline<FPoint>& GetPath1() const { return path1; }
    const KeyFrameSpline<FPoint>& GetPath2() const { return path2; }
    float GetSize() const;
    float GetHighlight() const;

protected:
    float CurveTime(float duration) const;

    FPoint position;
    float age = 0.0f;

private:
    friend class Match3MoneyParticleManager;

    void DrawCopy(const FPoint& place, float opacity, bool middle);
    void DrawCopyShadow(const FPoint& place, float opacity);
    void DrawCopyBody(const FPoint& place, float opacity);

    KeyFrameSpline<float> size;
    float sizeDuration = 1.0f;
    KeyFrameSpline<FPoint> path1;
    float phase1Duration = 1.0f;
    KeyFrameSpline<FPoint> path2;
    float phase2Duration = 1.0f;
    KeyFrameSpline<float> alpha;
    float alphaDuration = 1.0f;
    std::unique_ptr<ParticleEffect> appearance;  // an artefact's; null for other pieces
    KeyFrameSpline<float> highlight;
    float highlightDuration = 1.0f;
    SplinePath<float> rotationSpeed;
    float rotationDuration = 1.0f;
    float posSplineDt = 0.0f;
    KeyFrameSpline<float> motionBlur;
    float angle = 0.0f;
    SplinePath<float> shadow;
    float shadowDuration = 1.0f;
};

// A piece drawn from a texture over an enlarged glowing copy of itself
// ("glowMaxAlpha" of the description scales the glow by the flash), with
// a particle tail when valuable. A texture given by name (the artefact) is
// valuable; its tail stops emitting on landing and the piece lasts until
// the tail has died out.
class Match3MoneyTextureParticle : public Match3MoneyParticle {
public:
    // piece: "textureId", "valuable"; may be null when textureName is given.
    Match3MoneyTextureParticle(const rapidxml::xml_node<char>* piece, const rapidxml::xml_node<char>* description,
                               const std::string& tailEffectName, const std::string& textureName);
    ~Match3MoneyTextureParticle() override;

    void Draw() override;
    void Update(float dt) override;
    bool IsFinished() override;
    void DrawWithEffects() override;

    bool IsValuable() const { return valuable; }
    bool HasTail() const { return tail != nullptr; }

private:
    bool TailFinished() const;

    bool tailStarted = false;
    std::unique_ptr<ParticleEffect> tail;  // null when the piece has none
    Render::Texture* texture = nullptr;    // owned by the resource manager
    float glowMaxAlpha;
    bool valuable = false;
    bool explicitTexture;
};
