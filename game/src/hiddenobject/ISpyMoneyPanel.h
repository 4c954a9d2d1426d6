#pragma once

#include "widgets/Panel.h"

// What the hidden-object screen asks of its money and shells panel, the
// panel of the panels file named "ISpyMoneyPanel": its counters, the stage
// caption and its two drawing passes (drawn after every other panel).
class ISpyMoneyPanel : public Panel {
public:
    using Panel::Panel;

    // Money and shells back to 0.
    virtual void Reset() = 0;
    // A fine is negative; the money never goes below 0.
    virtual void AddMoney(int amount) = 0;
    virtual int GetMoney() = 0;
    virtual void AddShell() = 0;
    virtual int GetShells() = 0;
    virtual void SetStage(int number) = 0;
    virtual void DrawBackground() = 0;
    virtual void DrawForeground() = 0;
};
