#pragma once

#include "core/curves/SplinePath.h"
#include "render/VertexBuffer.h"
#include "widgets/Parabola.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>

namespace Render {
class Texture;
}

// A textured ribbon trailing behind a point that flies along a parabola:
// a triangle strip whose middle line follows the curve from a tail x to the
// head x. Its arc length grows with the distance the head has flown since
// construction (times alpha and scale) and is capped at the picture's
// width; its half-thickness along its length follows the "key" heights of
// its element (tail first). The texture's u runs from 0 at the tail to 1
// at the head.
//
// The strip element: "textureId", "textureStartOffset", "textureEndOffset"
// (unused), "textureScale", "stripLength" (unused), "nSectors" (at least
// 1), "blendMode" ("ALPHA", the default, or "ADD"), and "key" children with
// "height".
//
// A parabola with a = 0 or a step of 0 cannot place a tail: the strip logs
// it and stays on its head.
class StripEffect {
public:
    StripEffect(const rapidxml::xml_node<char>* element, float a, float b, float c, float x0, float step,
                float scale);
    ~StripEffect();
    StripEffect(const StripEffect&) = delete;
    StripEffect& operator=(const StripEffect&) = delete;

    // Moves the head and rebuilds the strip.
    void SetHead(float x);
    void Rebuild();
    // White with the alpha byte floor(alpha x 255) (clamped) into every
    // vertex; the alpha shortens the strip from the next rebuild on.
    void SetAlpha(float alpha);
    // Draws with the texture's offset and scale through the texture matrix
    // and the strip's blend mode; afterwards the texture matrix is the
    // identity and the blend mode the one before.
    void Draw();
    // The curve is below 0 at the tail.
    bool IsFinished() const;

    float GetHeadX() const { return headX; }
    float GetTailX() const { return tailX; }
    float GetLength() const { return length; }
    int GetSectors() const { return sectors; }
    int GetBlendMode() const { return blendMode; }
    bool CanMove() const { return canMove; }
    const VertexBuffer& GetVertices() const { return vertices; }
    const mathematics::Parabola& GetParabola() const { return *parabola; }

private:
    void ReadElement(const rapidxml::xml_node<char>* element);
    void PlaceTail();
    void BuildVertices();

    std::shared_ptr<mathematics::Parabola> parabola;
    float headX;
    float alpha = 1.0f;
    float length = 0.0f;
    float startX;
    float tailX;
    Render::Texture* texture = nullptr;  // owned by the resource manager
    SplinePath<float> thickness;
    VertexBuffer vertices;
    int blendMode = 0;
    float step;
    float textureStartOffset = 0.0f;
    float textureScale = 1.0f;
    int sectors = 1;
    float scale;
    bool canMove = true;  // false: a = 0 or step 0, the tail stays on the head
};
