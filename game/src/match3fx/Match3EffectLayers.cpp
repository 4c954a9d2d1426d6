/*
 * Runs the match-3 effects from the moment they are handed over until they end. Add puts an effect
 * at the back of one list, Update advances the lists and destroys what has finished, and the draw
 * calls work on one list at a time, so the caller decides what lies between layers. Within a list
 * the oldest effect is drawn first, so later ones lie over it. A bad index does no harm: At logs
 * it and answers null, while Count just gives 0.
 */
#include "match3fx/Match3EffectLayers.h"

#include "core/Log.h"
#include "match3fx/EffectBase.h"

#include <string>

Match3EffectLayers::Match3EffectLayers() = default;

Match3EffectLayers::~Match3EffectLayers()
{
    Clear();
}

Match3EffectLayers::Layer* Match3EffectLayers::At(int layer, const char* operation)
{
    if (layer >= 0 && layer < kLayerCount)
        return &layers[layer];
    Core::LogError(std::string("Match3EffectLayers::") + operation + ": no effect layer " + std::to_string(layer));
    return nullptr;
}

void Match3EffectLayers::Add(int layer, EffectBase* effect)
{
    // Owned before the index is checked, so an effect refused below is deleted on return instead
    // of leaking.
    std::unique_ptr<EffectBase> owned(effect);
    Layer* list = At(layer, "Add");
    if (!list || !owned)
        return;
    owned->layer = layer;
    list->push_back(std::move(owned));
}

void Match3EffectLayers::Update(float dt)
{
    for (Layer& list : layers) {
        std::size_t i = 0;
        // The size is read again at each step and effects are reached by index, so an effect that
        // adds another to this list while updating does not upset the walk.
        while (i < list.size()) {
            list[i]->Update(dt);
            if (list[i]->IsFinished())
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));  // the next one moves up
            else
                ++i;
        }
    }
}

void Match3EffectLayers::DrawLayer(int layer)
{
    if (Layer* list = At(layer, "DrawLayer"))
        for (const auto& effect : *list) {
            if (effect->UsesLayeredDraw())
                effect->DrawLayered();
            else
                effect->Draw();
        }
}

void Match3EffectLayers::DrawSecondPass(int layer)
{
    if (Layer* list = At(layer, "DrawSecondPass"))
        for (const auto& effect : *list)
            if (effect->UsesLayeredDraw())
                effect->DrawSecondPass();
}

bool Match3EffectLayers::AcceptMessage(const Message& message)
{
    for (Layer& list : layers)
        for (const auto& effect : list)
            if (effect->AcceptMessage(message))
                return true;
    return false;
}

void Match3EffectLayers::ApplyBlast(const int& waveId, const bool& force, const FPoint& centre, const float& radius)
{
    for (const auto& effect : layers[kBlastLayer])
        effect->ApplyBlast(waveId, force, centre, radius);
}

void Match3EffectLayers::Clear()
{
    for (Layer& list : layers)
        list.clear();
}

std::size_t Match3EffectLayers::Count(int layer) const
{
    return layer >= 0 && layer < kLayerCount ? layers[layer].size() : 0;
}

std::size_t Match3EffectLayers::Count() const
{
    std::size_t total = 0;
    for (const Layer& list : layers)
        total += list.size();
    return total;
}
