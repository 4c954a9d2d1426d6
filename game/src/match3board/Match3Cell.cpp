/*
 * Advances a cell's two lock animations and its attached effect, and draws its locks.
 */
#include "match3board/Match3Cell.h"

#include "match3board/CellContent.h"

#include <algorithm>

float Lock::setDuration[2] = {0.0f, 0.0f};

Lock::Lock(bool first) : first(first), clickTime(std::max(setDuration[0], setDuration[1]) + 1.0f) {}

void Lock::Click()
{
    // A click during the running animation is ignored, so repeated clicks can't keep it at its
    // first frame.
    if (clickTime >= setDuration[first ? 0 : 1])
        clickTime = 0.0f;
}

Match3Cell::Match3Cell() = default;

void Match3Cell::Update(float dt)
{
    lock.Update(dt);
    secondLock.Update(dt);
    if (cellEffect && cellEffect->Update(dt))
        cellEffect.reset();
}

void Match3Cell::DrawEffect()
{
    // Cell effects draw themselves once the match-3 effects provide them.
}

void Match3Cell::DrawLocks(const IPoint& position)
{
    if (locks == 1) {
        if (lockShown)
            lock.DrawAt(position);
    } else if (locks == 2) {
        // With two locks, lockShown hides the second only.
        lock.DrawAt(position);
        if (lockShown)
            secondLock.DrawAt(position);
    }
}
