// A present waits for the frame before it: a software driver that draws on
// its own threads is never more than two frames behind the game, so that the
// frames it would queue (each kept allocated for the rest of the run) stay
// two.
#include "fixtures/RenderTestSupport.h"

#include "render/RenderDeviceImpl.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

namespace {

class FramesInFlight : public RenderTest::DeviceTest {
protected:
    // A frame that takes the driver a while: translucent quads over the
    // whole screen, blended onto each other. A tenth of a second or so on
    // one driver thread, far longer than an empty frame's present, and well
    // inside the present's one-second wait on a loaded machine.
    void DrawSlowFrame()
    {
        BeginFrame();
        UseColourOnly();
        device->SetBlendMode(Render::kBlendAlpha);
        for (int i = 0; i < 50; ++i)
            DrawRect(0, 0, 1024, 768, 0x4000FF00u + std::uint32_t(i));
        EndFrame();
    }
};

TEST_F(FramesInFlight, PresentingAFrameWaitsUntilTheOneBeforeIsDrawn)
{
    DrawSlowFrame();
    // Marks the end of the first frame's drawing, before its present.
    const GLsync firstFrameDrawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    device->Present();
    EXPECT_FALSE(device->IsDeviceLost());

    BeginFrame();
    EndFrame();
    device->Present();

    EXPECT_EQ(glClientWaitSync(firstFrameDrawn, 0, 0), GLenum(GL_ALREADY_SIGNALED))
        << "the second present returned while the first frame was still being drawn";
    glDeleteSync(firstFrameDrawn);
}

}  // namespace
