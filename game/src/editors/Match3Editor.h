#pragma once

#include "core/Xml.h"
#include "core/math/IPoint.h"
#include "core/math/IRect.h"
#include "match3/Match3EditorHook.h"
#include "match3board/Match3Cell.h"
#include "state/GameTables.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class Match3LevelReader;
class Message;
namespace Render {
class Texture;
}

// One button of the editor's toolbar.
struct EditorTool {
    int row = 1;                          // toolbar row 1, 2 or 3
    IPoint position;                      // pixels, relative to the toolbar's origin
    Render::Texture* texture = nullptr;  // held by the resource manager
};

// The developer's level editor of the match-3 board. The field builds one
// through its editor factory; while active, the board on screen is the level
// being edited: clicks paint cells with the selected tool, a toolbar of 50
// tools covers the screen's bottom 145 pixels and every cell shows what it
// holds. The level's header values live in the field's level reader, which
// the editor shares.
class Match3Editor : public Match3EditorHook {
public:
    static constexpr const char* kPopupLayer = "PopupGroupLayer";

    explicit Match3Editor(std::shared_ptr<Match3LevelReader> level);

    void LoadResources() override;
    void Attach(Match3CellGrid& cells, std::int32_t& sizeX, std::int32_t& sizeY) override;
    bool IsActive() const override { return isActive; }
    void AcceptMessage(const Message& message, Match3CellGrid& cells, std::int32_t& sizeX,
                       std::int32_t& sizeY) override;
    bool MouseDown(const IPoint& point, Match3CellGrid& cells, std::int32_t& sizeX, std::int32_t& sizeY, int column,
                   int row, bool cellExists) override;
    void MouseDrag(const IPoint& point, Match3CellGrid& cells, std::int32_t& sizeX, std::int32_t& sizeY, int column,
                   int row, bool cellExists) override;
    void DrawBoard(const Match3CellGrid& cells, int sizeX, int sizeY, int originX, int originY) override;
    void DrawToolbar() override;

    // Registers the 50 tools with their pictures and lays out the rows.
    void RegisterTools(const std::function<Render::Texture*(const std::string& id)>& textureOf);
    // Applies the current tool to cell (x, y) with the held mouse button:
    // the left button grows the board to reach the cell, the right one
    // trims emptied edge columns and rows. Re-centres the board unless a
    // left click left no cell.
    void EditCell(Match3CellGrid& cells, std::int32_t& sizeX, std::int32_t& sizeY, int x, int y, bool cellExists,
                  bool skipSameCell);
    // Applies the current tool to one cell; false when nothing applies (no
    // button, no tool, or the same cell again in a drag).
    bool ApplyTool(Match3Cell& cell, bool skipSameCell, int x, int y);
    // Reads the level of the reader's level id into the grid and sizes, and
    // remembers it as read.
    bool LoadLevel(Match3CellGrid& cells, std::int32_t& sizeX, std::int32_t& sizeY);
    // Writes the level to "Match3Levels/<levelId>.xml" under the current
    // folder, through a temporary file renamed over the old one. An existing
    // file without overwrite is not touched: the overwrite question is asked
    // instead. True only when the file was written. A level read from a file
    // is written as that file with the designer's changes made on it, in its
    // own layout; a new level in the writer's.
    bool SaveLevel(const Match3CellGrid& cells, int sizeX, int sizeY, bool overwrite);
    // Asks the level chooser popup ("OpenLevelPopup").
    void OpenLevelChooser();
    // A level the editor may leave for play: at least one column, a born
    // point on a cell without ground or box, and paint or treasure somewhere.
    static bool IsPlayable(const Match3CellGrid& cells, int sizeX, int sizeY);

    static bool IsGroundTool(int tool) { return tool >= 15 && tool <= 28; }
    static bool IsBoxTool(int tool) { return tool >= 29 && tool <= 39; }
    static bool IsActionTool(int tool);

    // Where the editor's messages to the field go ("CenterField", "DrawLock",
    // "MouseUp", ...): by default the field widget on its layer.
    std::function<void(const Message&)> sendToField;

    bool isAttached = false;
    int toolSize = 38;
    // The toolbar takes clicks only while this is not negative.
    float toolbarVisibility = 1.0f;
    Render::Texture* boxTexture = nullptr;
    Render::Texture* iceTexture = nullptr;
    Render::Texture* doubleIceTexture = nullptr;
    int currentTool = 0;  // 0: none
    Render::Texture* currentToolTexture = nullptr;
    ArtefactDescription artefact;
    std::map<int, EditorTool> tools;
    bool isActive = false;
    Render::Texture* backgroundTexture = nullptr;
    IRect toolbarRect{0, 0, 1024, 145};
    IPoint toolbarOrigin{0, 0};
    // Where the mouse was at the last press or drag the editor handled.
    IPoint lastMousePoint{-1, -1};
    bool newLevelPending = false;
    IPoint lastCell{-1, -1};
    // The header values of the level being edited.
    std::shared_ptr<Match3LevelReader> level;

private:
    // The level as it was last read from its file or written, in the
    // writer's form, and the id of that file; an empty id for a new level.
    // What differs between it and the level being edited is the designer's
    // change.
    std::string levelAsReadId;
    Xml::TiXmlDocument levelAsRead;

    // The current tool's change to a cell under the left or the right button.
    void ApplyLeft(Match3Cell& cell) const;
    void ApplyLeftToContents(Match3Cell& cell) const;
    void ApplyRight(Match3Cell& cell) const;
    void ApplyRightToContents(Match3Cell& cell) const;
    void RunAction(int tool, const Match3CellGrid& cells, int sizeX, int sizeY);
    // Asks a popup of the generic popup layer, answered to the field.
    void AskPopup(const std::string& name);
    // Asks the named popup of a popup layer with the extras' variables.
    void Ask(const std::string& layer, const std::string& name, const Message& extras);
    // Only the field's layer stays on screen, then the popup is asked.
    void ShowOverField(const std::string& popup);
    // An empty board with the lowest free numeric id, chip set 1, 100 s.
    void StartNewLevel(std::int32_t& sizeX, std::int32_t& sizeY);
    // The field loads the level, then the editor reads it into the grid.
    void OpenLevel(const std::string& id, Match3CellGrid& cells, std::int32_t& sizeX, std::int32_t& sizeY);
    void ChooseArtefact(const std::string& textId, const std::string& cellType);
    void SetDuration(const Message& answer);
    void RenameLevel(const std::string& id, const Match3CellGrid& cells, int sizeX, int sizeY);
    void KeyPress(int code, Match3CellGrid& cells, std::int32_t& sizeX, std::int32_t& sizeY);
    void CloseEditor(bool save, const Match3CellGrid& cells, int sizeX, int sizeY);
    // The next (1) or previous (-1) background of the level's list, wrapping.
    void StepBackground(int step);
    Render::Texture* ToolTexture(int tool) const;
    void DrawCell(const Match3Cell& cell, const IPoint& corner);
};

// The level file's document exactly as the editor writes it.
void BuildLevelDocument(Xml::TiXmlDocument& document, const Match3LevelReader& level, const Match3CellGrid& cells,
                        int sizeX, int sizeY);

// Installs the editor as the match-3 field's editor.
void RegisterMatch3Editor();
// The widget types of the editor's list popups, known in every mode.
void RegisterMatch3EditorPopups();
