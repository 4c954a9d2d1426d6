#pragma once

#include "core/curves/KeyFrameSpline.h"
#include "core/math/IPoint.h"
#include "core/math/IRect.h"
#include "match3board/Match3Types.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class CellContent;
class TileSheet;
namespace Render {
class Texture;
}
namespace rapidxml {
template <class Ch>
class xml_node;
}

// The sides of a ground cell that border a cell without ground.
struct GroundEdges {
    bool left = false, right = false, up = false, down = false;
};

// The pictures of cells and pieces, loaded once from the root of
// "Match3Description.xml" by every field construction and shared by all
// pieces.
struct CellPictures {
    enum Edge {
        kLeft, kRight, kUp, kDown, kGrass, kCornerGrassRight, kCornerGrassLeft, kCornerOutsideLU, kCornerOutsideLD,
        kCornerOutsideRU, kCornerOutsideRD, kCornerInsideLU, kCornerInsideLD, kCornerInsideRU, kCornerInsideRD,
        kEdgeCount
    };
    static const char* const kEdgeNames[kEdgeCount];

    Render::Texture* emptyGround = nullptr;  // three 60 x 60 pictures in a 182 x 62 strip
    std::array<Render::Texture*, 3> decorations{};
    Render::Texture* silverGlow = nullptr;  // the glow over silver and golden money cells
    Render::Texture* goldenGlow = nullptr;
    std::array<Render::Texture*, 15> groundKinds{};  // by ground kind; 0, 1 and 9 unused
    std::array<Render::Texture*, kEdgeCount> edges{};
    std::array<IPoint, kEdgeCount> edgeShifts{};
    float wiggleDuration = 1.0f;
    KeyFrameSpline<float> wiggleAngle, wiggleSize, pulse;

    // Draws an edge picture at the position plus its shift.
    void DrawEdge(Edge edge, const IPoint& position) const;
};

extern CellPictures cellPictures;

// Loads the ground pictures, the ground edges with their shifts and the
// chip wiggle; a missing element is logged and leaves its default.
void LoadCellPictures(rapidxml::xml_node<char>* root);

// A float curve of "key" children ("time", "value"); no keys without the
// element. Its value at t, or fallback when it has no keys.
KeyFrameSpline<float> ReadSpline(rapidxml::xml_node<char>* element);
float SplineAt(const KeyFrameSpline<float>& spline, float t, float fallback);

// The declared texture of the id; null, with the id added to missing, when
// no resource declares it.
Render::Texture* FindBoardTexture(const std::string& id, std::string* missing = nullptr);

// Draws a piece at a cell position (its offset and motion added): the box,
// else the ground with the edges asked for, else the chip with its ice.
// treasureOnly draws only a treasure's sparkle.
void DrawCellContent(const CellContent& piece, const IPoint& position, bool treasureOnly, const GroundEdges& edges);

// One picture of a ground cell with the rectangle it covers: the empty
// ground's third of its strip, an edge, the decoration or the ground's kind.
struct GroundPicture {
    Render::Texture* texture = nullptr;
    IRect bounds;
    int stripThird = 0;  // 1 to 3: the empty ground's third; 0: the whole picture
};

// The pictures of a ground cell, at most seven, in the order they are drawn.
struct GroundPictures {
    std::array<GroundPicture, 7> pictures{};
    std::size_t count = 0;

    // Adds the texture drawn at the position; nothing when it is null.
    void Add(Render::Texture* texture, const IPoint& position, int stripThird = 0);
};

// What DrawCellContent draws of a piece's shown ground at the point, its
// edges as asked for, picture by picture.
GroundPictures GroundPicturesOf(const CellContent& piece, const IPoint& at, const GroundEdges& edges);
void DrawGroundPicture(const GroundPicture& picture);

// Whether the piece is drawn at its cell's corner as it stands: no offset,
// no motion moving or scaling it.
bool RestsOnItsCell(const CellContent& piece);

// The sheet a chip at rest is drawn from when it covers its cell square
// exactly and draws nothing beyond it (no box, ground or ice; no motion,
// offset, wiggle or pulse; square frames scaled to the cell); null otherwise.
Render::Texture* RestingChipPicture(const CellContent& piece);

// A ground corner's picture at a grid point, with its alpha while the board
// appears.
struct GroundCorner {
    CellPictures::Edge picture;
    IPoint point;
    float alpha;
};

// Draws the corners, each at its alpha when withAlpha: the pictures of one
// texture together wherever no other corner between them overlaps them.
void DrawCornerPictures(const std::vector<GroundCorner>& corners, bool withAlpha);

// Whether everything the piece draws lies within its cell's square and the
// eight round it: no offset or motion, no running ice effect, pictures that,
// grown and turned as drawn, reach no further; false for shown ground, whose
// reach as a whole is not measured.
bool StaysNearItsCell(const CellContent& piece);

// The board's outline: "#Match3Border" cut into 5 columns x 3 rows of tiles.
class FieldBorder {
public:
    explicit FieldBorder(Render::Texture* texture);
    ~FieldBorder();

    // The tiles, as (row, column), of the corner whose four cells (upper
    // left, upper right, lower left, lower right) exist as flagged; up to two.
    static int CornerTiles(bool ul, bool ur, bool ll, bool lr, IPoint tiles[2]);
    // Draws the corner's tiles in a 60 x 60 square centred on the point.
    void DrawCorner(const IPoint& corner, bool ul, bool ur, bool ll, bool lr) const;

private:
    std::unique_ptr<TileSheet> sheet;
};
