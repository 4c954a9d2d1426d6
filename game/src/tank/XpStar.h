#pragma once

// The experience stars that drop into the tank share one flag: a star is
// flying to the experience bar this frame. The tank clears it at the start
// of every update; a flying star sets it again.
class XpStar {
public:
    static void ClearFlyingFlag() { flying = false; }
    static void SetFlying() { flying = true; }
    static bool IsAnyFlying() { return flying; }

private:
    static inline bool flying = false;
};
