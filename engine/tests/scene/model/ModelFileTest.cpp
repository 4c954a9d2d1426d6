// The XML and binary model readers on a recording device: what they build,
// and how they refuse damaged files.
#include "core/files/BinaryWriter.h"
#include "render/Material.h"
#include "render/RecordingRenderDevice.h"
#include "render/ShaderProgram.h"
#include "render/ResourceCatalog.h"
#include "render/Texture.h"
#include "scene/graph/KeyFramedAnimation.h"
#include "scene/graph/MeshNode.h"
#include "scene/graph/ModelNode.h"
#include "scene/model/BinaryContentProvider.h"
#include "scene/model/BoneContent.h"
#include "scene/model/MeshData.h"
#include "scene/model/SkinnedMesh.h"
#include "scene/model/XmlContentProvider.h"
#include "fixtures/ResourceFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <rapidxml/rapidxml.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

using math::Matrix4;
using math::Vector3;
using namespace SceneGraph;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// A recording device that may skin on the graphics card, with a catalog of
// textures made on request.
class ReaderDevice : public Render::RecordingRenderDevice, public Render::ResourceCatalog {
public:
    // The globals are remembered before the constructor body replaces them, so that the destructor
    // can put back whatever was installed before this test.
    ReaderDevice() : previousDevice(Render::device), previousCatalog(Render::GetResourceCatalog())
    {
        Render::device = this;
        Render::SetResourceCatalog(this);
    }
    // Without this the globals would go on pointing at a destroyed object once the test is over.
    ~ReaderDevice() override
    {
        Render::device = previousDevice;
        Render::SetResourceCatalog(previousCatalog);
    }
    // The limit of 83 bones is what the graphics card test relies on when it loads models of 83
    // and 84 bones.
    bool SupportsGpuSkinning(int bones) override { return gpuSkinning && bones <= 83; }
    bool IsPickTargetActive() override { return picking; }
    Render::ShaderProgram* GetShaderProgram() override { return program; }
    bool HasShader(const std::string&) override { return false; }
    Render::ShaderProgram* GetShader(const std::string&) override { return nullptr; }
    // The same id gives the same texture again, so a test can compare a material's texture with
    // the map entry by pointer. The map owns the textures, and the returned pointers hold as long
    // as this device.
    Render::Texture* GetTexture(const std::string& id, bool) override
    {
        auto& texture = textures[id];
        if (!texture)
            texture = std::make_unique<Render::Texture>();
        return texture.get();
    }

    bool gpuSkinning = false;
    bool picking = false;
    Render::ShaderProgram* program = nullptr;
    std::map<std::string, std::unique_ptr<Render::Texture>> textures;

private:
    Render::RenderDeviceInterface* previousDevice;
    Render::ResourceCatalog* previousCatalog;
};

// The sample files the model tool made, in the data folder of the source tree.
std::string SampleModel(const std::string& file)
{
    return SourceDataFolder() + "models/" + file;
}

// Shared by the XML tests, several of which edit it by searching for exact pieces of text, so a
// change of spelling or spacing here can break them. It holds irregular input on purpose: position
// keys out of order with two at time 5, a channel for a node that does not exist, a rate of 0, and
// a vertex count of 99 inside a mesh reference. Vertex 2 is shared half and half by the two bones.
const char* const kTwoBones = R"(<model name="eel">
  <materials>
    <material id="skin"><diffuse r="0.5" g="0.25" b="1" a="0.75"/><emissive r="0.1" g="0" b="0"/>
      <texture name="eel_skin"/></material>
  </materials>
  <meshes>
    <mesh id="body" material="skin">
      <vertices count="3">
        <vertex x="0" y="0" z="0" nx="0" ny="0" nz="1" tu="0" tv="0"/>
        <vertex x="2" y="0" z="0" nx="0" ny="0" nz="1" tu="1" tv="0"/>
        <vertex x="0" y="1" z="0" nx="0" ny="0" nz="1" tu="0" tv="1"/>
      </vertices>
      <faces count="1"><face a="0" b="1" c="2"/></faces>
      <bones count="2">
        <bone node="head"><weight vertex="0" weight="1"/><weight vertex="2" weight="0.5"/></bone>
        <bone node="tail"><matrix _11="1" _22="1" _33="1" _44="1" _41="-1"/><weight vertex="1" weight="1"/>
          <weight vertex="2" weight="0.5"/></bone>
      </bones>
    </mesh>
  </meshes>
  <node name="skin"><mesh ref="body"><vertices count="99"/></mesh></node>
  <node name="head"><matrix _11="1" _22="1" _33="1" _44="1" _42="3"/>
    <node name="tail"><matrix _11="1" _22="1" _33="1" _44="1" _41="1"/></node>
  </node>
  <animations>
    <animation name="wiggle" duration="10" ticksPerSec="0">
      <channel node="tail">
        <positions><position time="5" x="2" y="0" z="0"/><position time="0" x="1" y="0" z="0"/>
          <position time="5" x="3" y="0" z="0"/></positions>
        <scalings><scaling time="0" x="1" y="1" z="1"/></scalings>
      </channel>
      <channel node="nobody"><positions><position time="0" x="1" y="1" z="1"/></positions></channel>
    </animation>
  </animations>
</model>)";

// Each test gets a fresh device and folder. The device is installed before the test body runs, and
// models held in local variables of the body are gone before it is taken away.
class ModelFiles : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text)
    {
        TestSupport::WriteWholeFile(dir.File(name), text);
        return dir.File(name);
    }
    // Each call writes the same file name again, so a later load in one test replaces the file of
    // the earlier one. Log checks can therefore name the path as model.xml in the folder.
    std::shared_ptr<ModelNode> LoadXml(const std::string& text)
    {
        return XmlContentProvider().Load(Write("model.xml", text));
    }
    std::shared_ptr<ModelNode> LoadBinary(const Core::BinaryWriter& writer)
    {
        writer.SaveToFile(dir.File("model.bin"));
        return BinaryContentProvider().Load(dir.File("model.bin"));
    }

    ReaderDevice device;
    TestSupport::TempDir dir;
};

// Gives null if the node is missing, is not a mesh node, or carries no mesh or several. The
// dynamic cast passes a null node through as null, so one check covers the first two cases.
std::shared_ptr<Mesh> OnlyMesh(const ModelNode& model, const std::string& node)
{
    auto meshNode = std::dynamic_pointer_cast<MeshNode>(model.FindNodeByName(node));
    if (!meshNode || meshNode->GetMeshes().size() != 1)
        return nullptr;
    return meshNode->GetMeshes()[0];
}

// Binary pieces.
void WriteMatrix(Core::BinaryWriter& out, const Matrix4& m)
{
    for (float value : m.m)
        out.WriteFloat(value);
}

// The three counts for vertices, faces and bones come before the data they describe, and the data
// must follow in that same order. A caller that changes a count has to change the matching loop as
// well.
void WriteTriangleMesh(Core::BinaryWriter& out, const std::string& id, int bones)
{
    out.WriteString(id);
    out.WriteString("");
    out.WriteInt(3);
    out.WriteInt(1);
    out.WriteInt(bones);
    // Of the eight floats of a vertex only the one at the vertex's own number is 1, which puts the
    // corners at (1, 0, 0), (0, 1, 0) and (0, 0, 1).
    for (int v = 0; v < 3; ++v)
        for (int i = 0; i < 8; ++i)
            out.WriteFloat(i == v ? 1.0f : 0.0f);
    for (int index : {0, 1, 2})
        out.WriteInt(index);
    for (int b = 0; b < bones; ++b) {
        // The bones all name the node "joint", so a model that uses a mesh with bones should also
        // write a node of that name for them to bind to.
        out.WriteString("joint");
        WriteMatrix(out, Matrix4().SetIdentity());
        out.WriteInt(1);
        // The remainder keeps the vertex number within the three vertices however many bones are
        // asked for; bone 83, for example, weighs on vertex 2.
        out.WriteInt(b % 3);
        out.WriteFloat(1.0f);
    }
}

void WriteLeafNode(Core::BinaryWriter& out, const std::string& name, const std::vector<std::string>& meshIds)
{
    out.WriteString(name);
    WriteMatrix(out, Matrix4().SetIdentity());
    out.WriteInt(static_cast<int>(meshIds.size()));
    for (const auto& id : meshIds)
        out.WriteString(id);
    // The child count closes a node. Being 0, it makes the next thing written a sibling, or
    // whatever follows the list of nodes.
    out.WriteInt(0);
}

// Version, name, no materials, one mesh "tri" with the given bones, nodes
// "shape" (carrying "tri") and "joint", an animation of one channel.
Core::BinaryWriter SmallBinaryModel(int bones = 1)
{
    // The order of the writes is the file format, as no field carries a tag. With bones = 0 the
    // mesh is not skinned, which the drawing test uses.
    Core::BinaryWriter out;
    out.WriteInt(1);
    out.WriteString("small");
    out.WriteInt(0);
    out.WriteInt(1);
    WriteTriangleMesh(out, "tri", bones);
    out.WriteInt(2);
    WriteLeafNode(out, "shape", {"tri"});
    WriteLeafNode(out, "joint", {});
    out.WriteInt(1);
    out.WriteString("move");
    out.WriteFloat(4.0f);
    out.WriteFloat(2.0f);
    out.WriteInt(1);
    out.WriteString("joint");
    // A list of keys is its count followed by the keys, each a time and three values; a list
    // without keys is just the count 0. The final 0 is read as well: the truncation test expects a
    // file that lacks even its last byte to be refused.
    out.WriteInt(1);
    for (float value : {0.0f, 5.0f, 0.0f, 0.0f})
        out.WriteFloat(value);
    out.WriteInt(0);
    out.WriteInt(1);
    for (float value : {0.0f, 1.0f, 1.0f, 1.0f})
        out.WriteFloat(value);
    out.WriteInt(0);
    return out;
}

TEST_F(ModelFiles, AnXmlModelWithOneSkinnedMeshOfTwoBonesLoads)
{
    std::shared_ptr<ModelNode> model = LoadXml(kTwoBones);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->GetName(), "eel");
    // The roots are "skin" and "head"; "tail" sits below "head" and is not counted.
    EXPECT_EQ(model->GetRoots().size(), 2u);
    ASSERT_EQ(model->GetChildren().size(), 1u) << "the mesh node is also the model's child";
    EXPECT_EQ(model->GetChildren().at("skin"), model->FindNodeByName("skin"));
    EXPECT_TRUE(model->FindNodeByName("tail")->GetLocalTransform().GetTranslation() == Vector3(1, 0, 0));

    auto mesh = std::dynamic_pointer_cast<SoftwareSkinnedMesh>(OnlyMesh(*model, "skin"));
    ASSERT_TRUE(mesh) << "skinned on the processor where the device cannot";
    EXPECT_EQ(mesh->GetMeshData()->GetVertices().size(), 3u) << "the referenced mesh, not the referencing element";
    EXPECT_THAT(mesh->GetMeshData()->GetIndices(), ElementsAre(0, 1, 2));
    ASSERT_EQ(mesh->GetBones().size(), 2u);
    EXPECT_EQ(mesh->GetBones()[0]->GetNode(), model->FindNodeByName("head"));
    EXPECT_EQ(mesh->GetBones()[1]->GetNode(), model->FindNodeByName("tail"));
    EXPECT_TRUE(mesh->GetBones()[1]->GetOffsetMatrix().GetTranslation() == Vector3(-1, 0, 0));
    EXPECT_EQ(mesh->GetBones()[1]->GetWeights().size(), 2u);
    // The box comes from the mesh's vertices, whose largest x is 2 and largest y is 1.
    EXPECT_TRUE(model->GetChildren().at("skin")->GetBoundingBox().max == Vector3(2, 1, 0));

    const auto& material = mesh->GetMaterial();
    ASSERT_TRUE(material);
    EXPECT_FLOAT_EQ(material->GetAmbient().b, 1.0f) << "diffuse is the ambient colour too";
    EXPECT_FLOAT_EQ(material->GetDiffuse().a, 0.75f);
    EXPECT_FLOAT_EQ(material->GetSpecular().a, 1.0f) << "no specular element: the default";
    EXPECT_FLOAT_EQ(material->GetPower(), 0.0f);
    // The emissive element of the file has no "a" attribute, so the reader fills in 1.
    EXPECT_FLOAT_EQ(material->GetEmissive().a, 1.0f);
    EXPECT_EQ(material->GetTexture(), device.textures.at("eel_skin").get());
    EXPECT_EQ(material->GetTexture()->GetAddressMode(), 0) << "model textures wrap";
}

TEST_F(ModelFiles, AnimationsBindToNodesAndSortTheirKeys)
{
    std::shared_ptr<ModelNode> model = LoadXml(kTwoBones);
    ASSERT_TRUE(model);
    auto wiggle = std::dynamic_pointer_cast<KeyFramedAnimation>(model->GetAnimations().at("wiggle"));
    ASSERT_TRUE(wiggle);
    EXPECT_FLOAT_EQ(wiggle->GetTicksPerSecond(), 10.0f) << "a rate of 0 becomes the duration";
    ASSERT_EQ(wiggle->GetChannels().size(), 1u) << "the channel of a missing node is dropped";
    // The channels are keyed by weak pointers to their nodes, so the key has to be locked before
    // it can be compared.
    EXPECT_EQ(wiggle->GetChannels().begin()->first.lock(), model->FindNodeByName("tail"));
    auto channel = std::dynamic_pointer_cast<KeyFramedAnimationChannel>(wiggle->GetChannels().begin()->second);
    ASSERT_TRUE(channel);
    // The file gives times 5, 0, 5 with x = 2, 1, 3. Sorted by time they read 1, 2, 3, and the
    // last two stay in that order only if the sort is stable.
    const auto& keys = channel->GetPositionKeys();
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_FLOAT_EQ(keys[0].value.x, 1);
    EXPECT_FLOAT_EQ(keys[1].value.x, 2) << "equal times keep the file's order";
    EXPECT_FLOAT_EQ(keys[2].value.x, 3);
}

TEST_F(ModelFiles, SkinnedMeshesGoToTheGraphicsCardWhenTheDeviceCanSkinThatManyBones)
{
    device.gpuSkinning = true;
    std::shared_ptr<ModelNode> model = LoadXml(kTwoBones);
    EXPECT_TRUE(std::dynamic_pointer_cast<GPUSkinnedMesh>(OnlyMesh(*model, "skin")));

    // 84 is one bone over what the device accepts and 83 is exactly the limit, so the two binary
    // loads pin down both sides of the switch.
    std::shared_ptr<ModelNode> many = LoadBinary(SmallBinaryModel(84));
    ASSERT_TRUE(many);
    EXPECT_TRUE(std::dynamic_pointer_cast<SoftwareSkinnedMesh>(OnlyMesh(*many, "shape")))
        << "84 bones are skinned on the processor";
    EXPECT_TRUE(std::dynamic_pointer_cast<GPUSkinnedMesh>(OnlyMesh(*LoadBinary(SmallBinaryModel(83)), "shape")));
}

TEST_F(ModelFiles, TwoSkinnedMeshesWhoseBonesNameOneNodeAreBothBound)
{
    std::string text = kTwoBones;
    // Replacing a length of 0 inserts the text in front of the found node. Both nodes then refer
    // to the mesh "body", and each must get a mesh object of its own with its own bound bones.
    text.replace(text.find("<node name=\"skin\">"), 0,
                 "<node name=\"skin2\"><mesh ref=\"body\"/></node>");
    std::shared_ptr<ModelNode> model = LoadXml(text);
    ASSERT_TRUE(model);
    auto first = std::dynamic_pointer_cast<SkinnedMesh>(OnlyMesh(*model, "skin"));
    auto second = std::dynamic_pointer_cast<SkinnedMesh>(OnlyMesh(*model, "skin2"));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->GetBones()[1]->GetNode(), model->FindNodeByName("tail"));
    EXPECT_EQ(first->GetBones()[1]->GetNode(), model->FindNodeByName("tail"));
}

TEST_F(ModelFiles, FaceIndicesAreKeptAsSixteenBits)
{
    std::string text = kTwoBones;
    // 65538 is 65536 + 2, so its low sixteen bits are 2. The cut must come before the check
    // against the vertex count, because an index of 3 is already refused for a mesh of three
    // vertices.
    text.replace(text.find("c=\"2\""), 5, "c=\"65538\"");
    std::shared_ptr<ModelNode> model = LoadXml(text);
    ASSERT_TRUE(model);
    EXPECT_THAT(OnlyMesh(*model, "skin")->GetMeshData()->GetIndices(), ElementsAre(0, 1, 2));
}

TEST_F(ModelFiles, XmlFilesWhoseCountsOrIndicesDoNotAgreeAreRefused)
{
    struct Case {
        std::string from, to, logged;
    };
    // Each case alters one number of the good document, so the refusal can have no other cause.
    // The count of 300000 is far above the three elements present and must be refused by
    // comparison with them.
    const Case cases[] = {
        {"<vertices count=\"3\">", "<vertices count=\"2\">", "has 3 \"vertex\" elements where its count says 2"},
        {"<vertices count=\"3\">", "<vertices count=\"300000\">", "where its count says 300000"},
        {"<faces count=\"1\">", "<faces count=\"2\">", "\"face\" elements where its count says 2"},
        {"<bones count=\"2\">", "<bones count=\"1\">", "\"bone\" elements where its count says 1"},
        {"c=\"2\"", "c=\"3\"", "names vertex 3 of 3"},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so that a message logged by an earlier one cannot satisfy the
        // check.
        LogCapture log;
        std::string text = kTwoBones;
        // If the text is not found, replace throws std::out_of_range, so a case that no longer
        // matches the document fails loudly and does not load the unchanged model.
        text.replace(text.find(c.from), c.from.size(), c.to);
        EXPECT_EQ(LoadXml(text), nullptr) << c.to;
        EXPECT_THAT(log.Text(), HasSubstr("Model file " + dir.File("model.xml") + " is not read: "));
        EXPECT_THAT(log.Text(), HasSubstr(c.logged));
    }
}

TEST_F(ModelFiles, XmlProblemsThatLeaveSomethingOutAreLogged)
{
    LogCapture log;
    std::string text = kTwoBones;
    // Three faults go into one document, and it must still load: a reference to an unknown mesh, a
    // weight on a vertex that does not exist, and an unknown material.
    text.replace(text.find("<node name=\"skin\">"), 0, "<node name=\"ghost\"><mesh ref=\"none\"/></node>");
    text.replace(text.find("<weight vertex=\"1\""), 18, "<weight vertex=\"7\"");
    text.replace(text.find("material=\"skin\""), 15, "material=\"fur\"");
    std::shared_ptr<ModelNode> model = LoadXml(text);
    ASSERT_TRUE(model);
    EXPECT_THAT(log.Text(), HasSubstr("no mesh \"none\"; left out"));
    EXPECT_THAT(log.Text(), HasSubstr("1 weights of mesh \"body\" name no vertex of it; left out"));
    auto mesh = std::dynamic_pointer_cast<SkinnedMesh>(OnlyMesh(*model, "skin"));
    ASSERT_TRUE(mesh);
    // The tail bone had weights for vertices 1 and 2. The first now names vertex 7 and is dropped,
    // which leaves one.
    EXPECT_EQ(mesh->GetBones()[1]->GetWeights().size(), 1u);
    EXPECT_EQ(mesh->GetMaterial(), nullptr) << "an unknown material id gives no material";
    // The node stays a mesh node although its only reference was left out, so code that walks mesh
    // nodes has to cope with one that has no mesh.
    EXPECT_EQ(model->FindNodeByName("ghost")->GetType(), SceneNode::kMeshNode);

    text = kTwoBones;
    // Now the bone names a node that the model lacks. The mesh is still loaded, with that bone
    // unbound.
    text.replace(text.find("<bone node=\"tail\">"), 18, "<bone node=\"fin\">");
    ASSERT_TRUE(LoadXml(text));
    EXPECT_THAT(log.Text(), HasSubstr("no node \"fin\" for its bones; they stay still"));
}

TEST_F(ModelFiles, FilesThatCannotBeReadAsModelsAreRefusedWithTheirPath)
{
    LogCapture log;
    EXPECT_EQ(XmlContentProvider().Load(dir.File("absent.xml")), nullptr);
    EXPECT_THAT(log.Text(), HasSubstr("Model file " + dir.File("absent.xml") + " is not read: it cannot be read"));
    // The inner node is never closed, which is a syntax error and so differs from the next case,
    // where good XML has the wrong root element.
    EXPECT_EQ(LoadXml("<model><node name=\"a\"></model>"), nullptr);
    EXPECT_THAT(log.Text(), HasSubstr("it does not parse"));
    EXPECT_EQ(LoadXml("<scene/>"), nullptr);
    EXPECT_THAT(log.Text(), HasSubstr("it has no \"model\" element"));
    std::string deep = "<model>";
    // None of these nodes is closed, so a parser that got through them would report a syntax
    // error. Expecting the message about depth shows that the nesting is checked first, which
    // matters because rapidxml parses nested elements by recursion.
    for (int i = 0; i < 40000; ++i)
        deep += "<node name=\"n\">";
    EXPECT_EQ(LoadXml(deep), nullptr) << "refused by its shape, not a stack overflow";
    EXPECT_THAT(log.Text(), HasSubstr("holds elements nested deeper than 1000 levels"));
    EXPECT_EQ(BinaryContentProvider().Load(dir.File("absent.bin")), nullptr);
}

TEST_F(ModelFiles, ABinaryModelLoadsWithItsMeshesNodesAndAnimations)
{
    std::shared_ptr<ModelNode> model = LoadBinary(SmallBinaryModel(1));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->GetName(), "small");
    EXPECT_EQ(model->FindNodeByName("shape")->GetType(), SceneNode::kMeshNode);
    EXPECT_EQ(model->FindNodeByName("joint")->GetType(), SceneNode::kPlainNode)
        << "a node with no mesh entries is plain";
    auto mesh = std::dynamic_pointer_cast<SkinnedMesh>(OnlyMesh(*model, "shape"));
    ASSERT_TRUE(mesh);
    // The bone is bound by name to a node that stands after the meshes in the file, so binding has
    // to wait until the nodes are read.
    EXPECT_EQ(mesh->GetBones()[0]->GetNode(), model->FindNodeByName("joint"));
    auto move = std::dynamic_pointer_cast<KeyFramedAnimation>(model->GetAnimations().at("move"));
    ASSERT_TRUE(move);
    EXPECT_FLOAT_EQ(move->GetLength(), 2.0f);
    EXPECT_EQ(move->GetChannels().size(), 1u);
}

// Needs the two sample files in the source tree to describe the same model, so a change to one has
// to be carried over to the other.
TEST_F(ModelFiles, TheSampleFishReadsAlikeFromItsTwoForms)
{
    std::shared_ptr<ModelNode> fromXml = XmlContentProvider().Load(SampleModel("fish.xml"));
    std::shared_ptr<ModelNode> fromBinary = BinaryContentProvider().Load(SampleModel("fish.xml.bin"));
    ASSERT_TRUE(fromXml && fromBinary);
    for (const auto& model : {fromXml, fromBinary}) {
        EXPECT_EQ(model->GetName(), "fish");
        auto mesh = std::dynamic_pointer_cast<SkinnedMesh>(OnlyMesh(*model, "fish_mesh"));
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->GetBones().size(), 2u);
        EXPECT_EQ(mesh->GetBones()[1]->GetNode(), model->FindNodeByName("tail"));
        EXPECT_EQ(model->FindNodeByName("tail")->GetParent(), model->FindNodeByName("body"));
        ASSERT_EQ(model->GetAnimations().count("swim"), 1u);
        EXPECT_EQ(model->GetAnimations().at("swim")->GetChannels().size(), 2u);
    }
    const auto& xmlVertices = OnlyMesh(*fromXml, "fish_mesh")->GetMeshData()->GetVertices();
    const auto& binaryVertices = OnlyMesh(*fromBinary, "fish_mesh")->GetMeshData()->GetVertices();
    ASSERT_EQ(xmlVertices.size(), binaryVertices.size());
    // The XML holds decimal text and the binary file holds floats, so the values are compared with
    // a small tolerance. The size check before the loop keeps both indices in range.
    for (std::size_t i = 0; i < xmlVertices.size(); ++i)
        EXPECT_NEAR(xmlVertices[i].v, binaryVertices[i].v, 1e-5f);
}

TEST_F(ModelFiles, TruncatedBinaryModelsAreRefusedWhereverTheyEnd)
{
    Core::BinaryWriter whole = SmallBinaryModel(2);
    const std::vector<unsigned char>& bytes = whole.GetData();
    // The whole file must load first; otherwise the refusals below could come from its content and
    // not from the cut.
    ASSERT_TRUE(LoadBinary(whole));
    // Tries each length from the empty file up to one byte short, so the cut falls inside each
    // kind of field: counts, strings, matrices, weights and keys.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        LogCapture log;
        TestSupport::WriteWholeFile(dir.File("cut.bin"), std::string(bytes.begin(), bytes.begin() + length));
        EXPECT_EQ(BinaryContentProvider().Load(dir.File("cut.bin")), nullptr) << length << " bytes";
        EXPECT_THAT(log.Text(), HasSubstr("Model file " + dir.File("cut.bin") + " is not read"));
    }
}

TEST_F(ModelFiles, TheSampleFishCutShortIsRefused)
{
    const std::string bytes = TestSupport::ReadWholeFile(SampleModel("fish.xml.bin"));
    ASSERT_GT(bytes.size(), 1000u);
    // Length 3 ends inside the version number. Length 9 is the version, the length of the name and
    // one letter of "fish". The others cut further on, the last by a single byte.
    for (std::size_t length : {std::size_t(0), std::size_t(3), std::size_t(9), bytes.size() / 3, bytes.size() / 2,
                               bytes.size() - 1}) {
        TestSupport::WriteWholeFile(dir.File("cut.bin"), bytes.substr(0, length));
        EXPECT_EQ(BinaryContentProvider().Load(dir.File("cut.bin")), nullptr) << length << " bytes";
    }
}

TEST_F(ModelFiles, BinaryCountsThatCannotFitAreRefusedBeforeAnythingIsMade)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*write)(Core::BinaryWriter&);
        const char* logged;
    };
    const Case cases[] = {
        {"huge material count", [](Core::BinaryWriter& o) { o.WriteInt(0x7FFFFFFF); }, "materials cannot fit"},
        {"negative material count", [](Core::BinaryWriter& o) { o.WriteInt(-5); }, "-5 materials cannot fit"},
        {"huge vertex count",
         [](Core::BinaryWriter& o) {
             o.WriteInt(0);
             o.WriteInt(1);
             o.WriteString("m");
             o.WriteString("");
             // At eight floats, or 32 bytes, a vertex this count asks for 2^28 * 2^5 = 2^33 bytes.
             // That is 0 in 32-bit arithmetic, so the check has to be done in a wider type or by
             // division to notice that it cannot fit.
             o.WriteInt(0x10000000);
             o.WriteInt(1);
             o.WriteInt(0);
         },
         "mesh \"m\" of 268435456 vertices"},
        {"bones over the end",
         [](Core::BinaryWriter& o) {
             o.WriteInt(0);
             o.WriteInt(1);
             o.WriteString("m");
             o.WriteString("");
             // No vertices and no faces, so nothing before the bone count can be the reason for
             // the refusal.
             o.WriteInt(0);
             o.WriteInt(0);
             o.WriteInt(1000);
         },
         "1000 bones cannot fit"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        Core::BinaryWriter out;
        // A known version and a name come first, so the first number written by a case is read as
        // the material count.
        out.WriteInt(1);
        out.WriteString("bad");
        c.write(out);
        EXPECT_EQ(LoadBinary(out), nullptr) << c.what;
        EXPECT_THAT(log.Text(), HasSubstr(c.logged)) << c.what;
    }
}

TEST_F(ModelFiles, BinaryFilesOfAnotherVersionOrNestedTooDeepAreRefused)
{
    LogCapture log;
    Core::BinaryWriter other;
    // The file ends after the version, yet the message is about the version: it is checked before
    // anything else is read.
    other.WriteInt(2);
    EXPECT_EQ(LoadBinary(other), nullptr);
    EXPECT_THAT(log.Text(), HasSubstr("version 2 (only 1 is known)"));

    Core::BinaryWriter deep;
    deep.WriteInt(1);
    deep.WriteString("deep");
    deep.WriteInt(0);
    deep.WriteInt(0);
    deep.WriteInt(1);
    // Each level is a node with no meshes and one child, which makes 400 levels against a limit of
    // 256. The nodes are never closed by a child count of 0, as the reader must stop long before
    // the end.
    for (int level = 0; level < 400; ++level) {
        deep.WriteString("n");
        WriteMatrix(deep, Matrix4().SetIdentity());
        deep.WriteInt(0);
        deep.WriteInt(1);
    }
    // A node with an empty name takes 4 + 64 + 4 + 4 = 76 bytes for the name's length, matrix,
    // mesh count and child count, so this leaves room for 200 more nodes behind the deepest level.
    for (int i = 0; i < 200 * 76; ++i)
        deep.WriteByte(0);
    EXPECT_EQ(LoadBinary(deep), nullptr);
    EXPECT_THAT(log.Text(), HasSubstr("nodes nested deeper than 256"));
}

TEST_F(ModelFiles, BinaryMeshEntriesNamingNoMeshAreLeftOutAndInlineMeshesAreRead)
{
    LogCapture log;
    Core::BinaryWriter out;
    out.WriteInt(1);
    out.WriteString("inline");
    out.WriteInt(0);
    out.WriteInt(0);
    out.WriteInt(1);
    out.WriteString("holder");
    WriteMatrix(out, Matrix4().SetIdentity());
    // Two entries are announced. The first names a mesh that the file does not have, and the
    // second carries its mesh in place, so its fields follow at once.
    out.WriteInt(2);
    out.WriteString("missing");
    out.WriteString("");
    WriteTriangleMesh(out, "own", 0);
    // This 0 is the holder's child count, and the next one is the number of animations.
    out.WriteInt(0);
    out.WriteInt(0);
    std::shared_ptr<ModelNode> model = LoadBinary(out);
    ASSERT_TRUE(model);
    EXPECT_THAT(log.Text(), HasSubstr("no mesh \"missing\"; left out"));
    ASSERT_TRUE(OnlyMesh(*model, "holder"));
    EXPECT_EQ(OnlyMesh(*model, "holder")->GetMeshData()->GetVertices().size(), 3u);
}

TEST_F(ModelFiles, BinaryStringsEndAtAZeroByteOfTheirPiece)
{
    Core::BinaryWriter out;
    out.WriteInt(1);
    std::string name(300, 'a');
    name[10] = '\0';  // the first piece of 254 bytes ends here; the second piece is whole
    // The string is written by hand as its length and raw bytes, so that the zero byte stays in
    // the middle of it.
    out.WriteInt(static_cast<int>(name.size()));
    for (char c : name)
        out.WriteByte(static_cast<unsigned char>(c));
    // Four zero counts finish the model: materials, meshes, nodes and animations.
    for (int i = 0; i < 4; ++i)
        out.WriteInt(0);
    std::shared_ptr<ModelNode> model = LoadBinary(out);
    ASSERT_TRUE(model);
    // The first piece gives 10 letters and loses the 243 behind its zero byte; the second gives
    // 300 - 254 = 46. The name is thus 56 letters long, and reading goes on correctly after all
    // 300 bytes.
    EXPECT_EQ(model->GetName(), std::string(10, 'a') + std::string(300 - 254, 'a'));
}

TEST_F(ModelFiles, ClonesOfAModelBindTheirBonesToTheirOwnNodes)
{
    std::shared_ptr<ModelNode> model = LoadXml(kTwoBones);
    ASSERT_TRUE(model);
    auto copy = std::dynamic_pointer_cast<ModelNode>(model->Clone());
    ASSERT_TRUE(copy);
    auto mesh = std::dynamic_pointer_cast<SkinnedMesh>(OnlyMesh(*copy, "skin"));
    ASSERT_TRUE(mesh);
    EXPECT_NE(mesh, OnlyMesh(*model, "skin"));
    // The vertex data is shared, but the bones must follow the copy's own nodes. Bones left on the
    // original's nodes would make the copy move with the original's animation.
    EXPECT_EQ(mesh->GetMeshData(), OnlyMesh(*model, "skin")->GetMeshData());
    EXPECT_EQ(mesh->GetBones()[0]->GetNode(), copy->FindNodeByName("head"));
    EXPECT_EQ(mesh->GetBones()[1]->GetNode(), copy->FindNodeByName("tail"));
    EXPECT_NE(mesh->GetBones()[1]->GetNode(), model->FindNodeByName("tail"));
}

TEST_F(ModelFiles, AMeshDrawnIntoThePickTargetLeavesItsMaterialOutAndFeedsTheProgramsMatrix)
{
    std::shared_ptr<ModelNode> model = LoadBinary(SmallBinaryModel(0));
    ASSERT_TRUE(model);
    std::shared_ptr<Mesh> mesh = OnlyMesh(*model, "shape");
    ASSERT_TRUE(mesh);
    mesh->SetMaterial(std::make_shared<Material>());
    // Has to be a writable array, since rapidxml parses in place and its nodes point into this
    // text. It must also outlive the document.
    char description[] = R"(<shader><VSParam name="mModelViewProj" register="4"/></shader>)";
    rapidxml::xml_document<> document;
    document.parse<0>(description);
    Render::ShaderProgramDX9 program(document.first_node());

    // Forgets the calls made while loading, so the counts below belong to this draw alone.
    device.ClearCalls();
    mesh->Draw();
    EXPECT_EQ(device.Count("SetMaterial"), 1);
    EXPECT_EQ(device.Count("SetVertexShaderConstants"), 0);

    device.ClearCalls();
    device.picking = true;
    device.program = &program;
    mesh->Draw();
    EXPECT_EQ(device.Count("SetMaterial"), 0);
    EXPECT_EQ(device.Count("SetLighting"), 1);
    // 4 is the register that the description gives for the matrix, and 16 is the number of floats
    // in it.
    EXPECT_THAT(device.calls, ::testing::Contains("SetVertexShaderConstants(4, 16)"));
    // Guards the index size() - 2 below, which would wrap round to a huge number for a list of
    // fewer than two calls.
    ASSERT_GE(device.calls.size(), 2u);
    EXPECT_EQ(device.calls[device.calls.size() - 2], "DrawIndexedMeshBuffer(3, null, null)");
    EXPECT_EQ(device.calls.back(), "ReleaseTextureFactor()") << "the factor is the mesh's own";
    // The program is a local variable and the device belongs to the fixture, so the pointer is
    // cleared before the program is destroyed.
    device.program = nullptr;
}

}  // namespace
