/*
 * Supplies the neutral defaults that let a subclass override only the operations it needs, and
 * gives every constructed object, copies included, its own id.
 */
#include "sprites/VisualObject.h"

namespace {

int NextUniqueId()
{
    static int counter = 0;
    // Incremented before use, so the first object gets 1.
    return ++counter;
}

}  // namespace

VisualObject::VisualObject() : uniqueId(NextUniqueId()) {}

// The source is ignored on purpose: its id is the only state here, and sharing it would give two
// objects one id.
VisualObject::VisualObject(const VisualObject&) : uniqueId(NextUniqueId()) {}

VisualObject& VisualObject::operator=(const VisualObject&)
{
    return *this;  // the id stays the object's own
}

VisualObject::~VisualObject() = default;

void VisualObject::AcceptMessage(const Message&) {}

bool VisualObject::MouseDown(const IPoint&)
{
    return false;
}

void VisualObject::MouseUp(const IPoint&) {}

void VisualObject::MouseMove(const IPoint&) {}

void VisualObject::MouseWheel(int) {}

void VisualObject::MouseOver(const IPoint&) {}

bool VisualObject::ContainsPoint(const IPoint&)
{
    return false;
}

int VisualObject::GetCursorState(const IPoint&)
{
    return 0;
}

void VisualObject::Activate() {}

bool VisualObject::IsFinished()
{
    return false;
}

void VisualObject::Show() {}

void VisualObject::Hide() {}

void VisualObject::UploadResources() {}

void VisualObject::ReleaseResources() {}
