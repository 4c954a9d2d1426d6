#pragma once

class ThreeD;
namespace Render {
class RenderDeviceInterface;
}

// Draws tank items in the view's perspective for the scope's lifetime, with
// the world matrix made the identity: the fish models replace the world
// matrix with their own, so a transform left in it would reach only some
// items. Drawn into a render target, the world holds the target's vertical
// flip; with onScreenPlacement it is applied after the projection instead,
// or the models would land mirrored and upside down. The pick target is read
// unflipped, so a picking pass takes the plain projection. Nothing happens
// without a view or a device.
class TankProjectionScope {
public:
    TankProjectionScope(const ThreeD* view, bool onScreenPlacement);
    ~TankProjectionScope();
    TankProjectionScope(const TankProjectionScope&) = delete;
    TankProjectionScope& operator=(const TankProjectionScope&) = delete;

private:
    Render::RenderDeviceInterface* device = nullptr;
};
