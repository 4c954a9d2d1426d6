#pragma once

#include "match3board/Match3Board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Boards written as text, one string per row from the top.
//   chips:  '0'..'9' a chip of that colour   '-' a cell without a chip
//           '*' an empty born point          '#' no cell
//   things (optional, same size): '.' nothing   'l' a lock   'L' two locks
//           'i' ice   'I' two layers of ice   'b' a box over the chip
//           'g' ground   'f' ground that falls
// The board is built as a level start builds it: the cells from the text,
// reachability from the level's values, then the pieces; the chips are then
// painted as the text gives them.
inline std::unique_ptr<Match3Board> TextBoard(const std::vector<std::string>& chips,
                                              const std::vector<std::string>& things = {}, int colours = 10)
{
    auto board = std::make_unique<Match3Board>();
    board->levelId = "text";
    board->fieldHeight = int(chips.size());
    board->fieldWidth = chips.empty() ? 0 : int(chips[0].size());
    for (int c = 0; c < colours; ++c)
        board->chipColors.push_back(c);
    for (int y = 0; y < board->fieldHeight; ++y)
        for (int x = 0; x < board->fieldWidth; ++x) {
            Match3Cell& cell = board->cells[x][y];
            const char chip = chips[y][x];
            cell.color = chip == '#' ? kNoCell : chip >= '0' && chip <= '9' ? chip - '0' : kRandomChip;
            cell.isBornPoint = chip == '*';
            const char thing = things.empty() ? '.' : things[y][x];
            cell.locks = thing == 'l' ? 1 : thing == 'L' ? 2 : 0;
            cell.ice = thing == 'i' ? 1 : thing == 'I' ? 2 : 0;
            cell.box = thing == 'b' ? BOX_WITH_CHIP : BOX_ABSENCE;
            cell.ground = thing == 'g' || thing == 'f' ? GROUND_EMPTY : GROUND_ABSENCE;
            cell.fallingDown = thing == 'f';
        }
    board->ResetPieces();
    board->UpdateReachable(0, 0, true);
    for (int x = 0; x < board->fieldWidth; ++x)
        for (int y = 0; y < board->fieldHeight; ++y)
            board->CreateLevelPiece(x, y, nullptr);
    for (int y = 0; y < board->fieldHeight; ++y)
        for (int x = 0; x < board->fieldWidth; ++x) {
            const char chip = chips[y][x];
            if (chip >= '0' && chip <= '9')
                board->cells[x][y].color = chip - '0';
            else if (chip == '-' || chip == '*')
                board->cells[x][y].color = kRandomChip;
        }
    return board;
}

// The colours of the board as text: '#' no cell, '-' no chip, 'A' and on
// bonus chips (colour 32 and on).
inline std::vector<std::string> Colours(const Match3Board& board)
{
    std::vector<std::string> map;
    for (int y = 0; y < board.fieldHeight; ++y) {
        std::string line;
        for (int x = 0; x < board.fieldWidth; ++x) {
            const int c = board.cells[x][y].color;
            line += c == kNoCell ? '#' : c == kRandomChip ? '-' : c >= 32 ? char('A' + c - 32) : char('0' + c);
        }
        map.push_back(line);
    }
    return map;
}

// True when three chips of one colour (0..31) stand in a row or a column.
inline bool HasLine(const Match3Board& board)
{
    for (int x = 0; x < board.fieldWidth; ++x)
        for (int y = 0; y < board.fieldHeight; ++y) {
            const int c = board.cells[x][y].color;
            if (c < 0 || c > 31)
                continue;
            if (x + 2 < board.fieldWidth && board.cells[x + 1][y].color == c && board.cells[x + 2][y].color == c)
                return true;
            if (y + 2 < board.fieldHeight && board.cells[x][y + 1].color == c && board.cells[x][y + 2].color == c)
                return true;
        }
    return false;
}

// (x + y) mod 3 over w x h: no swap of two neighbours makes a line.
inline std::vector<std::string> NoMoves(int w, int h)
{
    std::vector<std::string> map;
    for (int y = 0; y < h; ++y) {
        std::string line;
        for (int x = 0; x < w; ++x)
            line += char('0' + (x + y) % 3);
        map.push_back(line);
    }
    return map;
}

// Runs the pieces' motions for t seconds in steps of 0.05 s.
inline void Advance(Match3Board& board, float t)
{
    for (float done = 0.0f; done < t - 1e-4f; done += 0.05f)
        for (int x = 0; x < board.fieldWidth; ++x)
            for (int y = 0; y < board.fieldHeight; ++y)
                if (const auto& piece = board.pieces[std::size_t(x)][std::size_t(y)])
                    piece->Update(0.05f);
}

inline std::pair<int, int> XY(const IPoint& p)
{
    return {p.x, p.y};
}

inline std::set<std::pair<int, int>> CellSet(const std::vector<IPoint>& cells)
{
    std::set<std::pair<int, int>> set;
    for (const IPoint& c : cells)
        set.insert(XY(c));
    return set;
}

// Keeps the program-wide fall tuning at zero for the test: falls then take
// their duration of one second.
class TextBoardTest : public ::testing::Test {
protected:
    TextBoardTest() : gravity(Match3Gravity), pieceSpeed(Match3PieceSpeed)
    {
        Match3Gravity = 0.0f;
        Match3PieceSpeed = 0.0f;
    }
    ~TextBoardTest() override
    {
        Match3Gravity = gravity;
        Match3PieceSpeed = pieceSpeed;
    }

private:
    float gravity, pieceSpeed;
};
