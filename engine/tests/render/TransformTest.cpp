/*
 * Checks how the device's matrix modes route shifts, scales, turns, loads and stack operations to
 * the world, projection and first texture matrices. The tests choose a mode, apply operations,
 * then read the matrix back and compare it within 1e-6. The mode is device state that later calls
 * depend on, so the order of the calls in a test matters. The last two tests cover projecting a
 * point to pixels and the look-at and frustum setters.
 */
#include "fixtures/RenderTestSupport.h"

#include "render/gl/GlDevice.h"

using RenderTest::DeviceTest;

namespace {

class Transforms : public DeviceTest {
protected:
    math::Matrix4 Texture0()
    {
        // Read back from the GL device, so the tests see the matrix that reached it.
        math::Matrix4 m;
        device->GetGlDevice()->GetTransform(Render::Gl::TextureTransformSlot(0), m);
        return m;
    }
    static bool Same(const math::Matrix4& a, const math::Matrix4& b) { return a.IsNearlyEqual(b, 1e-6f); }
};

TEST_F(Transforms, AModeOutsideTheTableIsKeptButChangesNoMatrix)
{
    device->SetMatrixMode(42);
    EXPECT_EQ(device->GetMatrixMode(), 42);
    // Taken after the mode switch, so both comparisons below cover just the five operations that
    // follow.
    const math::Matrix4 world = device->GetWorldMatrix(), projection = device->GetProjectionMatrix();
    device->Translate(math::Vector3(5, 6, 7));
    device->Scale(2, 2, 2);
    device->Rotate(math::Vector3(0, 0, 1), 45);
    device->LoadMatrix(math::Matrix4::Scaling(3, 3, 3));
    device->PopMatrix();
    EXPECT_TRUE(Same(device->GetWorldMatrix(), world));
    EXPECT_TRUE(Same(device->GetProjectionMatrix(), projection));
    device->PushMatrix();  // a zero matrix, onto the stack chosen before (world)
    EXPECT_EQ(device->GetMatrixStackDepth(Render::kMatrixWorld), 1);
    EXPECT_EQ(device->GetMatrixStackDepth(42), 0);
}

TEST_F(Transforms, NothingChangesForAZeroShiftOrTurnOrAUnitScale)
{
    device->SetMatrixMode(Render::kMatrixTexture0);
    device->ScaleUniform(2);
    const math::Matrix4 scaled = Texture0();
    device->Translate(math::Vector3(0, 0, 0));
    device->Rotate(math::Vector3(0, 0, 1), 0.000005f);
    // These factors are 5e-6 away from 1. Applied to the stored factor of 2 they would move an
    // entry by 1e-5, ten times the tolerance of Same, so a scale that is not skipped fails the
    // test.
    device->Scale(1.000005f, 0.999995f, 1);
    device->ScaleUniform(1.00001f - 0.000005f);
    EXPECT_TRUE(Same(Texture0(), scaled));
}

TEST_F(Transforms, ATextureShiftDropsTheScaleAndATextureScaleKeepsTheShift)
{
    device->SetMatrixMode(Render::kMatrixTexture0);
    device->ScaleUniform(2);
    // The shift lands in m[8] and m[9], the z of 9 is dropped, and the earlier factor of 2 is
    // gone.
    device->Translate(math::Vector3(0.25f, 0.5f, 9));
    math::Matrix4 expected = math::Matrix4().SetIdentity();
    expected.m[8] = 0.25f;
    expected.m[9] = 0.5f;
    EXPECT_TRUE(Same(Texture0(), expected));
    device->ScaleUniform(3);
    // The diagonal becomes 3, its last entry included, while the shift stays 0.25 and 0.5 instead
    // of growing to 0.75 and 1.5.
    math::Matrix4 scaled(3, 0, 0, 0, 0, 3, 0, 0, 0.25f, 0.5f, 3, 0, 0, 0, 0, 3);
    EXPECT_TRUE(Same(Texture0(), scaled));
}

TEST_F(Transforms, MultipliedMatricesApplyFirstAndPopRestores)
{
    device->SetMatrixMode(Render::kMatrixWorld);
    device->LoadIdentity();
    device->Translate(math::Vector3(1, 0, 0));
    device->PushMatrix();
    device->MultMatrix(math::Matrix4::Scaling(2, 2, 2));
    // The scale acts before the shift: 1 * 2 + 1 = 3. The other order would give (1 + 1) * 2 = 4.
    EXPECT_TRUE(math::Vector3(1, 0, 0).Transform(device->GetWorldMatrix()).IsNearlyEqual(math::Vector3(3, 0, 0), 1e-6f));
    device->PopMatrix();
    device->PopMatrix();  // empty: unchanged
    EXPECT_TRUE(Same(device->GetWorldMatrix(), math::Matrix4::Translation(1, 0, 0)));
    EXPECT_EQ(device->GetMatrixStackDepth(Render::kMatrixWorld), 0);
}

TEST_F(Transforms, TextureModesBeyondTheFirstKeepTheStackChosenBefore)
{
    device->SetMatrixMode(Render::kMatrixProjection);
    device->SetMatrixMode(5);
    device->PushMatrix();
    EXPECT_EQ(device->GetMatrixStackDepth(Render::kMatrixProjection), 1);
    EXPECT_EQ(device->GetMatrixStackDepth(5), 0);
}

TEST_F(Transforms, APointProjectsToBackBufferPixelsCountedFromTheTop)
{
    device->SetFullViewport();
    device->BeginScreenSpace();
    device->StoreTransforms();
    EXPECT_EQ(device->ProjectToScreen(math::Vector3(0, 0, 0)).y, 767);
    // y runs against the input: 0 gives 767 and 100 gives 667.
    const IPoint p = device->ProjectToScreen(math::Vector3(100, 100, 0));
    EXPECT_EQ(p.x, 99);
    EXPECT_EQ(p.y, 667);
    device->EndScreenSpace();
}

TEST_F(Transforms, LookAtGoesIntoTheWorldMatrixAndFrustumsSetThePlanes)
{
    device->SetLookAt(math::Vector3(0, 0, 10), math::Vector3(0, 0, 0));
    EXPECT_TRUE(Same(device->GetWorldMatrix(), math::LookAtRH(math::Vector3(0, 0, 10), math::Vector3(0, 0, 0),
                                                              math::Vector3(0, 1, 0))));
    EXPECT_TRUE(Same(device->GetViewMatrix(), math::Matrix4().SetIdentity()));
    device->SetFrustumProjection(-1, 1, -1, 1, 2, 50);
    EXPECT_FLOAT_EQ(device->GetNearPlane(), 2);
    EXPECT_FLOAT_EQ(device->GetFarPlane(), 50);
    math::Matrix4 viewProjection;
    // The combined matrix is view times projection, in that order, and already reflects the new
    // frustum.
    device->GetViewMatrix().Multiply(device->GetProjectionMatrix(), viewProjection);
    EXPECT_TRUE(Same(device->GetViewProjectionMatrix(), viewProjection));
}

}  // namespace
