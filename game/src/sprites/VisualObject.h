#pragma once

#include "core/math/IPoint.h"

class Message;

// The base of the game's drawable objects: display-list sprites, tank items,
// decorations, panels of effects. Each object takes the next number of a
// global counter as its unique id when it is constructed. Drawing and the
// frame step are the subclass's; every other operation does nothing or
// answers false / 0 until a subclass overrides it.
//
// Hit tests: ContainsPoint answers whether a screen point lies on the object;
// GetCursorState answers the cursor look over it (0 none, 1 over, 2 pressed).
// IsFinished is true once the object is done and its owner may drop it.
class VisualObject {
public:
    VisualObject();
    // A copy is a new object and takes a new id.
    VisualObject(const VisualObject& other);
    VisualObject& operator=(const VisualObject& other);
    virtual ~VisualObject();

    int GetUniqueId() const { return uniqueId; }

    virtual void Draw() = 0;
    virtual void Update(float dt) = 0;
    virtual void AcceptMessage(const Message& message);
    // True when the object took the press.
    virtual bool MouseDown(const IPoint& point);
    virtual void MouseUp(const IPoint& point);
    virtual void MouseMove(const IPoint& point);
    virtual void MouseWheel(int steps);
    // The cursor passes over the object.
    virtual void MouseOver(const IPoint& point);
    virtual bool ContainsPoint(const IPoint& point);
    virtual int GetCursorState(const IPoint& point);
    virtual void Activate();
    virtual bool IsFinished();
    virtual void Show();
    virtual void Hide();
    virtual void UploadResources();
    virtual void ReleaseResources();

private:
    int uniqueId;
};
