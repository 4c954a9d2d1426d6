/*
 * Turns a saved match-3 level into XML children of a given parent and back. Write adds one
 * "Settings" element, a "Cell" for each cell and a "MessageStat" with the statistics message; Read
 * finds them by name. "Settings" carries the number of cells, from which Read sizes the vector
 * before filling it. A levelNum below zero means there is no level to restore, and then no cells
 * are read.
 */
#include "state/SavedMatch3Level.h"

#include "core/Log.h"
#include "core/xml/XmlReaders.h"
#include "core/xml/XmlValues.h"
#include "state/RecordXml.h"

using namespace RecordXml;

namespace {

// A count of saved cells larger than any board (14 x 11 cells) by far:
// a damaged file must not make the reader allocate without bound.
constexpr int kMaxSavedCells = 10000;

// The attribute names are the file format, odd spellings included, and have to match those in
// ReadCell. A name changed on one side only makes the field fall back to its default on loading.
void WriteCell(Xml::TiXmlElement* element, const SavedMatch3Cell& cell)
{
    Xml::TiWriteInt(element, "x", cell.x);
    Xml::TiWriteInt(element, "y", cell.y);
    Xml::TiWriteInt(element, "type", cell.type);
    Xml::TiWriteInt(element, "groundType", cell.groundType);
    // Left out when empty; ReadCell therefore reads it with StringOr, which does not log its
    // absence.
    if (!cell.artefactName.empty())
        Xml::TiWriteString(element, "artefactName", cell.artefactName);
    Xml::TiWriteInt(element, "paints", cell.paints);
    Xml::TiWriteInt(element, "locks", cell.locks);
    Xml::TiWriteInt(element, "box", cell.box);
    Xml::TiWriteInt(element, "exploidType", cell.exploidType);
    Xml::TiWriteBool(element, "fallingDown", cell.fallingDown);
    Xml::TiWriteInt(element, "ice", cell.ice);
    Xml::TiWriteFloat(element, "groundDissapearTimer", cell.groundDissapearTimer);
    Xml::TiWriteInt(element, "boxType", cell.boxType);
    Xml::TiWriteInt(element, "emptyGroundType", cell.emptyGroundType);
    Xml::TiWriteInt(element, "emptyGroundDecorationType", cell.emptyGroundDecorationType);
    Xml::TiWriteInt(element, "fieldBox", cell.fieldBox);
    Xml::TiWriteBool(element, "fieldFallingDown", cell.fieldFallingDown);
    Xml::TiWriteInt(element, "fieldIce", cell.fieldIce);
}

// Attributes are looked up by name, so the order here is free to differ from WriteCell. A missing
// one costs only its own field, which becomes 0 or false, and the rest of the cell is still read.
void ReadCell(const Xml::TiXmlElement* element, SavedMatch3Cell& cell)
{
    cell.x = RequiredInt(element, "x");
    cell.y = RequiredInt(element, "y");
    cell.type = RequiredInt(element, "type");
    cell.groundType = RequiredInt(element, "groundType");
    cell.paints = RequiredInt(element, "paints");
    cell.locks = RequiredInt(element, "locks");
    cell.box = RequiredInt(element, "box");
    cell.exploidType = RequiredInt(element, "exploidType");
    cell.fallingDown = RequiredBool(element, "fallingDown");
    cell.ice = RequiredInt(element, "ice");
    cell.boxType = RequiredInt(element, "boxType");
    cell.fieldBox = RequiredInt(element, "fieldBox");
    cell.emptyGroundType = RequiredInt(element, "emptyGroundType");
    cell.emptyGroundDecorationType = RequiredInt(element, "emptyGroundDecorationType");
    cell.fieldFallingDown = RequiredBool(element, "fieldFallingDown");
    cell.fieldIce = RequiredInt(element, "fieldIce");
    cell.artefactName = StringOr(element, "artefactName", "");
    // Unlike the other numbers, an absent timer becomes 0 without a log line.
    cell.groundDissapearTimer = FloatOr(element, "groundDissapearTimer", 0.0f);
}

}  // namespace

void SavedMatch3Level::Write(Xml::TiXmlElement* parent) const
{
    // InsertEndChild stores a copy, so every attribute has to be set before the element is
    // inserted.
    Xml::TiXmlElement settings("Settings");
    Xml::TiWriteString(&settings, "levelId", levelId);
    Xml::TiWriteInt(&settings, "levelNum", levelNum);
    Xml::TiWriteInt(&settings, "allPaints", allPaints);
    Xml::TiWriteInt(&settings, "cellsWithMoneyLeft", cellsWithMoneyLeft);
    Xml::TiWriteInt(&settings, "money", money);
    Xml::TiWriteFloat(&settings, "time", time);
    Xml::TiWriteInt(&settings, "cellsCount", int(cells.size()));
    // The key is spelled "sliverBroken" in Read as well. Changing it on one side would lose the
    // flag without a log line, since BoolOr does not report absence.
    Xml::TiWriteBool(&settings, "sliverBroken", silverBroken);
    Xml::TiWriteBool(&settings, "goldBroken", goldBroken);
    Xml::TiWriteInt(&settings, "sizeX", sizeX);
    Xml::TiWriteInt(&settings, "sizeY", sizeY);
    parent->InsertEndChild(settings);

    for (const SavedMatch3Cell& cell : cells) {
        Xml::TiXmlElement element("Cell");
        WriteCell(&element, cell);
        parent->InsertEndChild(element);
    }

    Xml::TiXmlElement stat("MessageStat");
    Xml::TiWriteString(&stat, "publisher", statMessage.getPublisher());
    Xml::TiWriteString(&stat, "data", statMessage.getData());
    // The variables go on the same element as publisher and data, and Read passes that element to
    // ReadXml.
    statMessage.getVariables().WriteXml(&stat);
    parent->InsertEndChild(stat);
}

void SavedMatch3Level::Read(const Xml::TiXmlElement* parent)
{
    // Cleared before anything can fail, so cells of an earlier level do not survive a failed read.
    cells.clear();
    const Xml::TiXmlElement* settings = parent->FirstChildElement("Settings");
    if (!settings) {
        Core::LogError("Saved match-3 level without \"Settings\" (" + Xml::PlaceOf(parent) + "): no level is restored");
        // The other fields keep what they held, so levelNum is the one to test after Read.
        levelNum = -1;
        return;
    }
    levelId = RequiredString(settings, "levelId");
    // The fallback is -1, not 0, because 0 passes the test below as a real level.
    levelNum = RequiredInt(settings, "levelNum", -1);
    allPaints = RequiredInt(settings, "allPaints");
    cellsWithMoneyLeft = RequiredInt(settings, "cellsWithMoneyLeft");
    money = RequiredInt(settings, "money");
    time = RequiredFloat(settings, "time");
    silverBroken = BoolOr(settings, "sliverBroken", false);
    goldBroken = BoolOr(settings, "goldBroken", false);
    // Absent sizes become -1 without a log line, which tells them apart from a stored size.
    sizeX = IntOr(settings, "sizeX", -1);
    sizeY = IntOr(settings, "sizeY", -1);

    if (levelNum >= 0) {
        int count = RequiredInt(settings, "cellsCount");
        // The count comes from the file and sets the allocation below: 2000000 is cut to 10000.
        if (count > kMaxSavedCells) {
            Core::LogError("Saved match-3 level: " + std::to_string(count) + " cells is more than a board holds (" +
                           Xml::PlaceOf(settings) + "); " + std::to_string(kMaxSavedCells) + " are read");
            count = kMaxSavedCells;
        }
        // Also keeps a negative count from turning into a huge size in the cast.
        if (count > 0) {
            cells.resize(std::size_t(count));
            std::size_t i = 0;
            // Stops at whichever ends first. With a count of 154, a file of 150 cells leaves the
            // last four at their defaults, and one of 160 has its last six ignored.
            for (const Xml::TiXmlElement* element = parent->FirstChildElement("Cell"); element && i < cells.size();
                 element = element->NextSiblingElement("Cell"))
                ReadCell(element, cells[i++]);
        }
    }

    // Read even when levelNum is negative. Without the element statMessage keeps its earlier
    // content.
    if (const Xml::TiXmlElement* stat = parent->FirstChildElement("MessageStat")) {
        // The new message replaces the old one whole, so its variables have to be read after this
        // assignment.
        statMessage = Message(RequiredString(stat, "publisher"), RequiredString(stat, "data"));
        statMessage.getVariables().ReadXml(stat);
    }
}
