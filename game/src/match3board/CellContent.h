#pragma once

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "match3board/BoardMotion.h"
#include "match3board/Match3Types.h"
#include "scene/particles/EffectsContainer.h"

#include <functional>
#include <memory>
#include <string>

namespace Render {
class Animation;
class Texture;
}
namespace rapidxml {
template <class Ch>
class xml_node;
}

// What the board needs of a running motion of a piece (a fall, a swap, a
// hop); the match-3 effects provide the motions themselves.
class BoardMotion {
public:
    virtual ~BoardMotion() = default;
    virtual bool Update(float dt) = 0;  // true when finished
    virtual float GetSpeed() const = 0;
    virtual FPoint GetPosition() const = 0;
    virtual int GetStage() const = 0;
    // The factor the piece is drawn at, about its cell's centre.
    virtual float GetScale() const = 0;
};

// What the board needs of an effect running on a piece (ground cracking,
// a treasure's sparkle).
class PieceEffect {
public:
    virtual ~PieceEffect() = default;
    virtual bool Update(float dt) = 0;  // true when finished
    virtual bool IsRunning() const = 0;
    // Drawn over the piece with the cell's lower-left corner at position.
    virtual void Draw(const FPoint&) {}
    // A treasure sparkle's shine, and the restart of its particle effect.
    virtual void Start() {}
    virtual void Restart() {}
};

// A piece of the board: the chip of one cell with its ice, ground, box,
// treasure and the state of its motions and animation. Always held by a
// shared pointer; a slot of the piece grid takes the reference when the
// piece moves.
class CellContent {
public:
    // The field's description root is passed for treasure sparkles; null
    // where none is needed.
    CellContent(const std::string& animationName, int ice, int ground, const std::string& artefactNameTextId,
                bool fallingDown, int box, bool topGround, rapidxml::xml_node<char>* descriptionNode,
                bool reshufflable);

    // Looks frame animations up by id; until the chip pictures exist none is
    // found and pieces draw from their pictures alone.
    static std::function<std::shared_ptr<Render::Animation>(const std::string&)> findAnimation;
    // Builds the ground-cracking effect and a treasure's sparkle; none
    // until the match-3 effects provide them.
    static std::function<std::shared_ptr<PieceEffect>()> makeGroundCracking;
    // A diagonal sparkle runs over the artefact's picture.
    static std::function<std::shared_ptr<PieceEffect>(rapidxml::xml_node<char>* flight, const std::string& particle,
                                                      bool diagonal, Render::Texture* artefactPicture)>
        makeTreasureSparkle;
    // Seconds of the chip's wiggle (the chip-rotation data of the visuals).
    static float chipRotationDuration;
    // Seconds a touch waits before the wiggle may start again.
    static float holdDownDelay;
    // Called when a piece's ground cracking has ended (the field sends
    // itself "AddGroundRemovingEffect").
    static std::function<void()> onGroundCrackingEnded;

    void SetGround(int kind, const std::string& artefactId, rapidxml::xml_node<char>* descriptionNode);
    void SetGroundType(int kind);
    void SetAnimation(const std::string& animationId);
    void ResetMotion();
    // Replaces the motion by a new one (field-local pixels).
    void MoveTo(const BoardMove& motion);
    // Kind 7: a trembling extra motion, then the frames played once; kind 2:
    // a small hop (an extra motion from just below the place with the
    // upward speed hopSpeed), no frames; any other kind plays the frames in
    // that play mode of the frame animation.
    void StartAction(int frameFrom, int frameTo, int kind, float hopSpeed, float frameRate);
    // Restarts the chip's wiggle once the hold-down delay has passed; an
    // iced piece waits while its ice steam runs.
    void Touch();
    bool StartGroundCracking();
    // An iced piece whose sparkle has ended sparkles again; false when it
    // has no ice or its sparkle still runs.
    bool StartIceShine();
    bool IsIceEffectRunning(const ParticleEffect* effect) const;
    // The ice steam and sparkle with the cell's lower-left corner at the point.
    void DrawIceEffects(const IPoint& at) const;
    void BreakIce();
    void SetOffset(const IPoint& point) { offset = point; }
    void SetPulse(float time, float duration);
    void ClearAnimationFound() { hasAnimation = false; }
    // False when the piece's motion has just finished.
    bool Update(float dt);

    bool IsTreasure() const { return IsTreasureGround(groundType); }
    int StonesLevel() const;
    int GroundHardness() const;
    bool IsMoving() const { return move != nullptr; }
    bool HasExtraMove() const { return extraMove != nullptr; }
    bool IsIdle() const { return !move && !extraMove && box == 0; }
    bool IsCovered() const { return box != 0; }
    float GetSpeed() const;
    FPoint GetMovePosition() const;
    // The scale of the motion the position comes from; 1 when still.
    float GetMoveScale() const;
    bool HasMoveInStage4() const { return move && move->GetStage() == 4; }
    bool IsTreasureSparkleRunning() const;
    bool HasRunningEffect() const;

    int GetIce() const { return ice; }
    int GetGroundType() const { return groundType; }
    int GetBoxType() const { return boxType; }
    int GetBox() const { return box; }
    bool GetFallingDown() const { return fallingDown; }
    bool GetTopGround() const { return topGround; }

    bool reshufflable;
    std::shared_ptr<PieceEffect> shining;
    float animScale = 1.0f;
    float touchTime;
    std::shared_ptr<BoardMotion> move;
    std::shared_ptr<BoardMotion> extraMove;
    std::shared_ptr<Render::Animation> animation;
    bool animating = false;
    // The ground's crack, kept once it has ended (the ground then goes at
    // the next match hit, which the removal sweep makes).
    std::shared_ptr<PieceEffect> groundCracking;
    float pulseDuration = 1.0f;
    float pulseTime = 0.0f;
    int boxType;
    int emptyGroundType;
    int emptyGroundDecorationType;
    int ice;
    std::string firstIceTexture = "Match3FirstIce";
    std::string secondIceTexture = "Match3SecondIce";
    int groundType = 0;
    // The artefact of the ground or the box, from the artefacts table.
    struct Artefact {
        std::string name;
        Render::Texture* groundTexture = nullptr;
        Render::Texture* flightTexture = nullptr;
        int price = 0;
        int reserved = 0;
    } artefact;
    bool fallingDown;
    int box;
    std::string boxTexture;
    bool topGround;
    float groundRemoveTime = 0.0f;
    bool hasAnimation = false;
    IPoint offset;
    std::string artefactNameTextId;
    bool groundRemoved = false;
    // The ground cracking has ended and the field's removal sweep has not
    // hit the ground yet.
    bool groundRemovalPending = false;
    // The ice steam (restarted by a touch) and the ice sparkle of an iced
    // piece, placed at the cell's centre relative to its lower-left corner;
    // each is null or alive in iceEffects, which is made for an iced piece
    // only (a plain chip, the board's most made object, takes no list).
    std::unique_ptr<EffectsContainer> iceEffects;
    ParticleEffect* iceSteam = nullptr;
    ParticleEffect* iceShining = nullptr;
    bool showIce = true, showStones = true, showBox = true, showGranite = true, showGround = true;
    bool changed = false;

private:
    // The ice effects' list, made at the first need.
    EffectsContainer& IceEffects();
    // The named effect started at the cell's centre; null when unknown.
    ParticleEffect* StartIceEffect(const std::string& name);

    static const std::string kSingleIceSteam, kDoubleIceSteam, kSingleIceShining, kDoubleIceShining;
};
