/*
 * Reads a model from XML text: Load parses the file and hands its "model" element to a reader
 * object that builds the node tree, then binds bones and then adds animations. Meshes are read
 * while their nodes are, and their bones are gathered in a shared list, since a bone may name a
 * node that comes later in the text. Damage is thrown as DamagedFile from any depth and ends in
 * Load as a logged refusal; smaller gaps leave out just the part concerned.
 */
#include "scene/model/XmlContentProvider.h"

#include "core/Log.h"
#include "core/files/Files.h"
#include "core/xml/XmlReaders.h"
#include "core/xml/XmlShape.h"
#include "render/Material.h"
#include "scene/graph/KeyFramedAnimation.h"
#include "scene/graph/MeshNode.h"
#include "scene/graph/ModelNode.h"
#include "scene/model/BoneContent.h"
#include "scene/model/MeshData.h"
#include "scene/model/ModelBuilding.h"
#include "scene/model/SkinnedMesh.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>

namespace SceneGraph {

namespace {

using Element = rapidxml::xml_node<>;
using ModelBuilding::DamagedFile;

std::string Name(const Element* element, const char* attribute = "name")
{
    return Xml::ReadString(element, attribute);
}

float Float(const Element* element, const char* attribute)
{
    return Xml::ReadFloat(element, attribute);
}

// A missing attribute reads as 0, so a list without "count" passes only when it holds no elements.
int Int(const Element* element, const char* attribute)
{
    return Xml::ReadScannedIntOr(element, attribute, 0);
}

// Counts direct children only; a null element has none.
int CountChildren(const Element* element, const char* name)
{
    int count = 0;
    for (const Element* child = element ? element->first_node(name) : nullptr; child; child = child->next_sibling(name))
        ++count;
    return count;
}

// "_11" to "_44": row r and column c, both counted from 1.
math::Matrix4 ReadMatrix(const Element* element)
{
    math::Matrix4 m;
    m.SetIdentity();
    // Nodes and bones without a "matrix" element get the identity.
    if (!element)
        return m;
    char name[4] = "_11";
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            // Only the two digits change: row 2 and column 3, counted from 0, ask for "_34".
            name[1] = static_cast<char>('1' + row);
            name[2] = static_cast<char>('1' + column);
            m(row, column) = Float(element, name);
        }
    return m;
}

// The child of parent/container whose "id" equals id, or null.
const Element* FindById(const Element* model, const char* container, const char* name, const std::string& id)
{
    const Element* list = model->first_node(container);
    // With duplicate ids the first in the file is taken.
    for (const Element* item = list ? list->first_node(name) : nullptr; item; item = item->next_sibling(name))
        if (Name(item, "id") == id)
            return item;
    return nullptr;
}

// Holds the state of one load: the model being built and the bones waiting for their nodes. Read
// runs once for each object, as the bones gathered are not cleared.
class XmlModelReader {
public:
    XmlModelReader(const Element& modelElement, const std::string& filePath) : modelElement(modelElement), path(filePath) {}

    std::shared_ptr<ModelNode> Read()
    {
        model = std::make_shared<ModelNode>(Name(&modelElement), std::weak_ptr<SceneNode>());
        // Each subtree is complete before it is added, so the search for its mesh nodes sees all
        // of them.
        for (const Element* node = modelElement.first_node("node"); node; node = node->next_sibling("node"))
            ModelBuilding::AddTopLevelNode(*model, ReadNode(*node, model, 0));
        // The order matters from here: the tree is whole, the index is rebuilt, and then bones and
        // animation channels look up their nodes by name.
        model->RebuildNodeIndex();
        ModelBuilding::BindBones(*model, bones, path);
        const Element* animations = modelElement.first_node("animations");
        for (const Element* a = animations ? animations->first_node("animation") : nullptr; a;
             a = a->next_sibling("animation"))
            model->AddAnimation(ReadAnimation(*a));
        return model;
    }

private:
    // Builds the node before its children, as each child is given its parent on construction.
    std::shared_ptr<SceneNode> ReadNode(const Element& element, const std::shared_ptr<SceneNode>& parent, int depth)
    {
        // Top-level nodes have depth 0, so a node at depth 256 is still read and one at 257 ends
        // the load. This also bounds the recursion.
        if (depth > ModelBuilding::kMaxNodeDepth)
            throw DamagedFile("nodes nested deeper than " + std::to_string(ModelBuilding::kMaxNodeDepth));
        const math::Matrix4 matrix = ReadMatrix(element.first_node("matrix"));
        std::shared_ptr<SceneNode> node;
        // One "mesh" child is enough for a mesh node, even when every mesh in it turns out to be
        // left out.
        if (element.first_node("mesh")) {
            auto meshNode = std::make_shared<MeshNode>(Name(&element), parent);
            for (const Element* mesh = element.first_node("mesh"); mesh; mesh = mesh->next_sibling("mesh"))
                if (std::shared_ptr<Mesh> made = ReadMesh(*mesh))
                    meshNode->AddMesh(made);
            node = meshNode;
        } else {
            node = std::make_shared<SceneNode>(Name(&element), parent);
        }
        node->SetLocalTransform(matrix);
        // The file's matrix serves as both the starting transform and the pose.
        node->SetPoseTransform(matrix);
        for (const Element* child = element.first_node("node"); child; child = child->next_sibling("node"))
            node->AddChild(ReadNode(*child, node, depth + 1));
        return node;
    }

    // A mesh that names nothing it can be made of is left out (logged).
    std::shared_ptr<Mesh> ReadMesh(const Element& reference)
    {
        // A mesh is either written inside its node or named by "ref" from the model's "meshes"
        // list. Two references to one id give two separate meshes, each with its own data and
        // bones.
        const Element* element = &reference;
        if (Xml::HasAttribute(&reference, "ref")) {
            element = FindById(&modelElement, "meshes", "mesh", Name(&reference, "ref"));
            if (!element) {
                Core::LogWrite("Model file " + path + ": no mesh \"" + Name(&reference, "ref") + "\"; left out");
                return nullptr;
            }
        }
        // From here on everything is read from the mesh found, not from the reference.
        const std::string id = Name(element, "id");
        const Element* vertices = element->first_node("vertices");
        const Element* faces = element->first_node("faces");
        if (!vertices || !faces) {
            Core::LogWrite("Model file " + path + ": mesh \"" + id + "\" has no vertices or faces; left out");
            return nullptr;
        }
        const int vertexCount = Int(vertices, "count"), triangleCount = Int(faces, "count");
        const Element* boneList = element->first_node("bones");
        const int boneCount = boneList ? Int(boneList, "count") : 0;
        // The counts are compared with the elements before anything is sized by them: a count of
        // 1000000 over 3 vertices is refused without making a buffer.
        CheckCount(id, "vertex", CountChildren(vertices, "vertex"), vertexCount);
        CheckCount(id, "face", CountChildren(faces, "face"), triangleCount);
        // A bone count of 0 makes a plain mesh, and bone elements that are there all the same are
        // not read.
        if (boneCount > 0)
            CheckCount(id, "bone", CountChildren(boneList, "bone"), boneCount);

        auto data = std::make_shared<MeshData>(vertexCount, 3 * triangleCount);
        std::shared_ptr<Mesh> mesh = ModelBuilding::MakeMesh(vertexCount, triangleCount, boneCount);
        // The cast holds because MakeMesh returns a skinned class for each bone count above 0.
        // Bones have to be in the mesh before Upload, which builds the influences from them.
        if (boneCount > 0)
            ReadBones(*boneList, static_cast<SkinnedMesh&>(*mesh), vertexCount, id);
        for (const Element* v = vertices->first_node("vertex"); v; v = v->next_sibling("vertex"))
            data->AddVertex(MeshVertex{Float(v, "x"), Float(v, "y"), Float(v, "z"), Float(v, "nx"), Float(v, "ny"),
                                       Float(v, "nz"), Float(v, "tu"), Float(v, "tv")});
        for (const Element* f = faces->first_node("face"); f; f = f->next_sibling("face"))
            for (const char* corner : {"a", "b", "c"}) {
                // Masked as AddIndex does it, so the check sees the value that is stored: -1
                // becomes 65535 and is refused in a mesh of 100 vertices, while 65536 becomes 0
                // and passes.
                const int index = Int(f, corner) & 0xFFFF;
                if (index >= vertexCount)
                    throw DamagedFile("a face of mesh \"" + id + "\" names vertex " + std::to_string(index) + " of " +
                                      std::to_string(vertexCount));
                data->AddIndex(index);
            }
        mesh->SetMeshData(data);
        // Needs both the data and the bones; the material can follow, as the buffers do not depend
        // on it.
        mesh->Upload();
        // An id that the "materials" list does not have sets null, and the mesh then draws without
        // a material.
        if (Xml::HasAttribute(element, "material"))
            mesh->SetMaterial(ReadMaterial(Name(element, "material")));
        return mesh;
    }

    // Both too few and too many elements end the load of the whole file, not just of this mesh.
    void CheckCount(const std::string& mesh, const char* what, int found, int count)
    {
        if (found != count || count < 0)
            throw DamagedFile("mesh \"" + mesh + "\" has " + std::to_string(found) + " \"" + what +
                              "\" elements where its count says " + std::to_string(count));
    }

    void ReadBones(const Element& list, SkinnedMesh& mesh, int vertexCount, const std::string& id)
    {
        int outside = 0;
        for (const Element* b = list.first_node("bone"); b; b = b->next_sibling("bone")) {
            auto bone = std::make_shared<BoneContent>(ReadMatrix(b->first_node("matrix")));
            // The same object goes into the reader's list and into the mesh, so the node bound
            // later through the list reaches the mesh. Several meshes may follow one node, hence
            // the multimap.
            bones.emplace(Name(b, "node"), bone);
            for (const Element* w = b->first_node("weight"); w; w = w->next_sibling("weight")) {
                const int vertex = Int(w, "vertex");
                // Bad weights are counted and not logged one by one, which gives at most one line
                // a mesh.
                if (vertex < 0 || vertex >= vertexCount)
                    ++outside;
                else
                    bone->AddWeight(vertex, Float(w, "weight"));
            }
            // File order becomes bone order, which fixes the index the vertices carry.
            mesh.AddBone(bone);
        }
        if (outside > 0)
            Core::LogWrite("Model file " + path + ": " + std::to_string(outside) + " weights of mesh \"" + id +
                           "\" name no vertex of it; left out");
    }

    // Makes a new material at each call, so meshes naming the same id do not share one. Elements
    // that are absent leave the material's own defaults in place.
    std::shared_ptr<Material> ReadMaterial(const std::string& id)
    {
        const Element* element = FindById(&modelElement, "materials", "material", id);
        if (!element)
            return nullptr;
        auto material = std::make_shared<Material>();
        if (const Element* d = element->first_node("diffuse")) {
            const ColorValue diffuse{Float(d, "r"), Float(d, "g"), Float(d, "b"), Float(d, "a")};
            material->SetDiffuse(diffuse);
            // The file's diffuse colour, alpha included, serves as ambient colour too.
            material->SetAmbient(diffuse);
        }
        if (const Element* s = element->first_node("specular")) {
            // Only diffuse takes its alpha from the file; specular and emissive get 1.
            material->SetSpecular(ColorValue{Float(s, "r"), Float(s, "g"), Float(s, "b"), 1.0f});
            material->SetPower(Float(s, "power"));
        }
        if (const Element* e = element->first_node("emissive"))
            material->SetEmissive(ColorValue{Float(e, "r"), Float(e, "g"), Float(e, "b"), 1.0f});
        if (const Element* t = element->first_node("texture"); t && Xml::HasAttribute(t, "name"))
            ModelBuilding::SetTexture(*material, Name(t));
        return material;
    }

    // Runs after the tree is indexed. The model has to be set, as channels are tied to its nodes.
    std::shared_ptr<Animation> ReadAnimation(const Element& element)
    {
        auto animation = std::make_shared<KeyFramedAnimation>(Name(&element), Float(&element, "duration"),
                                                              Float(&element, "ticksPerSec"));
        for (const Element* c = element.first_node("channel"); c; c = c->next_sibling("channel")) {
            std::shared_ptr<SceneNode> node = model->FindNodeByName(Name(c, "node"));
            // A channel for a node the model does not have is dropped, and the rest of the
            // animation still loads.
            if (!node)
                continue;
            auto channel = std::make_shared<KeyFramedAnimationChannel>(node->GetName(), animation);
            // Each of the four key lists may be absent, which adds no keys of that kind.
            ForEach(c, "positions", "position", [&](const Element* k) {
                channel->AddPositionKey(Float(k, "time"), math::Vector3(Float(k, "x"), Float(k, "y"), Float(k, "z")));
            });
            ForEach(c, "rotations", "rotation", [&](const Element* k) {
                channel->AddRotationKey(Float(k, "time"),
                                        math::Quaternion(Float(k, "x"), Float(k, "y"), Float(k, "z"), Float(k, "w")));
            });
            ForEach(c, "scalings", "scaling", [&](const Element* k) {
                channel->AddScalingKey(Float(k, "time"), math::Vector3(Float(k, "x"), Float(k, "y"), Float(k, "z")));
            });
            ForEach(c, "transforms", "transform",
                    [&](const Element* k) { channel->AddTransformKey(Float(k, "time"), ReadMatrix(k)); });
            // The file may list keys in any order, so they are sorted once, after the last list is
            // read.
            channel->SortKeys();
            animation->AddChannel(node, channel);
        }
        return animation;
    }

    // Calls visit for each key element of the named list in file order, so the four kinds of key
    // share one loop.
    template <class Visit>
    static void ForEach(const Element* channel, const char* list, const char* key, Visit visit)
    {
        const Element* keys = channel->first_node(list);
        for (const Element* k = keys ? keys->first_node(key) : nullptr; k; k = k->next_sibling(key))
            visit(k);
    }

    // Held by reference: the element belongs to the document in Load, so the reader must not
    // outlive it.
    const Element& modelElement;
    std::string path;
    std::shared_ptr<ModelNode> model;
    // Filled by ReadBones across all meshes and used once by BindBones.
    ModelBuilding::BonesByNode bones;
};

}  // namespace

// Each way of failing logs its reason and returns null.
std::shared_ptr<ModelNode> XmlContentProvider::Load(const std::string& path)
{
    std::unique_ptr<char[]> text = Core::ReadFileToMemory(path, nullptr, 1);
    if (!text) {
        ModelBuilding::LogRefused(path, "it cannot be read");
        return nullptr;
    }
    // The nodes of the document point into the text they were parsed from, so the text is declared
    // first and outlives the document.
    rapidxml::xml_document<> document;
    try {
        Core::ParseXmlInPlace(document, text.get(), path);
    } catch (const rapidxml::parse_error& error) {
        ModelBuilding::LogRefused(path, std::string("it does not parse: ") + error.what());
        return nullptr;
    }
    const Element* model = document.first_node("model");
    if (!model) {
        ModelBuilding::LogRefused(path, "it has no \"model\" element");
        return nullptr;
    }
    try {
        // The reader is a temporary, but the model returned is shared and needs neither it nor the
        // document any more.
        return XmlModelReader(*model, path).Read();
    } catch (const DamagedFile& damage) {
        // Catches what any node or mesh threw, so a damaged file never yields a half-built model.
        ModelBuilding::LogRefused(path, damage.what());
        return nullptr;
    }
}

}  // namespace SceneGraph
