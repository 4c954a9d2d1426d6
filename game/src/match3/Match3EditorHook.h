#pragma once

#include "core/math/IPoint.h"
#include "match3board/Match3Cell.h"

#include <cstdint>
#include <functional>
#include <memory>

class Message;
class Match3LevelReader;

// What the match-3 field asks of its level editor. The editor lives in a
// folder above the field: it installs a factory here and the field builds
// one editor through it (none while no factory is installed). The grid and
// sizes passed in are always the field's own; the editor changes them in
// place. Points are in logical screen pixels; column and row are the field's
// cell under the pointer (row 0 drawn at the largest y; negative before the
// board, past the size beyond it).
class Match3EditorHook {
public:
    virtual ~Match3EditorHook() = default;

    // Finds the editor's pictures; without them the editor cannot attach.
    virtual void LoadResources() = 0;
    // Switches the editor on over the field's grid and reads the level the
    // field loaded last into it; logs why when it cannot.
    virtual void Attach(Match3CellGrid& cells, std::int32_t& sizeX, std::int32_t& sizeY) = 0;
    virtual bool IsActive() const = 0;
    // Every message the field receives while the editor is active, before the
    // field's own handling of it.
    virtual void AcceptMessage(const Message& message, Match3CellGrid& cells, std::int32_t& sizeX,
                               std::int32_t& sizeY) = 0;
    // A press on the field while active; true when the toolbar took it.
    virtual bool MouseDown(const IPoint& point, Match3CellGrid& cells, std::int32_t& sizeX, std::int32_t& sizeY,
                           int column, int row, bool cellExists) = 0;
    // A pointer move while the field's mouse is pressed.
    virtual void MouseDrag(const IPoint& point, Match3CellGrid& cells, std::int32_t& sizeX, std::int32_t& sizeY,
                           int column, int row, bool cellExists) = 0;
    // Drawn after the board: the cells' symbols, the board's lower left
    // corner at (originX, originY).
    virtual void DrawBoard(const Match3CellGrid& cells, int sizeX, int sizeY, int originX, int originY) = 0;
    // Drawn over the field's overlays.
    virtual void DrawToolbar() = 0;
};

// Builds the field's editor over the field's level reader, whose header
// values (level id, time limit, ...) the editor edits and writes.
using Match3EditorFactory = std::function<std::shared_ptr<Match3EditorHook>(std::shared_ptr<Match3LevelReader>)>;

void SetMatch3EditorFactory(Match3EditorFactory factory);
// The field's editor, or null while no factory is installed.
std::shared_ptr<Match3EditorHook> MakeMatch3Editor(std::shared_ptr<Match3LevelReader> reader);
