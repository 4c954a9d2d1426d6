/*
 * Swaps the device's world and projection matrices for tank drawing and restores them when the
 * scope ends.
 */
#include "aquarium/TankProjectionScope.h"

#include "aquarium/ThreeD.h"
#include "render/RenderDeviceInterface.h"

TankProjectionScope::TankProjectionScope(const ThreeD* view, bool onScreenPlacement)
{
    if (!view || !Render::device)
        return;
    // Remembered only once the matrices are about to be pushed, so the destructor pops exactly
    // when the constructor pushed.
    device = Render::device;
    math::Matrix4 projection = view->GetViewProjection();
    if (onScreenPlacement) {
        // Clip space back to the design screen, then through the world.
        math::Matrix4 clipToDesign, placement;
        device->GetViewProjectionMatrix().Inverse(clipToDesign);
        clipToDesign.Multiply(device->GetWorldViewProjectionMatrix(), placement);
        // Starts from the tank's projection and adds the placement, replacing the plain projection
        // set above.
        view->GetViewProjection().Multiply(placement, projection);
    }
    device->SetMatrixMode(Render::kMatrixWorld);
    device->PushMatrix();
    device->LoadMatrix(math::Matrix4().SetIdentity());
    device->SetMatrixMode(Render::kMatrixProjection);
    device->PushMatrix();
    device->LoadMatrix(projection);
    device->SetMatrixMode(Render::kMatrixWorld);
}

TankProjectionScope::~TankProjectionScope()
{
    if (!device)
        return;
    // Each matrix is popped in its own mode, and world mode stays selected for later drawing.
    device->SetMatrixMode(Render::kMatrixProjection);
    device->PopMatrix();
    device->SetMatrixMode(Render::kMatrixWorld);
    device->PopMatrix();
}
