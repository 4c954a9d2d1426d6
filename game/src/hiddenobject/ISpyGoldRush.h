#pragma once

#include "core/math/FPoint.h"
#include "hiddenobject/ISpyItemString.h"

#include <memory>

class TextPrinter;

// The gold-rush level's counter in the bottom panel: the label "ISpy_GoldRush"
// and the number of gold items still to find, popping in like a list entry.
class ISpyGoldRush {
public:
    ISpyGoldRush(const FPoint& position, int count);

    void Update(float dt);
    void Draw() const;
    // One gold item found: the number drops by one and stops at 0.
    void CountDown();

    int GetCount() const { return count; }
    const std::string& GetCounterText() const;

private:
    void MakeCounter();

    std::shared_ptr<TextPrinter> label;
    std::shared_ptr<TextPrinter> counter;
    FPoint position;
    ISpyPopIn popIn;
    FPoint offset;
    float scale = 0.0f;
    int count = 0;
};
