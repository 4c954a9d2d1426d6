// The model animation resource: built from its description, cloned per game
// object, updated and drawn; the sample fish of the data folder drawn with
// skinning on the graphics card and on the processor.
#include "fixtures/ReviewedPicture.h"
#include "fixtures/RenderTestSupport.h"
#include "fixtures/ResourceFixture.h"

#include "core/files/Files.h"
#include "core/math/IRect.h"
#include "render/RecordingRenderDevice.h"
#include "resources/ModelAnimation.h"
#include "scene/graph/Animation.h"
#include "scene/graph/MeshNode.h"
#include "scene/graph/ModelNode.h"
#include "scene/model/SkinnedMesh.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using math::Matrix4;
using math::Vector3;
using ::testing::HasSubstr;

namespace {

// A model: the top-level mesh node "outer" carrying a second mesh node
// "inner", a bone node "joint", and an animation "nod" moving the joint.
const char* const kNested = R"(<model name="%NAME%">
  <meshes><mesh id="tri"><vertices count="3">
    <vertex x="0" y="0" z="0" tu="0" tv="0"/><vertex x="1" y="0" z="0" tu="1" tv="0"/><vertex x="0" y="1" z="0" tu="0" tv="1"/>
  </vertices><faces count="1"><face a="0" b="1" c="2"/></faces></mesh></meshes>
  <node name="outer"><mesh ref="tri"/><node name="inner"><mesh ref="tri"/></node></node>
  <node name="joint"/>
  <animations><animation name="nod" duration="2" ticksPerSec="1"><channel node="joint">
    <positions><position time="0" x="0" y="0" z="0"/><position time="2" x="0" y="4" z="0"/></positions>
    <scalings><scaling time="0" x="1" y="1" z="1"/></scalings>
  </channel></animation></animations>
</model>)";

std::string Named(const std::string& name)
{
    std::string text = kNested;
    // The 6 is the length of the placeholder %NAME%, which occurs once in the template.
    text.replace(text.find("%NAME%"), 6, name);
    return text;
}

// A description element parsed from text, alive as long as the object.
class Description {
public:
    explicit Description(const std::string& xml) : text(xml.begin(), xml.end())
    {
        // rapidxml needs writable text that ends in a zero. It is appended before data() is taken,
        // because growing the vector may move its buffer.
        text.push_back('\0');
        document.parse<0>(text.data());
    }
    const rapidxml::xml_node<>* Element() const { return document.first_node(); }

private:
    // The nodes point into this buffer, so it is declared before the document and is destroyed
    // after it.
    std::vector<char> text;
    rapidxml::xml_document<> document;
};

class ModelAnimations : public ::testing::Test {
protected:
    std::unique_ptr<Render::ModelAnimation> Make(const std::string& children = "")
    {
        // The description lives only until this function returns, so the resource has to take what
        // it needs from the element in its constructor. The path names a file in the temporary
        // folder, which a test writes beforehand unless it wants the reading to fail.
        Description description("<animation id=\"m\" path=\"" + dir.File("model.xml") + "\">" + children +
                                "</animation>");
        return std::make_unique<Render::ModelAnimation>(description.Element());
    }

    // A device that records the calls made to it, which lets the tests check what Draw does
    // without any picture.
    ResourceTestDevice device;
    TestSupport::TempDir dir;
};

float JointY(const Render::ModelAnimation& animation)
{
    // The animation must have a model with a node named "joint", since neither lookup is checked.
    return animation.GetModel()->FindNodeByName("joint")->GetCombinedTransform().GetTranslation().y;
}

TEST_F(ModelAnimations, TheBinaryFormBesideTheXmlIsTheOneRead)
{
    TestSupport::WriteWholeFile(dir.File("model.xml"), Named("fromXml"));
    EXPECT_EQ(Make()->GetModel()->GetName(), "fromXml");
    // The description and the XML file stay as they are. Only the new file with .bin appended to
    // the same path can change the name found next.
    TestSupport::WriteWholeFile(dir.File("model.xml.bin"), TestSupport::ReadWholeFile(SourceDataFolder() + "models/fish.xml.bin"));
    EXPECT_EQ(Make()->GetModel()->GetName(), "fish");
}

TEST_F(ModelAnimations, TheDescriptionScalesThenTurnsThenMovesTheModel)
{
    TestSupport::WriteWholeFile(dir.File("model.xml"), Named("m"));
    // Angles are in radians. A quarter turn about y takes the x axis to negative z, which fixes
    // the direction of rotation.
    auto quarter = Make(R"(<rotation y="1.5707964"/>)");
    EXPECT_TRUE(Vector3(1, 0, 0).Transform(quarter->GetModel()->GetLocalTransform()).IsNearlyEqual(Vector3(0, 0, -1), 1e-6f))
        << "a quarter turn about y";
    // The elements stand in the reverse of the order they take effect in: (1, 0, 0) is scaled to
    // (2, 0, 0), turned to (0, 2, 0) and moved to (10, 2, 0). Applied as written they would give
    // (0, 22, 0).
    auto all = Make(R"(<translation x="10"/><rotation z="1.5707964"/><scaling x="2" y="2" z="2"/>)");
    EXPECT_TRUE(Vector3(1, 0, 0).Transform(all->GetModel()->GetLocalTransform()).IsNearlyEqual(Vector3(10, 2, 0), 1e-5f));
}

TEST_F(ModelAnimations, AModelThatCannotBeReadLeavesAResourceWithoutModel)
{
    LogCapture log;
    // No model.xml was written, so the constructor cannot read one. It logs that and leaves the
    // model null instead of throwing.
    auto missing = Make();
    EXPECT_EQ(missing->GetModel(), nullptr);
    EXPECT_THAT(log.Text(), HasSubstr("Model file " + dir.File("model.xml") + " is not read"));
    // Updating, drawing and cloning must all cope with the null model. Draw may not even touch the
    // depth test, as the count below shows.
    missing->Update(1.0f);
    missing->Draw();
    EXPECT_EQ(missing->Clone()->GetModel(), nullptr);
    EXPECT_EQ(device.Count("SetDepthTest"), 0);
}

TEST_F(ModelAnimations, TwoCopiesAnimateIndependently)
{
    TestSupport::WriteWholeFile(dir.File("model.xml"), Named("m"));
    auto prototype = Make();
    auto first = prototype->Clone(), second = prototype->Clone();
    ASSERT_NE(first->GetModel(), second->GetModel());
    // Playing is started on each copy's own animation; the prototype is left alone and must still
    // be stopped at the end.
    for (auto* copy : {first.get(), second.get()})
        copy->GetModel()->GetAnimations().at("nod")->Play();
    first->Update(1.0f);
    second->Update(1.0f);
    // The second copy has moved for one second by now. Stopping takes its joint back to 0 at the
    // next update rather than holding it where it was.
    second->GetModel()->GetAnimations().at("nod")->Stop();
    first->Update(0.5f);
    second->Update(0.5f);
    // The channel raises the joint by 4 in 2 ticks at one tick per second, so 1 + 0.5 seconds give
    // a height of 3.
    EXPECT_FLOAT_EQ(JointY(*first), 3.0f);
    EXPECT_FLOAT_EQ(JointY(*second), 0.0f);
    EXPECT_EQ(prototype->GetModel()->GetAnimations().at("nod")->GetState(), SceneGraph::Animation::kStopped);
}

TEST_F(ModelAnimations, DrawingTurnsDepthTestingOnOnlyForTheModelAndMirrorsV)
{
    TestSupport::WriteWholeFile(dir.File("model.xml"), Named("m"));
    // The prototype is a temporary and is gone after this line, so the clone has to live without
    // it.
    auto animation = Make()->Clone();
    animation->Update(0.0f);
    // Clearing the record here leaves only the calls of Draw, which the positions below depend on.
    device.ClearCalls();
    animation->Draw();
    const std::vector<std::string>& calls = device.calls;
    // A call that was not made gets the position calls.size(). No position is greater, so the
    // comparison fails when the call expected first is missing.
    auto at = [&](const std::string& call) { return std::find(calls.begin(), calls.end(), call) - calls.begin(); };
    // The translation by 1 and the scaling by -1 together map v to 1 - v, so 0.25 becomes 0.75.
    // Both must be set before the model is drawn.
    EXPECT_LT(at("Translate([0 1 0])"), at("SetDepthTest(true)"));
    EXPECT_LT(at("Scale(1, -1, 1)"), at("SetDepthTest(true)"));
    EXPECT_LT(at("SetDepthTest(true)"), at("DrawIndexedMeshBuffer(3, null, null)"));
    // The positions are counted from the end, so one more call after the depth test is switched
    // off breaks these checks.
    EXPECT_EQ(calls[calls.size() - 4], "SetDepthTest(false)");
    EXPECT_EQ(calls.back(), "SetMatrixMode(1)");
    // There are two mesh nodes with one mesh each. If the outer node also drew the inner one,
    // which is drawn in its own right, the count would be 3.
    EXPECT_EQ(device.Count("DrawIndexedMeshBuffer"), 2) << "the nested mesh node is drawn once";
}

// The sections of data/Resources.xml that hold the fish: its textures, the
// shader programs (only with gpu) and the model animations, read in the data
// folder as the game does.
void LoadFishSections(Core::ResourceManager& manager, const std::string& tempFile, bool gpu)
{
    const std::string data = TestSupport::ReadWholeFile(SourceDataFolder() + "Resources.xml");
    // The end tag is searched from the start tag on, because sections of the same kind share it.
    // The end tag's length is added so that it is included. If the start is not found, substr
    // throws std::out_of_range.
    auto section = [&](const std::string& start, const std::string& end) {
        const std::size_t from = data.find(start), to = data.find(end, from);
        return data.substr(from, to + end.size() - from);
    };
    std::string text = "<Resources>" + section("<Textures group=\"Tank\"", "</Textures>");
    // Without the shader section there is no skinning program, and the meshes are then skinned on
    // the processor.
    if (gpu)
        text += section("<Shaders>", "</Shaders>");
    text += section("<ModelAnimations", "</ModelAnimations>") + "</Resources>";
    TestSupport::WriteWholeFile(tempFile, text);
    manager.LoadResourceFile(tempFile);
    manager.UploadGroup("Tank");
}

// The data folder is the current folder while it lives, as when the game runs.
class InDataFolder {
public:
    // The old folder is stored by the initialiser, before the body changes it.
    InDataFolder() : folder(Core::GetCurrentDirectoryPath()) { Core::SetCurrentFolder(SourceDataFolder()); }
    ~InDataFolder() { Core::SetCurrentFolder(folder); }
    // A copy would set the folder back a second time, at the end of its own life.
    InDataFolder(const InDataFolder&) = delete;
    InDataFolder& operator=(const InDataFolder&) = delete;

private:
    std::string folder;
};

class SampleFish : public RenderTest::DeviceTest {
protected:
    // The fish swimming for the given time, seen from the side, 200 units
    // long, and from above, 300 units long.
    void DrawFish(Core::ResourceManager& manager, float time)
    {
        std::shared_ptr<Render::ModelAnimation> fish = manager.GetModelAnimation("fish3d");
        // ASSERT needs a function returning void and leaves only that function, so the mesh
        // reaches the test through a member.
        ASSERT_TRUE(fish && fish->GetModel());
        fish->GetModel()->GetAnimations().at("swim")->Play();
        BeginFrame();
        for (int view = 0; view < 2; ++view) {
            Matrix4 place = view == 0 ? Matrix4::Scaling(68, 68, 68) : Matrix4::Scaling(100, 100, 100);
            // The turn comes after the scaling and before the move, so the fish turns about its
            // own origin and not about the corner of the screen.
            if (view == 1)
                place *= Matrix4::RotationX(1.5707964f);
            place *= Matrix4::Translation(view == 0 ? 300.0f : 700.0f, 384, 0);
            fish->GetModel()->SetLocalTransform(place);
            // The second view advances by 0 seconds: it takes on the new transform but keeps the
            // pose, so both views show the same moment.
            fish->Update(view == 0 ? time : 0.0f);
            fish->Draw();
        }
        EndFrame();
        mesh = std::dynamic_pointer_cast<SceneGraph::MeshNode>(fish->GetModel()->FindNodeByName("fish_mesh"))
                   ->GetMeshes()
                   .at(0);
    }

    // The fish drawn alone in a frame with the covered rectangle set; the
    // picture read back (rows from the bottom).
    std::vector<std::uint32_t> DrawnUnderCover(Render::ModelAnimation& fish, const IRect& cover)
    {
        BeginFrame();
        device->SetCoveredRect(cover);
        fish.Draw();
        // The empty rectangle covers nothing. Setting it before the frame ends keeps the cover
        // from reaching later draws.
        device->SetCoveredRect(IRect());
        EndFrame();
        return ReadBackBuffer();
    }

    // The factory is declared before the object that installs it, as that one refers to it and
    // must be gone first.
    ResourceFactory engineFactory;
    ScopedResourceFactory installed{engineFactory};
    TestSupport::TempDir dir;
    std::shared_ptr<SceneGraph::Mesh> mesh;
};

TEST_F(SampleFish, SkinningOnTheGraphicsCardAndOnTheProcessorDrawTheSamePicture)
{
    // Channels may differ by rounding at the edges of triangles; at most 0.2%
    // of the pixels may differ by more than 8 levels in some channel (on
    // llvmpipe 3 pixels differ, by 1 level).
    constexpr int kLevels = 8;
    constexpr double kShare = 0.002;
    std::vector<std::uint32_t> pictures[2];
    for (int gpu = 0; gpu < 2; ++gpu) {
        InDataFolder data;
        Core::ResourceManager manager;
        // Lookups have to find the local manager while the fish is loaded and drawn. The global
        // one is put back below, before the local one is destroyed at the end of the pass.
        Render::SetResourceCatalog(&manager);
        LoadFishSections(manager, dir.File("Fish.xml"), gpu == 1);
        DrawFish(manager, 0.88f);  // the tail turned furthest
        Render::SetResourceCatalog(&Core::resourceManager);
        EXPECT_EQ(device->GetShaderProgram(), nullptr) << "the skinning program is unbound after the draw";
        if (gpu == 1)
            EXPECT_TRUE(std::dynamic_pointer_cast<SceneGraph::GPUSkinnedMesh>(mesh));
        else
            EXPECT_TRUE(std::dynamic_pointer_cast<SceneGraph::SoftwareSkinnedMesh>(mesh));
        pictures[gpu] = ReadBackBuffer();
        // The mesh is let go before the group is released and the manager ends, so it does not
        // outlive what it draws with.
        mesh.reset();
        manager.ReleaseGroup("Tank");  // nothing stays bound of what the manager deletes
    }
    int differing = 0, drawn = 0;
    for (std::size_t i = 0; i < pictures[0].size(); ++i) {
        const std::uint32_t a = pictures[0][i], b = pictures[1][i];
        // The mask drops the alpha byte, so a pixel counts as drawn when it has any colour.
        drawn += (a & 0xFFFFFF) != 0;
        // The shifts 0, 8 and 16 pick blue, green and red. The break counts a pixel once even if
        // several channels differ.
        for (int shift = 0; shift <= 16; shift += 8)
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > kLevels) {
                ++differing;
                break;
            }
    }
    EXPECT_GT(drawn, 8000) << "the fish covers the picture";
    // The share allows 2 pixels in every 1000.
    EXPECT_LE(differing, kShare * pictures[0].size()) << differing << " pixels differ";
    const int reviewed = RenderTest::CompareWithReviewedPicture(pictures[1], backBufferWidth, backBufferHeight,
                                                                "engine/tests/resources/SampleFish", 8);
    EXPECT_GE(reviewed, 0) << "the reviewed picture is missing";
    EXPECT_LE(reviewed, 8);
}


TEST_F(SampleFish, AFishWhollyInsideTheCoveredRectangleIsNotDrawnAndOneReachingOutOfItIs)
{
    InDataFolder data;
    Core::ResourceManager manager;
    Render::SetResourceCatalog(&manager);
    LoadFishSections(manager, dir.File("Fish.xml"), true);
    std::shared_ptr<Render::ModelAnimation> fish = manager.GetModelAnimation("fish3d");
    ASSERT_TRUE(fish && fish->GetModel());
    fish->GetModel()->GetAnimations().at("swim")->Play();
    Matrix4 place = Matrix4::Scaling(68, 68, 68);
    place *= Matrix4::Translation(300.0f, 384, 0);
    fish->GetModel()->SetLocalTransform(place);
    // The fish is posed once and not updated again, so the pictures below can differ only through
    // the covered rectangle.
    fish->Update(0.88f);

    const std::vector<std::uint32_t> plain = DrawnUnderCover(*fish, IRect());
    // The drawn pixels' bounds, y downwards.
    int left = backBufferWidth, right = -1, top = backBufferHeight, bottom = -1;
    for (int row = 0; row < backBufferHeight; ++row)
        for (int x = 0; x < backBufferWidth; ++x)
            if (plain[std::size_t(row * backBufferWidth + x)] & 0xFFFFFF) {
                // The read-back starts with the bottom row while the rectangle counts from the
                // top, so row 0 becomes backBufferHeight - 1.
                const int y = backBufferHeight - 1 - row;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    ASSERT_GT(right - left, 100) << "the fish is drawn";
    // Both bounds are drawn columns, hence the + 1: left 10 and right 19 make a width of 10.
    // Inflating by 3 then gives x 7 and width 16.
    IRect roomy(left, top, right + 1 - left, bottom + 1 - top);
    roomy.Inflate(3);
    const std::vector<std::uint32_t> hidden = DrawnUnderCover(*fish, roomy);
    EXPECT_EQ(std::count_if(hidden.begin(), hidden.end(), [](std::uint32_t p) { return (p & 0xFFFFFF) != 0; }), 0)
        << "a fish the rectangle holds with three pixels to spare is left out";
    // Each edge pulled in past one column or row of drawn pixels.
    const IRect cuts[] = {IRect(left + 1, roomy.y, roomy.x + roomy.width - left - 1, roomy.height),
                          IRect(roomy.x, roomy.y, right - roomy.x, roomy.height),
                          IRect(roomy.x, top + 1, roomy.width, roomy.y + roomy.height - top - 1),
                          IRect(roomy.x, roomy.y, roomy.width, bottom - roomy.y)};
    // Equality with the uncovered picture means that a fish reaching out by one column or row is
    // drawn whole, not clipped to the part outside.
    for (const IRect& cut : cuts)
        EXPECT_TRUE(DrawnUnderCover(*fish, cut) == plain)
            << "covered at " << cut.x << ", " << cut.y << " " << cut.width << " x " << cut.height;
    // The catalogue is switched back and the fish dropped before the group is released, as the
    // local manager ends with this test.
    Render::SetResourceCatalog(&Core::resourceManager);
    fish.reset();
    manager.ReleaseGroup("Tank");
}

}  // namespace
