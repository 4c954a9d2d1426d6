/*
 * Loads the pictures of the board's cells and draws a cell's piece from them: a box, ground with
 * its edges and contents, or a chip with its ice. LoadCellPictures fills the shared cellPictures,
 * which the drawing functions read, so it must run first. DrawCellContent applies the piece's
 * motion and then picks the case, while GroundPicturesOf lists the ground's pictures for direct
 * and batched drawing alike. RestsOnItsCell, RestingChipPicture and StaysNearItsCell tell a batch
 * how far a piece's drawing reaches, so their conditions must follow those of the drawing code.
 * FieldBorder separately picks border tiles from the four cells that meet at a point.
 */
#include "match3/CellPictures.h"

#include "core/Log.h"
#include "core/math/Vector3.h"
#include "core/xml/XmlReaders.h"
#include "match3board/CellContent.h"
#include "render/DrawHelpers.h"
#include "render/DrawOrderGrouper.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/anim/Animation.h"
#include "resources/ResourceManager.h"
#include "scene/particles/EffectsContainer.h"
#include "widgets/TileSheet.h"

#include <algorithm>

CellPictures cellPictures;

// Each name is both a texture id and the name of the element that holds the picture's shift. The
// order must be that of the Edge values, because the pictures are stored by position here and
// fetched by Edge.
const char* const CellPictures::kEdgeNames[kEdgeCount] = {
    "Match3GroundBorderLeft",           "Match3GroundBorderRight",          "Match3GroundBorderUp",
    "Match3GroundBorderDown",           "Match3GroundBorderGrass",          "Match3GroundBorderCornerGrassRight",
    "Match3GroundBorderCornerGrassLeft", "Match3GroundBorderCornerOutsideLU", "Match3GroundBorderCornerOutsideLD",
    "Match3GroundBorderCornerOutsideRU", "Match3GroundBorderCornerOutsideRD", "Match3GroundBorderCornerInsideLU",
    "Match3GroundBorderCornerInsideLD",  "Match3GroundBorderCornerInsideRU",  "Match3GroundBorderCornerInsideRD"};

namespace {

constexpr const char* kDescription = "Match3Description.xml";
constexpr float kStripWidth = 182.0f, kStripHeight = 62.0f;

// Ground kinds 2 to 8 and 10 to 14, in this order.
constexpr std::pair<int, const char*> kGroundKindPictures[] = {
    {2, "Match3GroundWithStones"},     {3, "Match3GroundWithDoubleStones"}, {4, "Match3GroundWithGold"},
    {5, "Match3GroundWithDoubleGold"}, {6, "Match3GroundWithDiamods"},      {7, "Match3GroundWithDoubleDiamods"},
    {8, "Match3GroundWithGranite"},    {10, "Match3GroundWithFirecracker"}, {11, "Match3GroundWithBomb"},
    {12, "Match3GroundWithDynamite"},  {13, "Match3GroundWithNuke"},        {14, "Match3GroundWithLightning"}};

void DrawOver(Render::Texture* texture, const IPoint& position)
{
    if (texture)
        texture->Draw(position);
}

void DrawGround(const CellContent& piece, const IPoint& at, const GroundEdges& edges)
{
    const GroundPictures pictures = GroundPicturesOf(piece, at, edges);
    for (std::size_t i = 0; i < pictures.count; ++i)
        DrawGroundPicture(pictures.pictures[i]);
}

// A chip's turn and scale from its wiggle after a touch and its pulse.
struct ChipPose {
    float angle = 0.0f;
    float scale = 1.0f;
};

// Both motions are at rest at their start and end, where the pose is exactly angle 0 and scale 1;
// RestingChipPicture relies on that for its exact comparisons. With a wiggle of 0.5 seconds, a
// touch time of 0.25 reads the curves at 0.5, and one of 0.6 is clamped to 1 and gives the resting
// pose. A wiggle and a pulse at the same time multiply their scales.
ChipPose PoseOf(const CellContent& piece)
{
    const CellPictures& p = cellPictures;
    const float w = std::clamp(piece.touchTime / p.wiggleDuration, 0.0f, 1.0f);
    const bool wiggling = w > 0.0f && w < 1.0f;
    const float size = wiggling ? SplineAt(p.wiggleSize, w, 1.0f) : 1.0f;
    // A chip without a pulse has a duration of 0, which must not be divided by.
    const float pt = piece.pulseDuration > 0.0f ? std::clamp(piece.pulseTime / piece.pulseDuration, 0.0f, 1.0f) : 0.0f;
    const float pulse = pt > 0.0f && pt < 1.0f ? SplineAt(p.pulse, pt, 1.0f) : 1.0f;
    return ChipPose{wiggling ? SplineAt(p.wiggleAngle, w, 0.0f) : 0.0f, size * pulse};
}

void DrawChip(const CellContent& piece, const IPoint& at)
{
    const ChipPose pose = PoseOf(piece);
    const float angle = pose.angle, v = pose.scale;
    if (Render::Animation* chip = piece.animation.get()) {
        Render::device->PushMatrix();
        // With the origin at the cell's centre and the frame drawn from minus half its size, the
        // chip grows and turns about its middle.
        Render::device->Translate(math::Vector3(float(at.x + CELL_SIZE / 2), float(at.y + CELL_SIZE / 2), 0.0f));
        Render::device->ScaleUniform(piece.animScale * v);
        if (angle != 0.0f)
            Render::device->Rotate(math::Vector3(0.0f, 0.0f, 1.0f), angle);
        const IPoint half(-chip->frameWidth / 2, -chip->frameHeight / 2);
        chip->DrawAt(half);
        // A swollen chip is drawn a second time, added to the first, so it brightens as it grows:
        // a scale of 1.2 adds it at alpha 0.4, and from 1.5 on at full strength. The blend mode
        // and alpha are put back for whatever is drawn next.
        if (v > 1.0f) {
            Render::device->SetBlendMode(Render::kBlendAdd);
            Render::PushAlpha(std::min(1.0f, 2.0f * (v - 1.0f)));
            chip->DrawAt(half);
            Render::PopAlpha();
            Render::device->SetBlendMode(Render::kBlendAlpha);
        }
        Render::device->PopMatrix();
    }
    // Drawn after the matrix is popped, so the ice does not wiggle or pulse with the chip.
    const int ice = piece.GetIce();
    if (ice <= 0)
        return;
    // At two or more layers showIce picks the second picture and its absence the first. At one
    // layer showIce picks the first, and without it there is no picture, though the ice effects
    // are still drawn.
    const std::string& iceId = ice >= 2 && piece.showIce ? piece.secondIceTexture : piece.firstIceTexture;
    Render::Texture* texture = ice == 1 && !piece.showIce ? nullptr : FindBoardTexture(iceId);
    if (texture) {
        const IRect r = texture->GetImageRect();
        texture->Draw(IPoint(at.x + (CELL_SIZE - r.width) / 2, at.y + (CELL_SIZE - r.height) / 2));
    }
    piece.DrawIceEffects(at);
}

void DrawUnscaledContent(const CellContent& piece, const IPoint& at, bool treasureOnly, const GroundEdges& edges)
{
    const int kind = piece.GetGroundType();
    if (treasureOnly) {
        // The sparkle over treasure still in its ground.
        const bool covered = (kind == GROUND_EMPTY) || ((kind == GROUND_WITH_STONES || kind == GROUND_WITH_DOUBLE_STONES) &&
                                                        !piece.showStones) ||
                             (kind == GROUND_WITH_GRANITE && !piece.showGranite);
        // Drawn in a call of its own with treasureOnly set, which leaves out the box, the ground
        // and the chip.
        if (piece.shining && piece.showGround && kind != GROUND_ABSENCE && kind != GROUND_BEING_REMOVED && !covered)
            piece.shining->Draw(FPoint(at));
        return;
    }
    // A shown box hides everything under it. A covered cell whose box is not shown can still show
    // its ground, but not a chip.
    if (piece.IsCovered() && piece.showBox) {
        if (Render::Texture* box = FindBoardTexture(piece.boxTexture))
            box->Draw(at);
    } else if (kind >= 1 && kind <= 14 && piece.showGround) {
        DrawGround(piece, at, edges);
    } else if (!piece.IsCovered() && kind == 0 && piece.hasAnimation) {
        DrawChip(piece, at);
    }
}

}  // namespace

// Reads the "key" children as time and value pairs. A null element gives a spline without keys,
// for which SplineAt returns its fallback.
KeyFrameSpline<float> ReadSpline(rapidxml::xml_node<char>* element)
{
    KeyFrameSpline<float> spline;
    for (auto* key = element ? element->first_node("key") : nullptr; key; key = key->next_sibling("key"))
        spline.addKey(Xml::ReadFloatOr(key, "time", 0.0f), Xml::ReadFloatOr(key, "value", 0.0f));
    // A gradient needs at least two keys to run between.
    if (spline.getKeys().size() >= 2)
        spline.CalculateGradient(false);
    return spline;
}

// The fallback is the resting value of the curve, so a curve missing from the description leaves
// the chip's angle or size alone.
float SplineAt(const KeyFrameSpline<float>& spline, float t, float fallback)
{
    return spline.getKeys().empty() ? fallback : spline.getGlobalFrame(t);
}

// Asks whether the id is declared before fetching it, and returns null if it is not. A caller that
// passes missing gets the undeclared ids joined by commas, so that it can report them in one line.
Render::Texture* FindBoardTexture(const std::string& id, std::string* missing)
{
    if (id.empty())
        return nullptr;
    if (Core::resourceManager.HasTexture(id))
        return Core::resourceManager.GetTexture(id);
    if (missing)
        *missing += (missing->empty() ? "" : ", ") + id;
    return nullptr;
}

// Leaves out a null texture, so the listed pictures can be drawn without a check, and ignores
// whatever no longer fits the fixed array. A strip picture covers one cell, because only a third
// of its image is drawn; a stripThird of 0 means the whole image at its own size.
void GroundPictures::Add(Render::Texture* texture, const IPoint& position, int stripThird)
{
    if (!texture || count == pictures.size())
        return;
    const IRect image = texture->GetImageRect();
    const IRect bounds = stripThird > 0 ? IRect(position.x, position.y, CELL_SIZE, CELL_SIZE)
                                        : IRect(position.x, position.y, image.width, image.height);
    pictures[count++] = GroundPicture{texture, bounds, stripThird};
}

// Lists the pictures from back to front: the empty ground, the edges, then the decoration or the
// kind's own picture. The order matters, as each picture is drawn over those before it.
GroundPictures GroundPicturesOf(const CellContent& piece, const IPoint& at, const GroundEdges& edges)
{
    const CellPictures& p = cellPictures;
    GroundPictures pictures;
    // The clamp also keeps the third above 0, which would mean a whole image: a type of 0 gives
    // the first third.
    pictures.Add(p.emptyGround, at, std::clamp(piece.emptyGroundType, 1, 3));
    const auto edge = [&](CellPictures::Edge e) {
        pictures.Add(p.edges[std::size_t(e)], at + p.edgeShifts[std::size_t(e)]);
    };
    if (edges.left)
        edge(CellPictures::kLeft);
    if (edges.right)
        edge(CellPictures::kRight);
    if (edges.up)
        edge(piece.GetTopGround() ? CellPictures::kGrass : CellPictures::kUp);
    if (edges.down)
        edge(CellPictures::kDown);
    const int kind = piece.GetGroundType();
    if (kind == 1 && piece.emptyGroundDecorationType >= 1 && piece.emptyGroundDecorationType <= 3)
        pictures.Add(p.decorations[std::size_t(piece.emptyGroundDecorationType - 1)], at);
    // Ground whose stones or granite are not shown ends here and looks like empty ground with its
    // edges.
    const bool hidden = ((kind == 2 || kind == 3) && !piece.showStones) || (kind == 8 && !piece.showGranite);
    if (hidden)
        return pictures;
    // This kind's picture belongs to the piece's artefact, so it is not in the table of kinds.
    // Kind 1 is plain ground and adds nothing.
    if (kind == 9)
        pictures.Add(piece.artefact.groundTexture, at);
    else if (kind >= 2 && kind <= 14)
        pictures.Add(p.groundKinds[std::size_t(kind)], at);
    return pictures;
}

void DrawGroundPicture(const GroundPicture& picture)
{
    if (picture.stripThird == 0) {
        picture.texture->Draw(IPoint(picture.bounds.x, picture.bounds.y));
        return;
    }
    // The third of the 182 x 62 strip, inside its one-pixel margin.
    const float third = float(picture.stripThird);
    // The thirds are 60 pixels wide after a margin of 1. The second runs from u = 61/182 to
    // 121/182 and the third ends at 181/182, which leaves the margin on the right.
    picture.texture->Bind(0, 0);
    Render::DrawRectUV(picture.bounds, ((third - 1.0f) * 60.0f + 1.0f) / kStripWidth,
                       (third * 60.0f + 1.0f) / kStripWidth, 1.0f / kStripHeight, 61.0f / kStripHeight);
}

void CellPictures::DrawEdge(Edge edge, const IPoint& position) const
{
    DrawOver(edges[std::size_t(edge)], position + edgeShifts[std::size_t(edge)]);
}

namespace {

// A picture drawn from the cell's corner stays within the cell and the eight
// round it when it is at most two cells wide and high.
bool ReachesFromCornerNearItsCell(const Render::Texture* picture)
{
    // A missing picture draws nothing and so reaches nowhere.
    if (!picture)
        return true;
    const IRect image = picture->GetImageRect();
    return image.width <= 2 * CELL_SIZE && image.height <= 2 * CELL_SIZE;
}

// A picture centred on the cell stays there when it is at most three cells
// wide and high.
bool ReachesFromCentreNearItsCell(const Render::Texture* picture)
{
    if (!picture)
        return true;
    const IRect image = picture->GetImageRect();
    return std::max(image.width, image.height) <= 3 * CELL_SIZE;
}

}  // namespace

void LoadCellPictures(rapidxml::xml_node<char>* root)
{
    CellPictures& p = cellPictures;
    // Starting from a fresh value drops the shifts and curves of an earlier load; the pulse keys
    // added below would otherwise pile up.
    p = CellPictures();
    std::string missing;
    p.emptyGround = FindBoardTexture("Match3GroundEmpty", &missing);
    for (int i = 0; i < 3; ++i)
        p.decorations[std::size_t(i)] = FindBoardTexture("Match3GroundDecoration" + std::to_string(i + 1), &missing);
    p.silverGlow = FindBoardTexture("silver_glow", &missing);
    p.goldenGlow = FindBoardTexture("golden_glow", &missing);
    for (const auto& [kind, id] : kGroundKindPictures)
        p.groundKinds[std::size_t(kind)] = FindBoardTexture(id, &missing);
    rapidxml::xml_node<char>* shifts = root ? root->first_node("groundBorderShifts") : nullptr;
    for (int e = 0; e < CellPictures::kEdgeCount; ++e) {
        p.edges[std::size_t(e)] = FindBoardTexture(CellPictures::kEdgeNames[e], &missing);
        auto* shift = shifts ? shifts->first_node(CellPictures::kEdgeNames[e]) : nullptr;
        // An edge without a shift element keeps its default shift.
        if (shift)
            p.edgeShifts[std::size_t(e)] = IPoint(Xml::ReadIntOr(shift, "x", 0), Xml::ReadIntOr(shift, "y", 0));
    }
    if (!missing.empty())
        Core::LogWrite("Match3: no resource declares the board pictures " + missing + "; they are not drawn");
    rapidxml::xml_node<char>* rotation = root ? root->first_node("chipRotation") : nullptr;
    if (!rotation) {
        Core::LogError(std::string(kDescription) + ": no \"chipRotation\" element; chips do not wiggle");
    } else {
        // PoseOf divides by the duration, so it is kept above 0.
        p.wiggleDuration = std::max(Xml::ReadFloatOr(rotation, "duration", 1.0f), 0.001f);
        // The pieces get the same clamped duration, so their touch times and the curves here agree
        // on when a wiggle ends.
        CellContent::chipRotationDuration = p.wiggleDuration;
        CellContent::holdDownDelay = Xml::ReadFloatOr(rotation, "holdDownDelay", 0.0f);
        p.wiggleAngle = ReadSpline(rotation->first_node("angle"));
        p.wiggleSize = ReadSpline(rotation->first_node("size"));
    }
    // A slight dip, then the swell, at even steps.
    p.pulse.addKey(0.0f, 1.0f);
    p.pulse.addKey(1.0f / 3.0f, 0.97f);
    p.pulse.addKey(2.0f / 3.0f, 1.2f);
    p.pulse.addKey(1.0f, 1.0f);
    p.pulse.CalculateGradient(false);
}

void DrawCellContent(const CellContent& piece, const IPoint& position, bool treasureOnly, const GroundEdges& edges)
{
    if (!Render::device)
        return;
    const FPoint moved = piece.GetMovePosition();
    // The motion is cut to whole pixels, and RestsOnItsCell cuts it the same way.
    const IPoint at = position + piece.offset + IPoint(int(moved.x), int(moved.y));
    // A motion grows, shrinks or hides the whole piece about its cell's centre.
    const float scale = piece.GetMoveScale();
    if (scale <= 0.0f)
        return;
    if (scale != 1.0f) {
        const math::Vector3 centre(float(at.x + CELL_SIZE / 2), float(at.y + CELL_SIZE / 2), 0.0f);
        Render::device->PushMatrix();
        // The last translation is applied to the points first: it brings the cell's centre to the
        // origin, the scale acts there, and the first translation moves it back.
        Render::device->Translate(centre);
        Render::device->ScaleUniform(scale);
        Render::device->Translate(math::Vector3(-centre.x, -centre.y, 0.0f));
        DrawUnscaledContent(piece, at, treasureOnly, edges);
        Render::device->PopMatrix();
    } else {
        DrawUnscaledContent(piece, at, treasureOnly, edges);
    }
}

// A motion of less than one pixel counts as rest, since DrawCellContent cuts it to 0 as well: a
// shift of 0.9 draws the piece in its own place.
bool RestsOnItsCell(const CellContent& piece)
{
    const FPoint moved = piece.GetMovePosition();
    return piece.offset.x == 0 && piece.offset.y == 0 && int(moved.x) == 0 && int(moved.y) == 0 &&
           piece.GetMoveScale() == 1.0f;
}

// Gives the texture of a chip that is the only thing drawn in its cell, and null in all other
// cases, with ice, a box, ground or a running wiggle or pulse. Only square frames qualify, because
// the caller takes the picture to fill the square cell.
Render::Texture* RestingChipPicture(const CellContent& piece)
{
    const Render::Animation* chip = piece.animation.get();
    if (!chip || !piece.hasAnimation || piece.IsCovered() || piece.GetGroundType() != 0 || piece.GetIce() > 0 ||
        chip->frameWidth <= 0 || chip->frameHeight != chip->frameWidth)
        return nullptr;
    const ChipPose pose = PoseOf(piece);
    if (!RestsOnItsCell(piece) || pose.angle != 0.0f || pose.scale != 1.0f)
        return nullptr;
    return chip->CurrentTexture();
}

bool StaysNearItsCell(const CellContent& piece)
{
    if (!RestsOnItsCell(piece))
        return false;
    // Effects can throw particles beyond the neighbouring cells, so no reach is promised while
    // there are some.
    if (piece.iceEffects && piece.iceEffects->Count() > 0)
        return false;
    const int kind = piece.GetGroundType();
    if (piece.IsCovered() && piece.showBox)
        return ReachesFromCornerNearItsCell(FindBoardTexture(piece.boxTexture));
    // Shown ground is laid out picture by picture where it rests; its reach
    // as a whole is not measured.
    if (kind >= 1 && kind <= 14 && piece.showGround)
        return false;
    // A chip and its ice are centred on the cell, grown by the chip's pose
    // and turned by its wiggle (1.5 covers a turned square's diagonal).
    const ChipPose pose = PoseOf(piece);
    // A scale below 1 is counted as 1, so a dip does not shrink the reach. A chip that is turning
    // at scale 1.2 counts as 1.8 times its size.
    const float grown = std::max(pose.scale, 1.0f) * (pose.angle != 0.0f ? 1.5f : 1.0f);
    if (const Render::Animation* chip = piece.animation.get())
        if (float(std::max(chip->frameWidth, chip->frameHeight)) * piece.animScale * grown > 3.0f * CELL_SIZE)
            return false;
    // Both ice pictures must fit, whichever of them is showing at the moment.
    return piece.GetIce() <= 0 || (ReachesFromCentreNearItsCell(FindBoardTexture(piece.firstIceTexture)) &&
                                   ReachesFromCentreNearItsCell(FindBoardTexture(piece.secondIceTexture)));
}

// Draws the corners with those of one picture together where their overlaps allow it. The
// grouper's indices point into corners, so each corner must be added, even one whose picture is
// missing; that one gets an empty rectangle and DrawEdge skips it.
void DrawCornerPictures(const std::vector<GroundCorner>& corners, bool withAlpha)
{
    Render::DrawOrderGrouper grouper;
    for (const GroundCorner& corner : corners) {
        const Render::Texture* picture = cellPictures.edges[std::size_t(corner.picture)];
        const IRect image = picture ? picture->GetImageRect() : IRect();
        // The shift is added for the rectangle only. DrawEdge adds it again by itself and
        // therefore gets the unshifted point.
        const IPoint at = corner.point + cellPictures.edgeShifts[std::size_t(corner.picture)];
        grouper.Add(picture, IRect(at.x, at.y, image.width, image.height));
    }
    for (std::size_t index : grouper.Order()) {
        const GroundCorner& corner = corners[index];
        if (withAlpha)
            Render::PushAlpha(corner.alpha);
        cellPictures.DrawEdge(corner.picture, corner.point);
        if (withAlpha)
            Render::PopAlpha();
    }
}

FieldBorder::FieldBorder(Render::Texture* texture) : sheet(std::make_unique<TileSheet>(texture, 5, 3)) {}

// Destroying the sheet needs the complete TileSheet, which is included here.
FieldBorder::~FieldBorder() = default;

// Writes up to two tiles and returns how many. Four equal flags need no border and give 0. Two set
// flags on a diagonal need a tile for each: UL and LR make index 8 + 1 = 9 and give (0, 0) and (1,
// 1), while UR and LL make 6 and give (0, 1) and (1, 0).
int FieldBorder::CornerTiles(bool ul, bool ur, bool ll, bool lr, IPoint tiles[2])
{
    // (row, column) by the flags UL UR LL LR read as a binary number.
    static const IPoint kFirst[16] = {{-1, -1}, {2, 2}, {2, 4}, {2, 3}, {0, 2}, {1, 2}, {0, 1}, {0, 1},
                                      {0, 4},   {0, 0}, {1, 4}, {0, 0}, {0, 3}, {1, 1}, {1, 0}, {-1, -1}};
    const int index = (ul ? 8 : 0) | (ur ? 4 : 0) | (ll ? 2 : 0) | (lr ? 1 : 0);
    if (kFirst[index].x < 0)
        return 0;
    tiles[0] = kFirst[index];
    if (index == 6) {
        tiles[1] = IPoint(1, 0);
        return 2;
    }
    if (index == 9) {
        tiles[1] = IPoint(1, 1);
        return 2;
    }
    return 1;
}

void FieldBorder::DrawCorner(const IPoint& corner, bool ul, bool ur, bool ll, bool lr) const
{
    IPoint tiles[2];
    const int count = CornerTiles(ul, ur, ll, lr, tiles);
    // The corner is the point where four cells meet, so the tile reaches half a cell into each of
    // them.
    const IRect square(corner.x - CELL_SIZE / 2, corner.y - CELL_SIZE / 2, CELL_SIZE, CELL_SIZE);
    // The tiles hold the row in x and the column in y, while DrawTile is given the column first.
    for (int i = 0; i < count; ++i)
        sheet->DrawTile(square, tiles[i].y, tiles[i].x);
}
