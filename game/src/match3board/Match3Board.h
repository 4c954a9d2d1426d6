#pragma once

#include "core/math/IPoint.h"
#include "match3board/CellContent.h"
#include "match3board/Match3Cell.h"
#include "match3board/Match3Tuning.h"
#include "match3board/Match3Types.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rapidxml {
template <class Ch>
class xml_node;
}

// One flag per cell of the largest board, [x][y].
using Match3CellFlags = std::array<std::array<bool, kMaxFieldHeight>, kMaxFieldWidth>;

// What the field does while the board moves pieces.
class Match3BoardListener {
public:
    virtual ~Match3BoardListener() = default;
    // The piece of from falls straight down into to: the board has just
    // swapped the two cells and sets the piece's fall right after the call.
    // The piece's frame animation and the player's selection are the
    // field's.
    virtual void PieceFalls(const IPoint& from, const IPoint& to) = 0;
};

// A scan of the board for match groups, column by column from the left and
// each column from the top; the taken flags mark the cells already grouped.
struct Match3MatchScan {
    Match3CellFlags taken{};
    int x = 0, y = 0;  // the next cell to look at
};

// When a match group may make a bonus chip.
struct Match3BonusRules {
    bool goalsOpen = true;   // a goal of the level (money cells, treasures) is open
    bool onCascades = true;  // groups the player's swap did not make may make one
};

// What one match group does, decided by the board: the field clears the
// cells with their delays, and makes the bonus chip when makesBonus.
struct Match3MatchPlan {
    // The group's cells in the order found, without the cell of a bonus
    // chip that is made; one clear delay (seconds) per cell.
    std::vector<IPoint> cells;
    std::vector<float> delays;
    std::string reason;          // "clearMatch3" ... "clearMatch7"
    bool swapMatch = false;      // the group holds a cell of the player's swap
    std::int32_t bonusKind = 0;  // the chip the group's size gives; 0 none
    IPoint bonusCell{-1, -1};    // its cell; (-1, -1) when there is none
    bool makesBonus = false;
};

// The board of one match-3 level: its cells and pieces, its size, chip
// colours and tuning, and the rules that need no effect, sound, panel or
// statistics: cell queries, the match search and what a match clears and
// makes, falling and refill, the move finder, the reshuffle's deal and the
// colour of new chips. Rows are numbered from the top; pieces fall towards
// higher rows. Random draws use the standard generator (Core::Rand).
class Match3Board {
public:
    // Fall states of a cell (CellFallState).
    static constexpr int kFallBlocked = -4, kFallMovable = -3, kFallEmpty = -1, kFallEmptyBornPoint = -5;
    // Tries of the reshuffle's deal before it gives up.
    static constexpr int kReshuffleDeals = 500;

    Match3Board();

    // Cells and geometry.
    // The lower-left corner of a cell in field-local pixels.
    IPoint CellPosition(int x, int y) const;
    // Inside fieldWidth x fieldHeight and not a hole.
    bool IsOnField(int x, int y) const;
    // On the field, and its piece has neither ground nor a box.
    bool IsPlainPieceCell(int x, int y) const;
    // A falling piece may pass the cell; structural: by the level's cell
    // values, else by its piece.
    bool CanPassPiece(int x, int y, bool structural) const;
    // Fills distances (indexed x * kMaxFieldHeight + y) with the shortest
    // 8-connected path length from the start cell over the field, where it
    // is below the value there.
    void FillDistances(int x, int y, float* distances, float d) const;
    // The cell has locks or its piece has ice: a match peels a layer and
    // the chip stays.
    bool HasLayers(const IPoint& cell) const;
    bool AnyPieceMoving(const std::vector<IPoint>& group) const;

    // The level's layout and pieces.
    // Marks as born points the cells with no cell of the field above them
    // (up-left, up, up-right); never clears the flag.
    void ResetBornPoints();
    // Recomputes every cell's reachable flag from the born points down;
    // levelData judges cells by the level's values, else by their pieces.
    // Returns the new flag of (x, y).
    bool UpdateReachable(int x, int y, bool levelData);
    // Empties the piece grid for a new level; its colour faults are logged
    // afresh.
    void ResetPieces();
    // The piece a freshly read level puts in the cell: a chip (a random one
    // avoiding lines where the level gives none), else ground, a box or an
    // empty piece. The description root is handed to treasure sparkles.
    void CreateLevelPiece(int x, int y, rapidxml::xml_node<char>* descriptionRoot);
    // A new chip in the cell with these layers. avoidLines: a random colour
    // that completes no line of three with the chips around it (when every
    // colour would, the last one tried); else colour colorIndex.
    void CreatePiece(int x, int y, int locks, int paints, bool avoidLines, int colorIndex, int ice, int box,
                     bool fallingDown, bool reshufflable);
    // Exchanges the pieces of two cells with the cell values that travel
    // with them (colour, bonus kind, hide time, flare pause).
    void SwapCells(int x1, int y1, int x2, int y2);

    // Match search. A line runs through cells of the colour not yet taken
    // and not boxed; each cell of a line of three or more is taken and
    // joins the group, and the crossing lines of its cells are followed.
    bool CollectColumnLine(int x, int y, int color, Match3CellFlags& taken, std::vector<IPoint>& group) const;
    bool CollectRowLine(int x, int y, int color, Match3CellFlags& taken, std::vector<IPoint>& group) const;
    // The column line, or when there is none the row line.
    bool CollectMatchGroup(int x, int y, int color, Match3CellFlags& taken, std::vector<IPoint>& group) const;
    // The scan's next group (group is emptied first): cells of a chip colour
    // without box or ground start a search. False once the scan is over.
    bool NextMatchGroup(Match3MatchScan& scan, std::vector<IPoint>& group) const;
    // What a group does, selection being the player's swap when it holds two
    // cells: its reason, the bonus chip of five or more (in the swapped cell,
    // else below right of the mean or drawn at random, never under two
    // locks) and the delays of layered cells, which break the later the
    // farther they lie from the swap.
    Match3MatchPlan PlanMatch(std::vector<IPoint> group, const std::vector<IPoint>& selection,
                              const Match3BonusRules& rules) const;
    // The same plan made in plan, whose lists keep their memory.
    void PlanMatch(const std::vector<IPoint>& group, const std::vector<IPoint>& selection,
                   const Match3BonusRules& rules, Match3MatchPlan& plan) const;

    // Falling and refill.
    // kFallBlocked, kFallMovable, kFallEmpty or kFallEmptyBornPoint.
    int CellFallState(int x, int y) const;
    // A bonus chip, a moving piece, cracking ground or a reachable gap.
    bool IsBoardBusy() const;
    // One step: pieces fall one cell into gaps, slide diagonally past
    // obstacles, and empty born points get new chips; true when anything
    // moved or was born.
    bool FallAndRefill(Match3BoardListener& listener);

    // Moves and reshuffle.
    // Every swap of a plain chip with a neighbour that makes a line: the
    // moving cell, then the neighbour; a pair can be listed twice.
    std::vector<std::array<IPoint, 2>> FindMoves() const;
    // The same into moves (emptied first), which keeps its storage.
    void FindMoves(std::vector<std::array<IPoint, 2>>& moves) const;
    // One of FindMoves drawn at random; empty when there is none.
    std::vector<IPoint> PickMove() const;
    // The same into move (emptied first); a board asked again and again
    // takes no new memory.
    void PickMove(std::vector<IPoint>& move) const;
    // The cells whose chips a reshuffle deals anew: chip colours without
    // locks, ice or box.
    Match3CellFlags ReshuffleEligible() const;
    // Deals the reshufflable eligible chips new colours that avoid lines
    // until hasMove answers true, at most kReshuffleDeals times; false
    // (logged) when no deal had a move.
    bool Reshuffle(const Match3CellFlags& eligible, const std::function<bool()>& hasMove);
    // Deals new colours that avoid lines, as the reshuffle does, to resting
    // chips of lines until no resting line is left (or no chip of one may
    // be dealt anew); true when a chip was dealt.
    bool BreakRestingLines();

    Match3CellGrid cells;
    PieceGrid pieces;
    std::int32_t fieldWidth = 0;
    std::int32_t fieldHeight = 0;
    // The chip ids of the level's chip set; a cell's colour indexes it.
    std::vector<std::int32_t> chipColors;
    // The tuning of "Match3Description.xml".
    Match3Settings settings;
    // The level on the board, named in log lines.
    std::string levelId;

private:
    int LineFreeColour(int x, int y) const;
    IPoint DrawBonusCell(const std::vector<IPoint>& group, const IPoint& mean) const;
    void LayerDelays(const std::vector<IPoint>& group, const std::vector<IPoint>& selection,
                     std::vector<float>& delays) const;
    void FallInto(int x, int t, int u, int startRow, float& delay, Match3BoardListener& listener);
    bool SlideDiagonally(const Match3CellFlags& reserved);
    void BornChip(int x, int y);
    bool IsPlainChip(int x, int y) const;
    bool IsFreeNeighbour(int x, int y) const;
    int RunThrough(int x, int y, int color, int dx, int dy, const IPoint& stop) const;

    int colourFaultsLogged = 0;
    // PickMove's list of moves, kept for the next pick.
    mutable std::vector<std::array<IPoint, 2>> foundMoves;
};
