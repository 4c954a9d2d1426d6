#pragma once

#include <array>
#include <memory>
#include <vector>

class EffectBase;
class Message;
struct FPoint;

// The match-3 field's nine ordered effect lists. The field draws each layer
// at a fixed point of its own drawing; the lists own their effects and
// delete each exactly once, after it reported finished or on Clear.
class Match3EffectLayers {
public:
    static constexpr int kLayerCount = 9;
    // The layer whose effects receive explosion waves.
    static constexpr int kBlastLayer = 5;

    Match3EffectLayers();
    ~Match3EffectLayers();
    Match3EffectLayers(const Match3EffectLayers&) = delete;
    Match3EffectLayers& operator=(const Match3EffectLayers&) = delete;

    // Takes the effect; an index outside 0..8 or a null effect is logged and
    // the effect deleted.
    void Add(int layer, EffectBase* effect);
    // Updates every effect once, layer 0 first, in insertion order, and
    // deletes those that report finished.
    void Update(float dt);
    // DrawLayered for effects with layered drawing, Draw for the others.
    void DrawLayer(int layer);
    // DrawSecondPass of the layer's effects with layered drawing.
    void DrawSecondPass(int layer);
    // Offered layer by layer in insertion order; true at the first effect
    // that consumes it.
    bool AcceptMessage(const Message& message);
    // Every effect of the blast layer gets the wave.
    void ApplyBlast(const int& waveId, const bool& force, const FPoint& centre, const float& radius);
    void Clear();

    std::size_t Count(int layer) const;
    std::size_t Count() const;

private:
    using Layer = std::vector<std::unique_ptr<EffectBase>>;
    // The layer, or null (logged) for an index outside 0..8.
    Layer* At(int layer, const char* operation);

    std::array<Layer, kLayerCount> layers;
};
