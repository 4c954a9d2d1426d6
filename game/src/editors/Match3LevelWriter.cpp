#include "editors/Match3Editor.h"

#include "common/XmlEdits.h"
#include "core/Log.h"
#include "core/files/Files.h"
#include "core/files/RegularFile.h"
#include "core/xml/XmlReaders.h"
#include "core/xml/XmlShape.h"
#include "match3board/Match3LevelReader.h"
#include "platform/AtomicFile.h"
#include "state/GameInfo.h"
#include "state/RecordXml.h"

namespace {

constexpr const char* kOverwritePopup = "OverwriteLevelPopup";
constexpr const char* kSavedPopup = "LevelSavedPopup";
constexpr const char* kNotSavedPopup = "LevelNotSavedPopup";

Xml::TiXmlElement* BuildCell(const Match3Cell& cell)
{
    auto* element = new Xml::TiXmlElement("Cell");
    Xml::TiWriteBool(element, "exists", cell.color != kNoCell);
    Xml::TiWriteBool(element, "isBornPoint", cell.isBornPoint);
    Xml::TiWriteInt(element, "locks", cell.locks);
    Xml::TiWriteInt(element, "ice", cell.ice);
    Xml::TiWriteInt(element, "paints", cell.paints);
    // Written either way: the level files written by hand carry "true", and
    // a save keeps every attribute the designer did not change.
    Xml::TiWriteBool(element, "reshufflable", cell.reshufflable);
    if (cell.color >= 0)
        Xml::TiWriteInt(element, "color", cell.color);
    if (const char* ground = GroundKindName(cell.ground)) {
        Xml::TiWriteString(element, "ground", ground);
        if (cell.ground == GROUND_WITH_ARTEFACT)
            Xml::TiWriteString(element, "artefactNameTextId", cell.artefactNameTextId);
    }
    if (const char* box = BoxKindName(cell.box)) {
        Xml::TiWriteString(element, "box", box);
        if (cell.box == BOX_WITH_ARTEFACT)
            Xml::TiWriteString(element, "artefactNameTextId", cell.artefactNameTextId);
    }
    Xml::TiWriteBool(element, "fallingDown", cell.fallingDown);
    return element;
}

// The text of the level file. A level read from a file that is still there
// is that file with the designer's changes (what differs between the level
// as read and as it is now) made on it, in the file's own layout: every
// other line, attribute and spelling stays as the file has it. Otherwise
// the whole level as TinyXML prints it.
std::string LevelText(const Xml::TiXmlDocument& now, const Xml::TiXmlDocument& asRead, const std::string& readPath)
{
    std::string text;
    Xml::TiXmlDocument file;
    if (!readPath.empty() && Core::ReadRegularFile(readPath, text) == Core::RegularFileRead::Read) {
        std::string printed;
        if (Core::ParseXmlDocument(file, text.c_str(), readPath) && file.RootElement() && asRead.RootElement() &&
            now.RootElement()) {
            XmlEdits::ApplyChanges(*asRead.RootElement(), *now.RootElement(), *file.RootElement());
            if (XmlEdits::PrintKeepingLayout(text, file, printed, readPath))
                return printed;
        }
    }
    return RecordXml::PrintDocument(now);
}

}  // namespace

void BuildLevelDocument(Xml::TiXmlDocument& document, const Match3LevelReader& level, const Match3CellGrid& cells,
                        int sizeX, int sizeY)
{
    auto* root = new Xml::TiXmlElement("root");
    document.LinkEndChild(root);
    auto* header = new Xml::TiXmlElement("Level");
    root->LinkEndChild(header);
    Xml::TiWriteInt(header, "timeLimit", level.timeLimit);
    Xml::TiWriteInt(header, "chipSetId", level.chipSetId);
    Xml::TiWriteFloat(header, "goldCoinFallingTime", level.goldCoinFallingTime);
    Xml::TiWriteFloat(header, "silverCoinFallingTime", level.silverCoinFallingTime);
    Xml::TiWriteString(header, "background", level.background);
    for (int y = 0; y < sizeY; ++y) {
        auto* line = new Xml::TiXmlElement("Line");
        header->LinkEndChild(line);
        for (int x = 0; x < sizeX; ++x)
            line->LinkEndChild(BuildCell(cells[x][y]));
    }
}

bool Match3Editor::SaveLevel(const Match3CellGrid& cells, int sizeX, int sizeY, bool overwrite)
{
    const std::string& id = level->levelId;
    // An id that cannot name a file is neither written nor kept as the
    // player's level.
    if (!IsSafeLevelId(id)) {
        Core::LogError("Match3 editor: the level id \"" + id + "\" cannot name a level file; nothing written");
        AskPopup(kNotSavedPopup);
        return false;
    }
    if (gameInfo.GetActivePlayerInfo())
        gameInfo.setLocalString("Match3:LevelId", id);
    if (!overwrite && Core::FileExists(LevelFilePath(id))) {
        AskPopup(kOverwritePopup);
        return false;
    }
    Xml::TiXmlDocument document;
    BuildLevelDocument(document, *level, cells, sizeX, sizeY);
    const std::string folder = Core::GetCurrentDirectoryPath();
    const std::string path = folder + "/" + LevelFilePath(id);
    // A renamed level is its old file, moved with the change.
    const std::string readPath =
        levelAsReadId.empty() || folder.empty() ? "" : Core::ResolveDiskPath(folder + "/" + LevelFilePath(levelAsReadId));
    // The level file is the install's, shared with its readers: it keeps its
    // permissions.
    if (folder.empty() ||
        !Platform::ReplaceFileKeepingMode(Core::ResolveDiskPath(path), LevelText(document, levelAsRead, readPath))) {
        Core::LogError("Match3 editor: the level could not be written to " + path + "; the old file is kept");
        AskPopup(kNotSavedPopup);
        return false;
    }
    levelAsRead = document;
    levelAsReadId = id;
    if (!overwrite)
        AskPopup(kSavedPopup);
    return true;
}
