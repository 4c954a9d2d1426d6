/*
 * Lays one plant picture on a vertex grid and makes it sway, draws it and takes the editor's
 * changes to it. The constructor reads the XML attributes and ends in BuildMesh, which creates the
 * mesh and a matching table with one oscillator per vertex. Update advances the oscillators and
 * writes their offsets into the vertices, and Draw shows what was last written there. Without a
 * texture the mesh stays null, and both return early. meshW, meshH, the mesh and the table have to
 * agree, so a resize ends in BuildMesh too.
 */
#include "decor/WaterPlantBeauty.h"

#include "decor/DecorationXml.h"
#include "decor/TextureMesh.h"
#include "sprites/Sprite2D.h"

#include "core/math/MathFunctions.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

constexpr float kVerticalSway = 0.3f;
constexpr float kMaxSwaySpeed = math::kPi / 2.0f;  // radians per second
constexpr int kClampAddressMode = 1;               // the texture's clamp mode

// A required attribute of a mesh item: checked with its text, 0 when missing.
float RequiredMeshNumber(const rapidxml::xml_node<char>* element, const char* name, const char* reported, int line)
{
    // The name looked up and the name reported may differ: a missing "meshW" is reported as
    // 'meshWidth'.
    CheckDecoration(Xml::HasAttribute(element, name),
                    std::string("Decorations.xml error: attribute '") + reported + "' of mesh wasn't found", line);
    return Xml::ReadFloatOr(element, name, 0.0f);
}

}  // namespace

WaterPlantBeauty::WaterPlantBeauty(const rapidxml::xml_node<char>* element)
    : BaseBeauty(element), textureId(Xml::ReadStringOr(element, "texId", "")),
      timeScale(Xml::ReadFloatOr(element, "timeScale", 1.0f))
{
    // The texture is fetched only when the check passes; otherwise it keeps its null default and
    // BuildMesh makes no mesh.
    if (CheckDecoration(Xml::HasAttribute(element, "texId"),
                        "Decorations.xml error: attribute 'textureId' of mesh wasn't found", __LINE__))
        texture = UploadedTexture(textureId);
    if (texture)
        texture->SetAddressMode(kClampAddressMode);
    maxShift = RequiredMeshNumber(element, "maxShift", "maxShift", __LINE__);
    // A mesh needs a column and a row: fewer read as one.
    meshW = std::max(1, int(RequiredMeshNumber(element, "meshW", "meshWidth", __LINE__)));
    // As with the width, the cast drops the fraction before the floor of 1 applies: 4.9 reads as
    // 4, and 0.5 becomes 0 and then 1.
    meshH = std::max(1, int(RequiredMeshNumber(element, "meshH", "meshHeight", __LINE__)));
    angle = RequiredMeshNumber(element, "angle", "angle", __LINE__);
    // Has to come last, since it uses texture, maxShift, meshW and meshH.
    BuildMesh();
}

WaterPlantBeauty::~WaterPlantBeauty() = default;

void WaterPlantBeauty::BuildMesh()
{
    mesh.reset();
    // The old oscillators are discarded rather than fitted to the new grid, so after a resize the
    // sway starts afresh.
    oscillators.clear();
    if (!texture)
        return;
    // Both texture limits are 1, so the picture is taken to fill its surface without padding.
    mesh = std::make_shared<TextureMesh>(texture, unsigned(meshW), unsigned(meshH), 1.0f, 1.0f);
    const float frameHeight = float(mesh->GetFrame().height);
    // There is one more vertex than quads along each axis: a 4 x 6 mesh gets 5 columns of 7
    // oscillators.
    oscillators.assign(std::size_t(meshW + 1), std::vector<SwayOscillator>(std::size_t(meshH + 1)));
    for (int i = 0; i <= meshW; ++i)
        for (int j = 0; j <= meshH; ++j) {
            // The square root lets the sway rise quickly near the bottom: with maxShift 10 and a
            // frame 200 high, a vertex at y 50 gets sqrt(0.25) * 10 = 5, and one at y 200 the full
            // 10.
            const FPoint rest = mesh->GetRestVertexPosition(unsigned(i), unsigned(j));
            // A picture without height has nothing to sway.
            const float amplitude = frameHeight > 0.0f ? std::sqrt(rest.y / frameHeight) * maxShift : 0.0f;
            SwayOscillator& oscillator = oscillators[std::size_t(i)][std::size_t(j)];
            oscillator.Init(amplitude, amplitude, 0.0f, kMaxSwaySpeed);
            mesh->Vertex(unsigned(i), unsigned(j)) = rest + FPoint(oscillator.GetDx(), oscillator.GetDy());
        }
}

void WaterPlantBeauty::Update(float dt)
{
    if (!mesh)
        return;
    for (int i = 0; i <= meshW; ++i)
        for (int j = 0; j <= meshH; ++j) {
            SwayOscillator& oscillator = oscillators[std::size_t(i)][std::size_t(j)];
            oscillator.Update(timeScale * dt);
            // The offset is added to the rest position, not to the vertex's present one, so the
            // sway cannot add up from frame to frame and carry the vertex away.
            mesh->Vertex(unsigned(i), unsigned(j)) = mesh->GetRestVertexPosition(unsigned(i), unsigned(j)) +
                                                     FPoint(oscillator.GetDx(), kVerticalSway * oscillator.GetDy());
        }
}

void WaterPlantBeauty::Draw()
{
    if (!mesh)
        return;
    // With no offset and no turn the mesh can be drawn as it stands, without touching the device's
    // matrix.
    if (position.x == 0 && position.y == 0 && angle == 0.0f) {
        mesh->Draw();
        return;
    }
    Render::device->PushMatrix();
    // The translation comes before the rotation, so the piece turns about its own position and not
    // about the origin.
    Render::device->Translate(math::Vector3(float(position.x), float(position.y), 0.0f));
    if (angle != 0.0f)
        Render::device->Rotate(math::Vector3(0.0f, 0.0f, 1.0f), angle);
    SetBeautyShaderMatrices();
    mesh->Draw();
    Render::device->PopMatrix();
}

void WaterPlantBeauty::AcceptMessage(const Message& message)
{
    VariableSet variables = message.getVariables();
    // Both edits are relative: a shift of 15 takes an angle of 30 to 45, and a multiplier of 2
    // takes a timeScale of 1.5 to 3. Neither needs a rebuild, since Draw and Update read these
    // values each time.
    if (message.is("AngleShift"))
        angle += variables.getFloat("shift");
    else if (message.is("TimeScaleMultiplier"))
        timeScale *= variables.getFloat("multiplier");
    else if (message.is("MeshResizing"))
        Resize(message);
}

void WaterPlantBeauty::Resize(const Message& message)
{
    VariableSet variables = message.getVariables();
    // The step may be negative: a count of 3 with a step of -5 would be -2 and becomes 1.
    const auto grown = [](int count, int step) { return count + step > 0 ? count + step : 1; };
    // One message changes one axis; when both variables are present, the height is ignored.
    if (variables.findName("meshWidth"))
        meshW = grown(meshW, variables.getInt("meshWidth"));
    else
        meshH = grown(meshH, variables.getInt("meshHeight"));
    BuildMesh();
}

bool WaterPlantBeauty::ContainsPoint(const IPoint& point)
{
    return texture && texture->IsOpaqueAt(IPoint(point.x - position.x, point.y - position.y));
}

void WaterPlantBeauty::WriteDescription(rapidxml::xml_node<char>* element, rapidxml::memory_pool<char>& pool) const
{
    BaseBeauty::WriteDescription(element, pool);
    SetDecorationAttribute(element, pool, "texId", textureId);
    SetDecorationAttribute(element, pool, "maxShift", int(maxShift));
    SetDecorationAttribute(element, pool, "meshW", meshW);
    SetDecorationAttribute(element, pool, "meshH", meshH);
    SetDecorationAttribute(element, pool, "angle", int(angle));
    // A timeScale within 0.01 of 1 is left out, as the constructor reads a missing attribute as 1.
    if (timeScale < 0.99f || timeScale > 1.01f)
        SetDecorationFloatAttribute(element, pool, "timeScale", timeScale);
}

std::string WaterPlantBeauty::GetEditLabel() const
{
    std::ostringstream label;
    // The fraction is cut, not rounded: 1.27 gives trunc(12.7) / 10 = 1.2.
    label << "w=" << meshW << " h=" << meshH << " timeScale=" << std::trunc(timeScale * 10.0f) / 10.0f;
    return label.str();
}
