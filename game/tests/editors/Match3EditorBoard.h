#pragma once

#include "core/messages/Message.h"
#include "core/messages/MessageManagerImpl.h"
#include "editors/Match3Editor.h"
#include "fixtures/QueuedMessages.h"
#include "gui/InputSystemImpl.h"
#include "match3board/Match3LevelReader.h"
#include "widgets/MessageVariables.h"

#include <memory>
#include <string>
#include <vector>

// The names of the popups asked for through the message queue, on any
// popup layer; the queue is emptied.
inline std::vector<std::string> TakeAskedPopups()
{
    std::vector<std::string> names;
    for (const Message& message : TakeQueuedMessages()) {
        std::string name;
        if (message.getData() == "Init" && TryGetString(message.getVariables(), "name", name))
            names.push_back(name);
    }
    return names;
}

// An editor over a board of its own, written as text: one string per row
// (row 0 first), one character per column: '.' no cell, 'o' a random chip,
// '0' to '4' a chip colour. Messages the editor sends to the field are
// recorded instead of delivered.
class EditorBoard {
public:
    EditorBoard() : editor(std::make_shared<Match3LevelReader>())
    {
        editor.sendToField = [this](const Message& message) { sent.push_back(message.getPublisher()); };
    }
    ~EditorBoard() { Buttons(false, false); }

    void Set(const std::vector<std::string>& rows)
    {
        sizeY = std::int32_t(rows.size());
        sizeX = rows.empty() ? 0 : std::int32_t(rows[0].size());
        for (int y = 0; y < sizeY; ++y)
            for (int x = 0; x < sizeX; ++x) {
                Match3Cell& cell = Cell(x, y);
                cell = Match3Cell();
                const char c = rows[std::size_t(y)][std::size_t(x)];
                cell.color = c == '.' ? kNoCell : c == 'o' ? kRandomChip : c - '0';
            }
    }

    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (int y = 0; y < sizeY; ++y) {
            std::string row;
            for (int x = 0; x < sizeX; ++x) {
                const int color = grid->cells[x][y].color;
                row += color == kNoCell ? '.' : color == kRandomChip ? 'o' : char('0' + color);
            }
            rows.push_back(row);
        }
        return rows;
    }

    Match3Cell& Cell(int x, int y) { return grid->cells[x][y]; }
    bool Exists(int x, int y) const
    {
        return x >= 0 && x < sizeX && y >= 0 && y < sizeY && grid->cells[x][y].color != kNoCell;
    }

    static void Buttons(bool left, bool right)
    {
        if (left)
            Core::inputSystem.OnLeftButtonDown();
        else
            Core::inputSystem.OnLeftButtonUp();
        if (right)
            Core::inputSystem.OnRightButtonDown();
        else
            Core::inputSystem.OnRightButtonUp();
    }

    // A click of the board cell (x, y) with the tool and button.
    void Click(int tool, bool left, int x, int y)
    {
        editor.currentTool = tool;
        Buttons(left, !left);
        editor.EditCell(grid->cells, sizeX, sizeY, x, y, Exists(x, y), false);
    }

    // A drag over the cells, the button held.
    void Drag(int tool, bool left, const std::vector<IPoint>& path)
    {
        editor.currentTool = tool;
        Buttons(left, !left);
        for (const IPoint& p : path)
            editor.EditCell(grid->cells, sizeX, sizeY, p.x, p.y, Exists(p.x, p.y), true);
    }

    int Sent(const std::string& name) const
    {
        int n = 0;
        for (const auto& s : sent)
            n += s == name ? 1 : 0;
        return n;
    }

    struct Grid {
        Match3CellGrid cells;
    };
    std::unique_ptr<Grid> grid = std::make_unique<Grid>();
    std::int32_t sizeX = 0, sizeY = 0;
    Match3Editor editor;
    std::vector<std::string> sent;
};
