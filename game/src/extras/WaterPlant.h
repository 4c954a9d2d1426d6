#pragma once

#include "decor/SwayOscillator.h"
#include "extras/BaseInterItem.h"

#include <memory>
#include <string>
#include <vector>

class TextureMesh;
namespace Render {
class Texture;
}

// A swaying plant of the extras screens: the picture "textureId" drawn
// through a mesh of "meshW" x "meshH" cells whose vertices above the height
// "bottomStaticLine" circle about their rest places, each with its own
// oscillator. The radius grows with the square root of the height above the
// line, to "maxShift" at the top of the picture; the vertical swing is 0.3 of
// the horizontal one. The plant stands at ("x", "y" + the line), turned by
// "angle" degrees about the drawing origin.
class WaterPlant : public BaseInterItem {
public:
    static constexpr float kVerticalSway = 0.3f;

    // The attributes a plant element must have; the first one missing, or
    // null when all are there.
    static const char* FindMissingAttribute(const Xml::TiXmlElement& element);

    explicit WaterPlant(const Xml::TiXmlElement& element);
    ~WaterPlant() override;

    void Draw() override;
    void Update(float dt) override;

    const TextureMesh& GetMesh() const { return *mesh; }
    const SwayOscillator& GetOscillator(int column, int row) const { return oscillators[column][row]; }
    float GetAngle() const { return angle; }
    float GetBottomStaticLine() const { return bottomStaticLine; }

private:
    void PlaceVertex(unsigned column, unsigned row, float verticalShare);

    Render::Texture* texture;  // owned by the resource manager
    std::unique_ptr<TextureMesh> mesh;
    float maxShift;                                         // pixels
    std::vector<std::vector<SwayOscillator>> oscillators;  // [column][row]
    float bottomStaticLine;                                 // pixels
    int meshColumns;
    int meshRows;
    float angle;  // degrees
};
