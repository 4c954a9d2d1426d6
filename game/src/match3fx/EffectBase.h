#pragma once

struct FPoint;
class Message;

// A timed animation of the match-3 board (a chip flashing away, a caption,
// debris, flying treasure). Created by the field, handed to its effect
// layers, which update, draw and finally delete it once IsFinished answers
// true; an effect never removes itself.
class EffectBase {
public:
    EffectBase() = default;
    virtual ~EffectBase() = default;
    EffectBase(const EffectBase&) = delete;
    EffectBase& operator=(const EffectBase&) = delete;

    virtual void Draw() = 0;
    // Drawn by a layer pass in place of Draw when UsesLayeredDraw answers true.
    virtual void DrawLayered() {}
    // The field's second pass over layers 7 and 6, for layered effects only.
    virtual void DrawSecondPass() {}
    virtual void Update(float dt) = 0;
    virtual bool IsFinished() = 0;
    virtual bool UsesLayeredDraw() { return false; }
    // True when the effect consumed the message.
    virtual bool AcceptMessage(const Message& message);
    // An explosion wave reaches the effect (radius in board pixels); callers
    // ignore the answer.
    virtual bool ApplyBlast(const int& waveId, const bool& force, const FPoint& centre, const float& radius);

    // The layer that holds the effect, set when it is added.
    int layer = 0;
};
