/*
 * Builds and draws a triangle strip along a parabola, from a head x set by the caller to a tail x
 * found by walking the curve. SetHead leads to Rebuild, which has to place the tail before it
 * writes the vertices between the two ends; Draw sends the buffer as it stands. A rebuild writes
 * opaque white, so the colour from SetAlpha lasts until the next one, while the stored alpha goes
 * on scaling the length.
 */
#include "widgets/StripEffect.h"

#include "core/Log.h"
#include "core/math/Vector3.h"
#include "core/xml/XmlReaders.h"
#include "gui/WidgetTextures.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFFu;

std::string Describe(float a, float step)
{
    return "a = " + std::to_string(a) + ", step = " + std::to_string(step);
}

}  // namespace

StripEffect::StripEffect(const rapidxml::xml_node<char>* element, float a, float b, float c, float x0, float step_,
                         float scale_)
    : parabola(std::make_shared<mathematics::Parabola>(a, b, c)), headX(x0), startX(x0), tailX(x0), step(step_),
      scale(scale_)
{
    if (a == 0.0f || step == 0.0f || !std::isfinite(a) || !std::isfinite(step)) {
        Core::LogError("StripEffect: cannot trail a strip with " + Describe(a, step) +
                       "; the strip stays on its head");
        canMove = false;
    }
    // Has to come before Rebuild, which uses the picture's width, the sector count and the
    // thickness keys.
    ReadElement(element);
    Rebuild();
}

StripEffect::~StripEffect() = default;

void StripEffect::ReadElement(const rapidxml::xml_node<char>* element)
{
    if (!element) {
        Core::LogError("StripEffect: no strip element");
        return;
    }
    if (Xml::HasAttribute(element, "textureId")) {
        texture = GUI::FetchTexture(Xml::ReadString(element, "textureId"));
        texture->SetAddressMode(1);
    } else {
        Core::LogError("StripEffect: the strip element has no \"textureId\"; nothing is drawn");
    }
    textureStartOffset = Xml::ReadFloatOr(element, "textureStartOffset", 0.0f);
    textureScale = Xml::ReadFloatOr(element, "textureScale", 1.0f);
    sectors = Xml::ReadIntOr(element, "nSectors", 1);
    // BuildVertices divides by the sector count, and 0 would give 0 / 0 there.
    if (sectors < 1) {
        Core::LogError("StripEffect \"" + Xml::ReadStringOr(element, "textureId", "") + "\": nSectors " +
                       std::to_string(sectors) + " read as 1");
        sectors = 1;
    }
    const std::string blend = Xml::ReadStringOr(element, "blendMode", "ALPHA");
    if (blend == "ADD") {
        blendMode = Render::kBlendAdd;
    } else {
        if (blend != "ALPHA")
            Core::LogError("StripEffect: blendMode \"" + blend + "\" unknown; alpha blending is used");
        blendMode = Render::kBlendAlpha;
    }
    int keys = 0;
    for (const auto* key = element->first_node("key"); key; key = key->next_sibling("key"), ++keys)
        thickness.addKey(Xml::ReadFloatOr(key, "height", 0.0f));
    if (keys == 0)
        Core::LogError("StripEffect: the strip element has no \"key\"; the strip has no thickness");
    else
        thickness.CalculateGradient(false);
}

void StripEffect::SetHead(float x)
{
    headX = x;
    Rebuild();
}

void StripEffect::Rebuild()
{
    PlaceTail();
    BuildVertices();
}

// The tail walks away from the head in whole steps until the arc between
// them reaches the wanted length, capped at the picture's width.
void StripEffect::PlaceTail()
{
    tailX = headX;
    if (!canMove) {
        length = 0.0f;
        return;
    }
    // The stored length is the uncapped one. An arc of 200 with alpha 0.5 and scale 1 gives 100;
    // with a picture 64 wide the tail stops at the first whole step where the arc is 64 or more.
    // Without a picture the limit is 0 and the tail stays on the head.
    length = parabola->ArcLength(headX, startX) * alpha * scale;
    const float width = texture ? float(texture->GetImageRect().width) : 0.0f;
    const float limit = std::min(width, length);
    while (parabola->ArcLength(headX, tailX) < limit) {
        const float next = tailX + step;
        if (next == tailX)  // a step too small to move the tail at this x
            break;
        tailX = next;
    }
}

void StripEffect::BuildVertices()
{
    vertices.vertices.clear();
    for (int i = 0; i <= sectors; ++i) {
        const float t = float(i) / float(sectors);
        // The two ends are taken exactly, free of rounding. The sections between them are evenly
        // spaced in x, not in arc length.
        const float x = t <= 0.0f ? tailX : (t >= 1.0f ? headX : tailX + t * (headX - tailX));
        const float y = parabola->GetValue(x);
        const float slope = parabola->GetSlope(x);
        const float norm = std::sqrt(slope * slope + 1.0f);
        const float half = thickness.getGlobalFrame(t) * scale;
        // (slope, -1) / norm is the curve's unit normal. A slope of 0.75 gives norm 1.25 and
        // normal (0.6, -0.8), so a half-thickness of 10 puts the edges at (6, -8) and (-6, 8) from
        // the middle line.
        const float vx = slope / norm * half, vy = -1.0f / norm * half;
        vertices.vertices.emplace_back(x + vx, y + vy, 0.0f, kOpaqueWhite, t, 0.0f);
        vertices.vertices.emplace_back(x - vx, y - vy, 0.0f, kOpaqueWhite, t, 1.0f);
    }
    vertices.vertexCount = int(vertices.vertices.size());
    // Two triangles to a sector, two vertices to a section: 4 sectors make 8 triangles from 10
    // vertices.
    vertices.primitiveCount = 2 * sectors;
    vertices.dirty = true;
}

void StripEffect::SetAlpha(float value)
{
    // Kept unclamped for the strip's length; only the colour byte is clamped. A value of 0.5 gives
    // byte 127.
    alpha = value;
    const int byte = value <= 0.0f ? 0 : (value >= 1.0f ? 255 : int(value * 255.0f));
    const std::uint32_t colour = std::uint32_t(byte) << 24 | 0x00FFFFFFu;
    for (Render::Vertex& vertex : vertices.vertices)
        vertex.color = colour;
    vertices.dirty = true;
}

void StripEffect::Draw()
{
    if (!texture)
        return;
    Render::RenderDeviceInterface& device = *Render::device;
    texture->Bind(0, 0);
    device.SetMatrixMode(Render::kMatrixTexture0);
    device.LoadIdentity();
    device.Translate(math::Vector3(textureStartOffset, 0.0f, 0.0f));
    device.ScaleUniform(textureScale);
    device.SetMatrixMode(Render::kMatrixWorld);

    const int previousBlend = device.GetBlendMode();
    device.SetBlendMode(blendMode);
    device.DrawTriangleStrip(&vertices);
    device.SetBlendMode(previousBlend);

    // The texture matrix is device state: left as set above, it would shift and scale later
    // textured draws too.
    device.SetMatrixMode(Render::kMatrixTexture0);
    device.LoadIdentity();
    device.SetMatrixMode(Render::kMatrixWorld);
}

bool StripEffect::IsFinished() const
{
    return parabola->GetValue(tailX) < 0.0f;
}
