// Match-3 level files, read by the level reader into a field's cells.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "match3board/Match3LevelReader.h"

#include <filesystem>

int FuzzMatch3Level(const uint8_t* data, std::size_t size)
{
    FuzzSupport::InputScope scope;
    // WriteFile opens the file with fopen, which makes no folders, so this one must exist first.
    // The path is relative and therefore needs the scope above.
    std::filesystem::create_directories("Match3Levels");
    FuzzSupport::WriteFile("Match3Levels/fuzz.xml", data, size);
    // The grid outlives the call, so every cell is reset before the load; otherwise cells of an
    // earlier input could remain.
    static Match3CellGrid cells;
    for (auto& column : cells)
        for (Match3Cell& cell : column)
            cell = Match3Cell();
    Match3LevelReader reader;
    reader.levelId = "fuzz";
    std::int32_t width = 0, height = 0;
    reader.LoadLevel(cells, width, height);
    return 0;
}
