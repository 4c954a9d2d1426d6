#pragma once

#include "core/math/FPoint.h"
#include "hiddenobject/ISpyItemString.h"
#include "scene/particles/EffectsContainer.h"

#include <memory>
#include <string>
#include <vector>

// One numbered bubble of the diver level's row: it idles, becomes the
// current set's bubble and is done once its set is found, each step shown by
// its own effect.
class ISpyDiverBubble : public EffectsContainer {
public:
    enum State : int { Waiting = 0, BecomingCurrent = 1, Current = 2, BecomingDone = 3, Done = 4 };

    ISpyDiverBubble(const FPoint& position, const std::string& number);

    // The pop-in, while waiting or becoming current.
    void Update(float dt);
    // Moves on from a change whose effect has ended, then draws.
    void Draw();
    void BecomeCurrent();
    void BecomeDone();

    int state = Waiting;
    FPoint position;
    std::string number;

private:
    void PlayEffect(const std::string& name);

    ParticleEffect* effect = nullptr;  // held by this container while alive
    ISpyPopIn popIn;
    FPoint offset;
    float scale = 0.0f;
    float sizeFactor = 1.0f;  // each bubble slightly larger or smaller
};

// The diver level's row of numbered bubbles, one per set of three items;
// current is the set being played (-1 before the first).
class ISpyDiverBubbles {
public:
    // count bubbles 40 px apart, centred on the point, each a few pixels up
    // or down.
    ISpyDiverBubbles(int count, const FPoint& centre);

    // The next bubble becomes current and the one before it done.
    void Advance();
    void Update(float dt);
    void Draw();

    std::vector<std::shared_ptr<ISpyDiverBubble>> bubbles;
    int current = -1;
};
