// The pieces of a decoration's states: pictures, effects and swaying meshes.
#include "DecorFixture.h"

#include "decor/EffectBeauty.h"
#include "decor/TextureBeauty.h"
#include "decor/TextureMesh.h"
#include "decor/WaterPlantBeauty.h"

#include "core/messages/Message.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// The attributes a piece writes, "name=value" joined by blanks, in order.
std::string Written(const BaseBeauty& piece)
{
    // The document owns the memory of its nodes, so the attributes are copied into a string before
    // it goes out of scope.
    rapidxml::xml_document<char> document;
    rapidxml::xml_node<char>* element = document.allocate_node(rapidxml::node_element, "item");
    document.append_node(element);
    piece.WriteDescription(element, document);
    std::string text;
    for (auto attribute = element->first_attribute(); attribute; attribute = attribute->next_attribute())
        text += std::string(text.empty() ? "" : " ") + attribute->name() + "=" + attribute->value();
    return text;
}

TEST_F(DecorTest, AMeshSwaysNothingAtItsBottomRowAndMaxShiftAtItsTop)
{
    XmlTestDocument item(R"xml(<item t="mesh" texId="DecorPlant" maxShift="8" meshW="3" meshH="4" angle="0"/>)xml");
    WaterPlantBeauty plant(item.Root());
    TextureMesh* mesh = plant.GetMesh();
    ASSERT_NE(mesh, nullptr);
    // Twenty steps of 0.25 cover five seconds of swaying, so the rule is checked at many phases
    // and not only at rest.
    for (int step = 0; step < 20; ++step) {
        plant.Update(0.25f);
        // Three columns of cells have four lines of vertices, 0 to 3. In the same way the four
        // rows run from vertex row 0 at the bottom to 4 at the top.
        for (unsigned column = 0; column <= 3; ++column) {
            const FPoint bottom = mesh->Vertex(column, 0) - mesh->GetRestVertexPosition(column, 0);
            EXPECT_FLOAT_EQ(bottom.x, 0.0f);
            EXPECT_FLOAT_EQ(bottom.y, 0.0f);
            // The top row runs on an ellipse of half-axes 8 and 0.3 x 8.
            const FPoint top = mesh->Vertex(column, 4) - mesh->GetRestVertexPosition(column, 4);
            // Dividing y by 0.3 turns the ellipse into a circle of radius 8. At x = 0, for
            // example, y is 2.4 and 2.4 / 0.3 = 8.
            EXPECT_NEAR(std::hypot(top.x, top.y / 0.3f), 8.0f, 1e-3f);
        }
    }
    device.device.ClearCalls();
    plant.Draw();
    // One quad is drawn for each cell: 3 x 4 = 12.
    EXPECT_EQ(device.device.Count("DrawQuad"), 12);
}

TEST_F(DecorTest, TheMeshEditorResizesTurnsAndSpeedsThePlant)
{
    XmlTestDocument item(R"xml(<item t="mesh" texId="DecorPlant" maxShift="8" meshW="3" meshH="0" angle="10"/>)xml");
    WaterPlantBeauty plant(item.Root());
    // Fewer than one row reads one.
    EXPECT_EQ(plant.GetMeshHeight(), 1);
    Message narrower("MeshResizing");
    // The value is a change, not a new size: 3 - 5 = -2, which is held at the smallest width of 1.
    narrower.getVariables().setInt("meshWidth", -5);
    plant.AcceptMessage(narrower);
    EXPECT_EQ(plant.GetMeshWidth(), 1);
    EXPECT_EQ(plant.GetMesh()->GetColumns(), 1u);
    Message taller("MeshResizing");
    // From the corrected height of 1, adding 2 gives 3.
    taller.getVariables().setInt("meshHeight", 2);
    plant.AcceptMessage(taller);
    EXPECT_EQ(plant.GetMeshHeight(), 3);

    Message turn("AngleShift");
    turn.getVariables().setFloat("shift", -4.0f);
    plant.AcceptMessage(turn);
    EXPECT_FLOAT_EQ(plant.GetAngle(), 6.0f);
    Message faster("TimeScaleMultiplier");
    faster.getVariables().setFloat("multiplier", 1.25f);
    plant.AcceptMessage(faster);
    // The label rounds the time scale to one decimal, while the written attribute keeps 1.250000.
    EXPECT_EQ(plant.GetEditLabel(), "w=1 h=3 timeScale=1.2");
    EXPECT_EQ(Written(plant), "t=mesh texId=DecorPlant maxShift=8 meshW=1 meshH=3 angle=6 timeScale=1.250000");
    Message slower("TimeScaleMultiplier");
    // 1.25 x 0.8 comes back to about 1, so the attribute disappears again.
    slower.getVariables().setFloat("multiplier", 0.8f);
    plant.AcceptMessage(slower);
    // About 1 is not written.
    EXPECT_EQ(Written(plant), "t=mesh texId=DecorPlant maxShift=8 meshW=1 meshH=3 angle=6");
}

TEST_F(DecorTest, APieceWritesItsPositionOnlyAwayFromTheOrigin)
{
    XmlTestDocument atOrigin(R"xml(<item t="static" texId="DecorMask"/>)xml");
    XmlTestDocument raised(R"xml(<item t="static" texId="DecorMask" x="0" y="5"/>)xml");
    XmlTestDocument effect(R"xml(<item t="effect" name="Bubbles" x="3" y="4" minPause="2"/>)xml");
    EXPECT_EQ(Written(TextureBeauty(atOrigin.Root())), "t=static texId=DecorMask");
    // One coordinate away from zero is enough for both to be written, so x=0 appears beside y=5.
    EXPECT_EQ(Written(TextureBeauty(raised.Root())), "t=static x=0 y=5 texId=DecorMask");
    EXPECT_EQ(Written(EffectBeauty(effect.Root())), "t=effect x=3 y=4 name=Bubbles minPause=2.000000");
}

TEST_F(DecorTest, APictureIsHitOnItsOpaquePixelsAtItsPosition)
{
    XmlTestDocument item(R"xml(<item t="static" texId="DecorBase" x="10" y="5"/>)xml");
    TextureBeauty picture(item.Root());
    EXPECT_TRUE(picture.ContainsPoint(IPoint(10, 5)));
    // Taking off the position (10, 5) gives the picture's own pixel (79, 25), which is opaque. The
    // next point falls on (85, 25), among the transparent columns, and the last lies 5 pixels left
    // of the picture.
    EXPECT_TRUE(picture.ContainsPoint(IPoint(89, 30)));
    EXPECT_FALSE(picture.ContainsPoint(IPoint(95, 30)));  // the transparent columns
    EXPECT_FALSE(picture.ContainsPoint(IPoint(5, 30)));
}

TEST_F(DecorTest, AnEffectShowsAtOnceAndAnUnknownOneDrawsNothing)
{
    XmlTestDocument known(R"xml(<item t="effect" name="Bubbles" x="50" y="10"/>)xml");
    EffectBeauty bubbles(known.Root());
    ASSERT_NE(bubbles.GetEffect(), nullptr);
    EXPECT_FLOAT_EQ(bubbles.GetEffect()->time, 0.0001f);
    bubbles.Update(2.0f);
    bubbles.Restart();
    // Restart takes the effect back to the same small start time after two seconds of play.
    EXPECT_FLOAT_EQ(bubbles.GetEffect()->time, 0.0001f);

    XmlTestDocument unknown(R"xml(<item t="effect" name="NoSuchEffect"/>)xml");
    EffectBeauty missing(unknown.Root());
    EXPECT_EQ(missing.GetEffect(), nullptr);
    // Cleared after construction, so the check below covers just the four calls on the piece
    // without an effect. None of them may reach the device.
    device.device.ClearCalls();
    missing.Restart();
    missing.Update(1.0f);
    missing.Draw();
    missing.UploadResources();
    EXPECT_TRUE(device.device.calls.empty());
    EXPECT_NE(Logged().find("NoSuchEffect"), std::string::npos);
}

}  // namespace
