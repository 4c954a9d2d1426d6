/*
 * Draws the match-3 field in two parts: the board with its squares, border, pieces and locks, and
 * above it the overlays with panels, effects, hints and popups. Draw picks the route: with post
 * effects at work the board comes from a finished picture, and while drawingSnapshot is set only
 * the board is painted, without overlays. appearTimer and fieldShown decide whether cells fade in
 * one by one, stand fully shown or stay away. PieceDrawnWith decides for resting and moving pieces
 * alike whether they show and with which ground edges. Pushed matrices, alphas and clips are
 * popped within the same method, so an early return belongs before the push.
 */
#include "match3/RifGameFieldWidget.h"

#include "core/math/Easing.h"
#include "core/math/Interpolation.h"
#include "core/math/MathFunctions.h"
#include "core/math/Vector3.h"
#include "match3/BoardAtRestBatch.h"
#include "match3/CellPictures.h"
#include "match3fx/Match3MoneyPanel.h"
#include "match3fx/Match3TimerPanel.h"
#include "render/DrawHelpers.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/anim/Animation.h"
#include "state/AchievementPopups.h"
#include "statistics/Statistics.h"
#include "widgets/Panel.h"
#include "widgets/Tooltip.h"

#include <algorithm>
#include <cmath>

namespace {


// Opens an alpha scope only when asked; closes what it opened.
class OptionalAlpha {
public:
    // Remembers whether it pushed, so the destructor pops exactly then. Its block must end before
    // an alpha pushed earlier is popped.
    OptionalAlpha(bool open, float alpha) : open(open)
    {
        if (open)
            Render::PushAlpha(alpha);
    }
    ~OptionalAlpha()
    {
        if (open)
            Render::PopAlpha();
    }
    // A copy would pop a second time for one push.
    OptionalAlpha(const OptionalAlpha&) = delete;
    OptionalAlpha& operator=(const OptionalAlpha&) = delete;

private:
    bool open;
};

// Draws a picture into a cell square scaled about the square's centre.
void DrawScaledInSquare(Render::Texture* texture, const IPoint& corner, float scale)
{
    if (!texture)
        return;
    // With a cell of 50 and a scale of 0.5 the side is 25 and the picture starts 12.5 inside the
    // corner; a scale above 1 reaches into the neighbours.
    const float half = float(CELL_SIZE) / 2.0f;
    const float side = float(CELL_SIZE) * scale;
    texture->Bind(0, 0);
    Render::DrawRectF(float(corner.x) + half - side / 2.0f, float(corner.y) + half - side / 2.0f, side, side);
}

void DrawFrame(Render::Animation& animation, int frame, const IPoint& corner)
{
    // The cells share one animation object, so the frame is set right before each draw.
    animation.SetCurrentFrame(frame);
    animation.DrawAt(corner);
}

}  // namespace

// Paints either the whole field or, while drawingSnapshot is set, the board alone. Without a
// render device nothing is drawn.
void RifGameFieldWidget::Draw()
{
    if (!Render::device)
        return;
    // With post effects at work the board reaches the screen as the finished
    // picture; the second call draws it and the overlays.
    if (postEffectsEnabled && !drawingSnapshot) {
        // Read before this method pushes an alpha of its own, so it tells the colour the caller
        // set.
        drawnInPlainColour = Render::device->GetCurrentColorArgb() == 0xFFFFFFFFu;
        if (!postEffectsResting) {
            DrawPostEffectResult();
            DrawOverlays();
            return;
        }
        // With the effects at rest the board is drawn directly below, over this backdrop.
        DrawSnapshotBackdrop();
    }
    Render::device->PushMatrix();
    // Drawn before fieldAlpha is pushed, so the tank does not fade with the field.
    tank.Draw();
    // The targets are of the logical screen's size: the board needs no scale.
    Render::PushAlpha(fieldAlpha);
    {
        // After a restart the board fades in: with a quarter of the time left its alpha is 0.75.
        // The timer may be null, so its share is read only when it is running.
        const bool restartFade = restartTimer && restartTimer->IsRunning();
        OptionalAlpha fade(restartFade, restartFade ? 1.0f - restartTimer->RemainingShare() : 1.0f);
        DrawBoard();
    }
    Render::device->PopMatrix();
    Render::PopAlpha();
    // The snapshot leaves the overlays out because the outer call draws them over the finished
    // picture; otherwise they would show twice.
    if (!drawingSnapshot)
        DrawOverlays();
}

// Draws what lies above the board, from back to front. In the editor the panels, hints and effects
// are left out and the toolbar is added.
void RifGameFieldWidget::DrawOverlays()
{
    const bool editing = EditorActive();
    if (!editing)
        for (const auto& panel : panels) {
            // The money panel is drawn further down in two halves; the timer panel has nothing to
            // show in relax mode.
            if (panel == moneyPanel || (relaxMode && panel == timerPanel))
                continue;
            panel->Draw(IPoint(0, 0), 1.0f);
        }
    // Kept to notice hintShown turning on during the drawing below, so the sample plays at that
    // change and not at every frame.
    const bool hintWasShown = hintShown;
    Render::PushAlpha(fieldAlpha);
    if (!editing) {
        const bool restartFade = restartTimer && restartTimer->IsRunning();
        const float fadeAlpha = restartFade ? 1.0f - restartTimer->RemainingShare() : 1.0f;
        {
            // This fade ends with the block, before the money panel, which therefore keeps its
            // strength during a restart.
            OptionalAlpha fade(restartFade, fadeAlpha);
            DrawHintArrows();
            DrawEffectContainer(effects);
            effectLayers.DrawLayer(1);
            effectLayers.DrawLayer(2);
            DrawEffectContainer(effects2);
        }
        if (moneyPanel)
            moneyPanel->DrawBackground();
        // The second passes of layers 7 and 6 run between the panel's two halves, so what they
        // draw is in front of its background and behind its foreground.
        effectLayers.DrawSecondPass(7);
        effectLayers.DrawSecondPass(6);
        if (moneyPanel)
            moneyPanel->DrawForeground();
        // The same fade again for the remaining layers; it closes at the end of the editing block,
        // before fieldAlpha is popped.
        OptionalAlpha fade(restartFade, fadeAlpha);
        // The order is the stacking, not the number: layer 3 covers 6, the cell effects cover
        // both, and layer 4 comes on top.
        for (int layer : {7, 5, 6, 3})
            effectLayers.DrawLayer(layer);
        for (int x = 0; x < fieldWidth; ++x)
            for (int y = 0; y < fieldHeight; ++y)
                if (IsOnField(x, y))
                    cells[x][y].DrawEffect();
        effectLayers.DrawLayer(4);
    }
    if (!hintWasShown && hintShown)
        PlayFieldSample("show_help");
    if (statistics)
        statistics->Draw();
    if (Tooltip* tooltip = Tooltip::Global())
        tooltip->Draw();
    DrawTutorialPanel();
    achievementPopups.Draw();
    Render::PopAlpha();
    // After PopAlpha, so the toolbar stays at full strength whatever fieldAlpha is.
    if (editing)
        editor->DrawToolbar();
}

void RifGameFieldWidget::DrawWithChildren()
{
    // As a widget draws, except that the field draws its effect containers
    // itself, among its overlays.
    if (!visible)
        return;
    // The widget's colour covers the field and its children alike.
    Render::PushColor(color);
    Draw();
    Render::device->PushMatrix();
    // Only the children are shifted; the field adds its position to the coordinates itself.
    Render::device->Translate(math::Vector3(float(position.x), float(position.y), 0.0f));
    for (std::size_t i = 0; i < GetChildren().size(); ++i)
        GetChildren()[i]->DrawWithChildren();
    Render::device->PopMatrix();
    Render::PopColor();
}

// Effects in these containers are placed from the field's corner, as CellFieldCentre gives them,
// so the shift puts them on the screen. effectLayers needs no such shift, being given screen
// points.
void RifGameFieldWidget::DrawEffectContainer(EffectsContainer& container)
{
    Render::device->PushMatrix();
    Render::device->Translate(math::Vector3(float(position.x), float(position.y), 0.0f));
    container.Draw();
    Render::device->PopMatrix();
}

// Stacks the board from back to front: squares, glow, border, layer 0, resting pieces, locks,
// boxes, moving pieces, and last the pieces with a stage 4 move. Changing the order changes what
// hides what.
void RifGameFieldWidget::DrawBoard()
{
    DrawCellBackgrounds();
    DrawFewCellsGlow();
    DrawBorder();
    if (EditorActive()) {
        editor->DrawBoard(cells, fieldWidth, fieldHeight, position.x, position.y);
        return;
    }
    // Under the pieces; the remover effects of the lightning live in this layer.
    effectLayers.DrawLayer(0);
    const bool appearing = appearTimer && appearTimer->IsRunning();
    const IPoint origin = position;
    if (appearing) {
        for (int x = 0; x < fieldWidth; ++x)
            for (int y = 0; y < fieldHeight; ++y) {
                if (!IsOnField(x, y) || !pieces[std::size_t(x)][std::size_t(y)])
                    continue;
                // The values may lie outside 0 to 1: a cell at -0.5 is still invisible, one at 1.3
                // is fully there.
                Render::PushAlpha(std::clamp(appearDelays[x][y], 0.0f, 1.0f));
                const bool moving = pieces[std::size_t(x)][std::size_t(y)]->IsMoving();
                // A moving piece gets the field's corner, as its position comes from its move; a
                // resting one gets the corner of its cell.
                DrawPieceAt(x, y, moving ? origin : origin + CellPosition(x, y), false);
                Render::PopAlpha();
            }
    } else if (fieldShown) {
        // Two full passes, so the second part of each piece lies above the first part of its
        // neighbours as well.
        DrawIdlePieces(0);
        DrawIdlePieces(1);
        DrawGroundCorners(origin);
    }
    for (int x = 0; x < fieldWidth; ++x)
        for (int y = 0; y < fieldHeight; ++y) {
            if (!IsOnField(x, y) || cells[x][y].locks == 0)
                continue;
            const auto& piece = pieces[std::size_t(x)][std::size_t(y)];
            // Locks lie over the chips. While the field appears, a lock under a box is held back,
            // since the boxes are not drawn again over the locks in that phase.
            if (fieldShown) {
                cells[x][y].DrawLocks(origin + CellPosition(x, y));
            } else if (appearing && !(piece && piece->IsCovered())) {
                Render::PushAlpha(std::clamp(appearDelays[x][y], 0.0f, 1.0f));
                cells[x][y].DrawLocks(origin + CellPosition(x, y));
                Render::PopAlpha();
            }
        }
    // The remaining passes belong to the shown field only.
    if (!fieldShown)
        return;
    for (int x = 0; x < fieldWidth; ++x)
        for (int y = 0; y < fieldHeight; ++y) {
            const auto& piece = pieces[std::size_t(x)][std::size_t(y)];
            // Boxes at rest are drawn once more, because the locks have just been painted over
            // them.
            if (IsOnField(x, y) && piece && piece->IsCovered() && !piece->IsMoving() && !piece->HasExtraMove())
                DrawPieceAt(x, y, origin + CellPosition(x, y), false);
        }
    DrawMovingPieces(0);
    DrawMovingPieces(1);
    for (int x = 0; x < fieldWidth; ++x)
        for (int y = 0; y < fieldHeight; ++y) {
            const auto& piece = pieces[std::size_t(x)][std::size_t(y)];
            // PieceDrawnWith refuses these pieces, so the earlier passes skipped them; they are
            // drawn here directly, above everything else on the board.
            if (!IsOnField(x, y) || !piece || !piece->HasMoveInStage4())
                continue;
            GroundEdges edges{IsPlainPieceCell(x - 1, y), IsPlainPieceCell(x + 1, y), IsPlainPieceCell(x, y - 1),
                              IsPlainPieceCell(x, y + 1)};
            DrawCellContent(*piece, origin, false, edges);
        }
}

// Before the field appears or is shown there are no squares at all.
void RifGameFieldWidget::DrawCellBackgrounds()
{
    const bool appearing = appearTimer && appearTimer->IsRunning();
    if (appearing)
        DrawAppearingCellBackgrounds();
    else if (fieldShown)
        DrawShownCellBackgrounds();
}

// Growing squares may reach into their neighbours: cell by cell, in order.
void RifGameFieldWidget::DrawAppearingCellBackgrounds()
{
    for (int x = 0; x < fieldWidth; ++x)
        for (int y = 0; y < fieldHeight; ++y) {
            if (!IsOnField(x, y))
                continue;
            const IPoint corner = position + CellPosition(x, y);
            const int paints = std::clamp(cells[x][y].paints, 0, 2);
            const float a = std::clamp(appearDelays[x][y], 0.0f, 1.0f);
            Render::PushAlpha(a);
            // With playerTime above 0 the square shrinks onto its cell, from 1.8 at a = 0 to 1 at
            // a = 1; otherwise it grows from nothing. Halfway these are 1.4 and 0.5.
            DrawScaledInSquare(cellTextures[std::size_t(paints)], corner, playerTime > 0 ? 1.8f - 0.8f * a : a);
            Render::PopAlpha();
            // Outside the alpha scope, so the selection does not fade with its cell.
            if (IsSelectedAlone(x, y))
                DrawSelectionSquare(corner);
        }
}

// Every picture of a shown cell lies exactly in the cell's own square and the
// squares never overlap, so the board draws them kind by kind instead of cell
// by cell: the plain squares picture by picture, the golden flares, the
// silver flares and then their added glow, the selection. Each cell shows
// what it showed drawn cell by cell, in a few draws instead of some a cell.
void RifGameFieldWidget::DrawShownCellBackgrounds()
{
    const bool flaring = flareTimer && flareTimer->IsRunning();
    const float flareProgress = flareTimer ? flareTimer->RemainingShare() : 0.0f;
    // golden and silver are used both to leave a cell out of the plain pass and to draw its flare,
    // so a cell gets one or the other. If a flare animation is missing, the plain square is drawn
    // instead.
    const auto golden = [&](int paints) { return paints == 2 && flaring && goldenFlare; };
    const auto silver = [&](int paints) { return paints == 1 && silverFlare && (flaring || finishGlowAlpha > 0.0f); };
    const auto forEachCell = [this](const auto& draw) {
        for (int x = 0; x < fieldWidth; ++x)
            for (int y = 0; y < fieldHeight; ++y)
                if (IsOnField(x, y))
                    draw(x, y, std::clamp(cells[x][y].paints, 0, 2), position + CellPosition(x, y));
    };
    // The picture is the outer loop so that squares of one texture follow each other.
    for (int picture = 0; picture < int(cellTextures.size()); ++picture)
        forEachCell([&](int, int, int paints, const IPoint& corner) {
            if (paints == picture && !golden(paints) && !silver(paints))
                DrawScaledInSquare(cellTextures[std::size_t(paints)], corner, 1.0f);
        });
    if (flaring && goldenFlare) {
        // With 11 frames a share of 0.5 gives frame 5; the last index is frameCount - 1.
        const int frame = math::Round(flareProgress * float(goldenFlare->frameCount - 1));
        forEachCell([&](int, int, int paints, const IPoint& corner) {
            if (golden(paints))
                DrawFrame(*goldenFlare, frame, corner);
        });
    }
    if (silverFlare && (flaring || finishGlowAlpha > 0.0f)) {
        const int frames = silverFlare->frameCount;
        // The finish glow takes precedence over the flare timer when both are on.
        const int frame = finishGlowAlpha > 0.0f ? math::LerpInt(0, frames - 1, std::clamp(finishGlowPhase, 0.0f, 1.0f))
                                                 : math::Round(flareProgress * float(frames - 1));
        const auto drawSilver = [&](int, int, int paints, const IPoint& corner) {
            if (silver(paints))
                DrawFrame(*silverFlare, frame, corner);
        };
        forEachCell(drawSilver);
        Render::device->SetBlendMode(Render::kBlendAdd);
        // The silver flares are added once more over themselves to brighten them. The sine may
        // turn negative, so fabs keeps the alpha between 0 and 0.4.
        Render::PushAlpha(std::fabs(0.4f * std::sin(ease(0.4f, 0.4f, math::kPi * finishGlowPhase))));
        forEachCell(drawSilver);
        Render::PopAlpha();
        // Back to normal blending, or the selection and the board above it would be added to the
        // picture as well.
        Render::device->SetBlendMode(Render::kBlendAlpha);
    }
    forEachCell([&](int x, int y, int, const IPoint& corner) {
        if (IsSelectedAlone(x, y))
            DrawSelectionSquare(corner);
    });
}

bool RifGameFieldWidget::IsSelectedAlone(int x, int y) const
{
    // With two or more cells selected no square is shown.
    return selection.size() == 1 && selection[0].x == x && selection[0].y == y;
}

void RifGameFieldWidget::DrawSelectionSquare(const IPoint& corner)
{
    // Without a texture the rectangle takes the plain current colour.
    Render::device->BindStage0(nullptr);
    Render::PushAlpha(0.4f);
    Render::DrawRect(IRect(corner.x, corner.y, CELL_SIZE, CELL_SIZE));
    Render::PopAlpha();
}

// Sends one pulse of light diagonally over the painted cells. x * y / span is 0 along the left
// column and bottom row and 1 in the far corner, so cells pulse at different shares of the timer.
void RifGameFieldWidget::DrawFewCellsGlow()
{
    if (!fewCellsTimer)
        return;
    const float wave = 4.0f * math::kPi * fewCellsTimer->RemainingShare();
    // A board one cell wide or high has no diagonal to spread the glow over.
    const float span = float(std::max((fieldWidth - 1) * (fieldHeight - 1), 1));
    for (int x = 0; x < fieldWidth; ++x)
        for (int y = 0; y < fieldHeight; ++y) {
            const int paints = IsOnField(x, y) ? cells[x][y].paints : 0;
            if (paints != 1 && paints != 2)
                continue;
            // A cell glows while d is within one full turn. At a share of 0.75 the wave is 3 pi:
            // the far corner has d = pi, its peak, and cell (0, 0) has 3 pi and stays dark. At
            // 0.25 it is the other way round.
            const float d = wave - 2.0f * math::kPi * float(x * y) / span;
            if (d < 0.0f || d >= 2.0f * math::kPi)
                continue;
            Render::Texture* glow = paints == 2 ? cellPictures.goldenGlow : cellPictures.silverGlow;
            if (!glow)
                continue;
            const IRect r = glow->GetImageRect();
            const IPoint centre = position + CellPosition(x, y) + IPoint(CELL_SIZE / 2, CELL_SIZE / 2);
            Render::device->PushMatrix();
            Render::device->Translate(math::Vector3(float(centre.x), float(centre.y), 0.0f));
            // Goes from 1 to 1.1 at d = pi and back, in step with the alpha, which goes from 0 to
            // 1 and back.
            Render::device->ScaleUniform(std::clamp(1.0f + 0.05f * (1.0f - std::cos(d)), 1.0f, 2.0f));
            Render::device->SetBlendMode(Render::kBlendAdd);
            Render::PushAlpha((1.0f - std::cos(d)) / 2.0f);
            // Centred on the origin, which the shift has put at the cell's centre, so the scaling
            // grows it evenly to all sides.
            glow->Draw(IPoint(-(r.width / 2), -(r.height / 2)));
            Render::PopAlpha();
            Render::device->SetBlendMode(Render::kBlendAlpha);
            Render::device->PopMatrix();
        }
}

// Walks the grid points rather than the cells, one more each way than the field has cells, and
// lets the border choose a piece from which of the four cells around the point are on the field.
void RifGameFieldWidget::DrawBorder()
{
    const bool appearing = appearTimer && appearTimer->IsRunning();
    if (!border || (!appearing && !fieldShown))
        return;
    for (int x = 0; x <= fieldWidth; ++x)
        for (int y = 0; y <= fieldHeight; ++y) {
            const bool ul = IsOnField(x - 1, y - 1), ur = IsOnField(x, y - 1), ll = IsOnField(x - 1, y),
                       lr = IsOnField(x, y);
            // Rows count from the bottom, so point row 0 lies on the lower edge of the board, and
            // row y - 1 is the one below the point.
            const IPoint corner = position + IPoint(CELL_SIZE * x, CELL_SIZE * (fieldHeight - y));
            float v = 1.0f;
            bool any = false;
            // The smallest value of the neighbours counts: with 0.9 and 0.3 the corner has alpha
            // 0.3, so the frame does not run ahead of its cells.
            for (const IPoint& c : {IPoint(x - 1, y - 1), IPoint(x, y - 1), IPoint(x - 1, y), IPoint(x, y)})
                if (IsOnField(c.x, c.y)) {
                    v = any ? std::min(v, appearDelays[c.x][c.y]) : appearDelays[c.x][c.y];
                    any = true;
                }
            OptionalAlpha alpha(appearing, std::clamp(any ? v : 1.0f, 0.0f, 1.0f));
            border->DrawCorner(corner, ul, ur, ll, lr);
        }
}

// Mode 0 draws the resting pieces with their ground through the batch; another mode draws the
// second part of their content one by one, without edges.
void RifGameFieldWidget::DrawIdlePieces(int mode)
{
    if (mode != 0) {
        for (int x = 0; x < fieldWidth; ++x)
            for (int y = 0; y < fieldHeight; ++y) {
                const auto& piece = pieces[std::size_t(x)][std::size_t(y)];
                if (IsOnField(x, y) && piece && piece->IsIdle())
                    DrawCellContent(*piece, position + CellPosition(x, y), true, GroundEdges());
            }
        return;
    }
    // The pieces at rest go through the batch, which draws the pictures of
    // one texture together wherever the board looks the same for it.
    if (!boardAtRest)
        boardAtRest = std::make_shared<BoardAtRestBatch>();
    // The batch is filled completely before it draws, and it must have drawn before the second
    // pass, which lies on top.
    for (int x = 0; x < fieldWidth; ++x)
        for (int y = 0; y < fieldHeight; ++y) {
            const auto& piece = pieces[std::size_t(x)][std::size_t(y)];
            GroundEdges edges;
            if (IsOnField(x, y) && piece && piece->IsIdle() && PieceDrawnWith(x, y, false, edges))
                boardAtRest->Add(*piece, position + CellPosition(x, y), edges);
        }
    boardAtRest->Draw();
}

// Used for the same two passes as DrawIdlePieces, but for pieces on the move.
void RifGameFieldWidget::DrawMovingPieces(int mode)
{
    // Chips born above the top row come out from behind the board's top
    // edge instead of over its frame.
    Render::device->PushClipRect(IRect(position.x, position.y, fieldWidth * CELL_SIZE, fieldHeight * CELL_SIZE), false,
                                 true, false, false);
    for (int x = 0; x < fieldWidth; ++x)
        for (int y = 0; y < fieldHeight; ++y) {
            const auto& piece = pieces[std::size_t(x)][std::size_t(y)];
            if (!IsOnField(x, y) || !piece || (!piece->IsMoving() && !piece->HasExtraMove()))
                continue;
            // A piece with only an extra move still stands in its cell, so it gets the cell's
            // corner rather than the field's.
            const IPoint at = piece->IsMoving() ? position : position + CellPosition(x, y);
            if (mode == 0)
                DrawPieceAt(x, y, at, false);
            else
                DrawCellContent(*piece, at, true, GroundEdges());
        }
    Render::device->PopClipRect();
}

void RifGameFieldWidget::DrawPieceAt(int x, int y, const IPoint& point, bool noEdges)
{
    GroundEdges edges;
    // The check also covers a missing piece, which makes the dereference below possible.
    if (PieceDrawnWith(x, y, noEdges, edges))
        DrawCellContent(*pieces[std::size_t(x)][std::size_t(y)], point, false, edges);
}

// Tells whether the ordinary passes draw the piece and fills in its ground edges. The piece is
// looked up first, so x and y must be inside the board. Pieces with a stage 4 move are refused
// because DrawBoard draws them last.
bool RifGameFieldWidget::PieceDrawnWith(int x, int y, bool noEdges, GroundEdges& edges) const
{
    const auto& piece = pieces[std::size_t(x)][std::size_t(y)];
    if (!piece || piece->HasMoveInStage4())
        return false;
    const int color = cells[x][y].color;
    // Without hard ground there are no edges, and the piece needs something to show: a colour, a
    // box, or a random chip that is already moving. Hard ground is drawn whatever the colour.
    if (piece->GroundHardness() == 0) {
        edges = GroundEdges();
        return color >= 0 || piece->IsCovered() || (color == kRandomChip && piece->IsMoving());
    }
    // Each edge tells whether the neighbour is a plain piece cell, in the order left, right, row
    // below, row above.
    edges = noEdges ? GroundEdges()
                    : GroundEdges{IsPlainPieceCell(x - 1, y), IsPlainPieceCell(x + 1, y), IsPlainPieceCell(x, y - 1),
                                  IsPlainPieceCell(x, y + 1)};
    return true;
}

// Looks at the four cells around each grid point, picks at most one corner picture and collects
// them, to be drawn together at the end.
void RifGameFieldWidget::DrawGroundCorners(const IPoint& origin)
{
    const bool appearing = appearTimer && appearTimer->IsRunning();
    auto plain = [this](int x, int y) { return IsPlainPieceCell(x, y); };
    // Ground counts only while it is visible and standing still; once ShowWaveBreak has hidden it,
    // its corners go too.
    auto groundAt = [this](int x, int y) {
        if (!IsOnField(x, y))
            return false;
        const auto& piece = pieces[std::size_t(x)][std::size_t(y)];
        return piece && piece->GetGroundType() != 0 && piece->showGround && !piece->IsMoving();
    };
    std::vector<GroundCorner> corners;
    auto top = [this](int x, int y) {
        const auto& piece = IsOnField(x, y) ? pieces[std::size_t(x)][std::size_t(y)] : nullptr;
        return piece && piece->GetTopGround();
    };
    for (int x = 0; x <= fieldWidth; ++x)
        for (int y = 0; y <= fieldHeight; ++y) {
            const bool pUL = plain(x - 1, y - 1), pUR = plain(x, y - 1), pLL = plain(x - 1, y), pLR = plain(x, y);
            const bool gUL = groundAt(x - 1, y - 1), gUR = groundAt(x, y - 1), gLL = groundAt(x - 1, y),
                       gLR = groundAt(x, y);
            // Grass needs top ground on the cell above the point and a plain cell right below it.
            const bool grassL = top(x - 1, y) && gLL && pUL;
            const bool grassR = top(x, y) && gLR && pUR;
            int picture = -1;
            // Grass on one side only wins over the other corners; with grass on both sides the
            // choice goes on below. An outside corner is one ground cell among three plain ones.
            // An inside corner is a plain cell with ground on both sides of it and no plain cell
            // diagonally opposite.
            if (grassL && !grassR)
                picture = CellPictures::kCornerGrassRight;
            else if (grassR && !grassL)
                picture = CellPictures::kCornerGrassLeft;
            else if (gUL && pLL && pUR && pLR)
                picture = CellPictures::kCornerOutsideLU;
            else if (pUL && gLL && pUR && pLR)
                picture = CellPictures::kCornerOutsideLD;
            else if (pUL && pLL && gUR && pLR)
                picture = CellPictures::kCornerOutsideRU;
            else if (pUL && pLL && pUR && gLR)
                picture = CellPictures::kCornerOutsideRD;
            else if (pUL && gLL && gUR && !pLR)
                picture = CellPictures::kCornerInsideLU;
            else if (gUL && pLL && !pUR && gLR)
                picture = CellPictures::kCornerInsideLD;
            else if (gUL && !pLL && pUR && gLR)
                picture = CellPictures::kCornerInsideRU;
            else if (!pUL && gLL && gUR && pLR)
                picture = CellPictures::kCornerInsideRD;
            if (picture < 0)
                continue;
            // Points on the right and top rim have no cell of their own and borrow the last one's
            // value. Squared, a value of 0.5 becomes 0.25, so corners lag behind their cells.
            const float v = appearDelays[std::min(x, fieldWidth - 1)][std::min(y, fieldHeight - 1)];
            corners.push_back(GroundCorner{CellPictures::Edge(picture),
                                           origin + IPoint(CELL_SIZE * x, CELL_SIZE * (fieldHeight - y)), v * v});
        }
    DrawCornerPictures(corners, appearing);
}
