/*
 * Loads the pictures and flares of the board and turns board events into short effects.
 * LoadFieldPictures runs first and fills the textures that the Show methods hand to effectLayers;
 * those methods place their effects by the field's position plus the cell's. Animations come as
 * copies from one shared store, which is emptied at each load. The shine methods start the
 * sparkles of the pieces themselves, at the choice of UpdateSparkles.
 */
#include "match3/RifGameFieldWidget.h"

#include "common/XmlFile.h"
#include "core/Log.h"
#include "match3/CellPictures.h"
#include "match3/LockVisuals.h"
#include "match3fx/ChipEffects.h"
#include "render/anim/Animation.h"
#include "render/anim/AnimationCopies.h"
#include "resources/ResourceManager.h"

namespace {

// Copies of the board's animations kept for new pieces: as many of one
// chip as a large board holds at once, and those its cleared chips still show.
constexpr std::size_t kKeptBoardAnimationCopies = 160;

Render::AnimationCopies& BoardAnimationCopies()
{
    // Built on first use and shared by the whole program, so the copies outlast a single field
    // widget.
    static Render::AnimationCopies copies(kKeptBoardAnimationCopies);
    return copies;
}

// A copy of the declared animation of the id; null when none is declared.
std::shared_ptr<Render::Animation> FindBoardAnimation(const std::string& id)
{
    // The resource manager's animation serves as a prototype and is not handed out itself, so
    // pieces with the same id can play independently.
    const Render::Animation* prototype = Core::resourceManager.FindAnimation(id);
    return prototype ? BoardAnimationCopies().Copy(*prototype) : nullptr;
}

constexpr float kReplaceTime = 1.1f;

}  // namespace

void RifGameFieldWidget::LoadFieldPictures()
{
    rapidxml::xml_node<char>* root = description ? description->GetRoot() : nullptr;
    LoadCellPictures(root);
    LoadLockPictures(root);
    // An already installed finder is kept.
    if (!CellContent::findAnimation)
        CellContent::findAnimation = FindBoardAnimation;
    // The last level's copies stay with the pieces that hold them; kept ones
    // would keep their prototypes' memory, which a level with other chips
    // never asks for again.
    BoardAnimationCopies().Clear();
    // Each failed search adds its name here, so that one log line reports them together.
    std::string missing;
    border = std::make_shared<FieldBorder>(FindBoardTexture("#Match3Border", &missing));
    // The order is fixed by use: ShowClearPaint takes index 1 for silver and 2 for golden. The
    // loop runs over cellTextures, which must not be longer than this list.
    const char* cellIds[] = {"blue", "silver", "golden"};
    for (std::size_t i = 0; i < cellTextures.size(); ++i)
        cellTextures[i] = FindBoardTexture(cellIds[i], &missing);
    if (!missing.empty())
        Core::LogWrite("Match3: no resource declares the board pictures " + missing + "; they are not drawn");
    silverFlare = FindBoardAnimation("SilverPieceFlare");
    goldenFlare = FindBoardAnimation("GoldenPieceFlare");
}

void RifGameFieldWidget::ShowHidePiece(int x, int y, float hideTime)
{
    const auto& piece = pieces[std::size_t(x)][std::size_t(y)];
    // The effect gets the piece's own animation, shared and not copied, so the picture lives on
    // after the piece has left the cell.
    if (piece && piece->animation)
        effectLayers.Add(0, new HidePieceEffect(position + CellPosition(x, y), piece->animation, hideTime));
}

void RifGameFieldWidget::ShowClearPaint(int x, int y, bool golden)
{
    const IPoint centre = position + CellPosition(x, y) + IPoint(CELL_SIZE / 2, CELL_SIZE / 2);
    Render::Texture* paint = cellTextures[golden ? 2 : 1];
    Render::Texture* glow = golden ? cellPictures.goldenGlow : cellPictures.silverGlow;
    effectLayers.Add(0, new ClearPieceEffect(centre.x, centre.y, paint, glow, settings.HIDE_TIME));
}

void RifGameFieldWidget::ShowCreateBomb(int x, int y)
{
    const IPoint centre = position + CellPosition(x, y) + IPoint(CELL_SIZE / 2, CELL_SIZE / 2);
    effectLayers.Add(1, new CreateBombEffect(centre.x, centre.y));
}

void RifGameFieldWidget::ShowReplacePiece(const IPoint& from, const IPoint& to,
                                          const std::shared_ptr<Render::Animation>& oldPicture, bool fadeOnly)
{
    // The new picture is read from the target cell, so the new piece must already stand there when
    // this is called. The old one can no longer be found on the board and is passed in.
    const auto& target = pieces[std::size_t(to.x)][std::size_t(to.y)];
    std::shared_ptr<Render::Animation> newPicture;
    // A clone lets the effect and the piece run their animations separately. With fadeOnly, or
    // without a target animation, the new picture stays null.
    if (!fadeOnly && target && target->animation)
        newPicture.reset(target->animation->Clone());
    effectLayers.Add(0, new ReplacePieceEffect(position + CellPosition(from.x, from.y),
                                               position + CellPosition(to.x, to.y), oldPicture, newPicture,
                                               kReplaceTime, 0.0f));
}

void RifGameFieldWidget::StartPieceShine(int x, int y)
{
    const auto& piece = pieces[std::size_t(x)][std::size_t(y)];
    // A true result from StartIceShine ends the call, so the treasure shine is tried only when the
    // ice shine did not take the piece.
    if (!piece || piece->StartIceShine())
        return;
    if (piece->IsTreasure() && piece->shining)
        piece->shining->Start();
}

void RifGameFieldWidget::StartPieceSecondShine(int x, int y)
{
    const auto& piece = pieces[std::size_t(x)][std::size_t(y)];
    // Asked again here because StartPieceShine may have started this treasure since the caller
    // listed it as idle.
    if (piece && piece->shining && piece->IsTreasure() && !piece->IsTreasureSparkleRunning())
        piece->shining->Restart();
}
