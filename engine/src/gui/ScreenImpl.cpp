#include "gui/ScreenImpl.h"

namespace Core {

ScreenImpl screen;

void ScreenImpl::DispatchQueuedMessages() {}

void ScreenImpl::Update(float) {}

void ScreenImpl::Draw() {}

void ScreenImpl::MouseDown(const IPoint&) {}

void ScreenImpl::MouseUp(const IPoint&) {}

void ScreenImpl::MouseMove(const IPoint&) {}

void ScreenImpl::MouseDoubleClick(const IPoint&) {}

void ScreenImpl::KeyPress(int) {}

void ScreenImpl::MouseWheel(int) {}

}  // namespace Core
