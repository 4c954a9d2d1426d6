/*
 * Makes a picture sway by moving the vertices of a mesh laid over it. The constructor gives each
 * vertex above the static line an oscillator whose reach depends on its height. Update advances
 * the oscillators and moves the vertices, and Draw only places and turns the finished mesh.
 */
#include "extras/WaterPlant.h"

#include "decor/TextureMesh.h"

#include "core/math/MathFunctions.h"
#include "core/xml/XmlReaders.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"

#include <algorithm>
#include <cmath>

namespace {

// At this speed a full circle takes four seconds.
constexpr float kWaterPlantMaxSpeed = math::kPi / 2.0f;  // radians per second
constexpr int kWaterPlantClampAddressing = 1;

}  // namespace

const char* WaterPlant::FindMissingAttribute(const Xml::TiXmlElement& element)
{
    // "angle" is not in the list because the constructor falls back to 0 for it.
    for (const char* name : {"x", "y", "textureId", "maxShift", "meshW", "meshH", "bottomStaticLine"})
        if (!Xml::TiHasAttribute(&element, name))
            return name;
    return nullptr;
}

WaterPlant::WaterPlant(const Xml::TiXmlElement& element)
    : BaseInterItem(element),
      texture(Core::resourceManager.GetTexture(Xml::TiReadString(&element, "textureId"))),
      maxShift(Xml::TiReadFloat(&element, "maxShift")),
      bottomStaticLine(Xml::TiReadFloat(&element, "bottomStaticLine")),
      // A mesh has at least one cell each way.
      meshColumns(std::max(1, Xml::TiReadInt(&element, "meshW"))),
      meshRows(std::max(1, Xml::TiReadInt(&element, "meshH"))),
      angle(Xml::TiReadFloatOr(&element, "angle", 0.0f))
{
    texture->SetAddressMode(kWaterPlantClampAddressing);
    mesh = std::make_unique<TextureMesh>(texture, unsigned(meshColumns), unsigned(meshRows), 1.0f, 1.0f);
    const float frameHeight = float(mesh->GetFrame().height);
    // A grid has one more vertex than cells each way: 4 x 6 cells need 5 x 7 oscillators.
    oscillators.assign(std::size_t(meshColumns + 1), std::vector<SwayOscillator>(std::size_t(meshRows + 1)));
    for (unsigned c = 0; c <= unsigned(meshColumns); ++c)
        for (unsigned r = 0; r <= unsigned(meshRows); ++r) {
            const float y = mesh->GetRestVertexPosition(c, r).y;
            // Vertices at or below the line keep their all-zero oscillator;
            // above it y > line and so the frame's height > line too.
            if (y > bottomStaticLine) {
                // With maxShift 20, the line at 100 and a frame height of 500, a vertex at 200
                // gets 20 * sqrt(100 / 400) = 10, and one at the top gets the full 20.
                const float amplitude =
                    maxShift * std::sqrt((y - bottomStaticLine) / (frameHeight - bottomStaticLine));
                oscillators[c][r].Init(amplitude, amplitude, 0.0f, kWaterPlantMaxSpeed);
            }
            PlaceVertex(c, r, 1.0f);
        }
}

WaterPlant::~WaterPlant() = default;

void WaterPlant::PlaceVertex(unsigned column, unsigned row, float verticalShare)
{
    const SwayOscillator& oscillator = oscillators[column][row];
    // Starts from the rest position each time, so rounding errors and earlier offsets never add up
    // to a drift.
    mesh->Vertex(column, row) =
        mesh->GetRestVertexPosition(column, row) + FPoint(oscillator.GetDx(), verticalShare * oscillator.GetDy());
}

void WaterPlant::Update(float dt)
{
    for (unsigned c = 0; c <= unsigned(meshColumns); ++c)
        for (unsigned r = 0; r <= unsigned(meshRows); ++r) {
            oscillators[c][r].Update(dt);
            PlaceVertex(c, r, kVerticalSway);
        }
}

void WaterPlant::Draw()
{
    // The pushed matrix keeps the turn and the shift away from whatever is drawn next.
    Render::device->PushMatrix();
    Render::device->Rotate(math::Vector3(0.0f, 0.0f, 1.0f), angle);
    Render::device->Translate(math::Vector3(0.0f, bottomStaticLine, 0.0f));
    mesh->DrawAt(position);
    Render::device->PopMatrix();
}
