/*
 * Loads a model from its description, gives it its local transform, and poses and draws it. A
 * description without a loadable model leaves the object empty, and Update and Draw then do
 * nothing. Drawing walks the node tree through DrawNode and DrawDescendants, which call each
 * other, while the texture matrix is changed for the whole walk.
 */
#include "resources/ModelAnimation.h"

#include "core/files/Files.h"
#include "core/xml/XmlReaders.h"
#include "render/RenderDeviceInterface.h"
#include "scene/graph/ModelNode.h"
#include "scene/model/BinaryContentProvider.h"
#include "scene/model/XmlContentProvider.h"

#include <string>

namespace Render {

namespace {

using Element = rapidxml::xml_node<>;

math::Vector3 ReadVector(const Element* element)
{
    return math::Vector3(Xml::ReadFloat(element, "x"), Xml::ReadFloat(element, "y"), Xml::ReadFloat(element, "z"));
}

// ".bin" is appended to the full path, extension included: "a.xml" is looked for as "a.xml.bin".
// Without that file the path goes to the XML reader unchanged.
std::shared_ptr<SceneGraph::ModelNode> LoadModel(const std::string& path)
{
    if (Core::FileExists(path + ".bin"))
        return SceneGraph::BinaryContentProvider().Load(path + ".bin");
    return SceneGraph::XmlContentProvider().Load(path);
}

}  // namespace

ModelAnimation::ModelAnimation(const Element* description)
{
    placement.SetIdentity();
    if (!description)
        return;
    model = LoadModel(Xml::ReadString(description, "path"));
    if (!model)
        return;
    // Starts from the identity, so a child element that is absent simply leaves its factor out.
    math::Matrix4 transform = math::Matrix4().SetIdentity();
    if (const Element* scaling = description->first_node("scaling"))
        transform *= math::Matrix4::Scaling(ReadVector(scaling));
    if (const Element* rotation = description->first_node("rotation"))
        transform *= math::Matrix4::RotationFromVector3(ReadVector(rotation));
    if (const Element* translation = description->first_node("translation"))
        transform *= math::Matrix4::Translation(ReadVector(translation));
    model->SetLocalTransform(transform);
}

ModelAnimation::ModelAnimation(const ModelAnimation& other) : placement(other.placement)
{
    // The cast is unchecked: it relies on a model node's clone being a model node too.
    if (other.model)
        model = std::static_pointer_cast<SceneGraph::ModelNode>(other.model->Clone());
}

ModelAnimation::~ModelAnimation() = default;

std::shared_ptr<ModelAnimation> ModelAnimation::Clone() const
{
    // The copy constructor is private, so std::make_shared could not reach it.
    return std::shared_ptr<ModelAnimation>(new ModelAnimation(*this));
}

void ModelAnimation::Update(float dt)
{
    if (!model)
        return;
    model->ResetPoseTransforms();
    model->MultiplyPoseTransform(placement);
    model->Update(dt);
}

void ModelAnimation::Draw()
{
    if (!model)
        return;
    RenderDeviceInterface& device = *Render::device;
    device.SetMatrixMode(kMatrixTexture0);
    device.PushMatrix();
    // Together with the scaling this maps v to 1 - v: 0.25 is scaled to -0.25 and moved to 0.75.
    device.Translate(math::Vector3(0.0f, 1.0f, 0.0f));
    device.Scale(1.0f, -1.0f, 1.0f);
    device.SetDepthTest(true);
    DrawNode(*model);
    device.SetDepthTest(false);
    // Selected again because the nodes may have left another mode, and the pop must meet the
    // matrix pushed above.
    device.SetMatrixMode(kMatrixTexture0);
    device.PopMatrix();
    device.SetMatrixMode(kMatrixWorld);
}

void ModelAnimation::DrawNode(SceneGraph::SceneNode& node)
{
    node.Draw();
    DrawDescendants(node);
}

// A mesh node nested in another is also a child of the model, and is drawn
// there: below the model's own children it is passed over.
void ModelAnimation::DrawDescendants(SceneGraph::SceneNode& node)
{
    const bool belowModel = &node != model.get();
    for (const auto& [name, child] : node.GetChildren()) {
        if (belowModel && model) {
            // Both name and pointer must match. A mesh that hangs under a bone and under the model
            // is skipped at the bone along with its descendants, and drawn from the model; another
            // node of the same name is still drawn.
            auto own = model->GetChildren().find(name);
            if (own != model->GetChildren().end() && own->second == child)
                continue;
        }
        DrawNode(*child);
    }
}

}  // namespace Render
