#pragma once

#include "core/math/FPoint.h"
#include "core/math/IPoint.h"
#include "scene/particles/EffectsContainer.h"

#include <memory>
#include <string>

class DisplayObject2D;
class Message;

// An object of a hidden-object scene: its picture on the 2D display list and
// what the mode keeps beside it (its list text, its group, whether the editor
// may pick it, whether it is shown).
class ISpySprite {
public:
    explicit ISpySprite(std::shared_ptr<DisplayObject2D> display);
    virtual ~ISpySprite();
    ISpySprite(const ISpySprite&) = delete;
    ISpySprite& operator=(const ISpySprite&) = delete;

    // Nothing while hidden: the picture advances.
    virtual void Update(float dt);
    // The picture's press test at the point.
    virtual bool MouseDown(const IPoint& point);
    // Forwarded to the picture; an item answers whether it hovers.
    virtual bool MouseMove(const IPoint& point);
    // Whether the point is on the object. Unless testOnly, a hit on an item
    // still to be found also stops its particle effect and its glow.
    bool HitTest(const IPoint& point, bool testOnly);
    // Messages of the field to its objects; a plain sprite takes none.
    virtual void AcceptMessage(const Message& message);

    std::shared_ptr<DisplayObject2D> display;
    std::string displayName;  // the list text; empty for scenery
    bool hasGroup = false;
    std::string group;
    bool mouseEnabled = true;  // the editor may pick it
    bool visible = true;       // drawn and updated

protected:
    // What a hit does to the object when it is not only a test.
    virtual void OnHit() {}
};

// A scene object that can be found.
class ISpyItem : public ISpySprite {
public:
    enum State { Collecting = 0, Leaving = 1, ToFind = 2, Gone = 3 };

    using ISpySprite::ISpySprite;

    // "ItemSetNextShellPos": the point "pos" becomes the end of its flight.
    void AcceptMessage(const Message& message) override;

    int state = ToFind;
    EffectsContainer particleEffects;  // the item's particle effect
    bool effectPlaying = false;
    bool glowing = false;  // pulses for the tutorial
    FPoint flightTarget;   // where a shell flies to the panel

protected:
    void OnHit() override;
};
