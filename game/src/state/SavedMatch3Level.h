#pragma once

#include "core/messages/Message.h"
#include "core/Xml.h"

#include <string>
#include <vector>

// One board cell of a saved match-3 level: the cell's own state (type to
// ice) and the state of the piece lying in it (the rest), as the match-3
// field reports them.
struct SavedMatch3Cell {
    int x = 0;
    int y = 0;
    int type = 0;  // chip colour; -2 where the board has no cell
    int groundType = 0;
    int paints = 0;
    int locks = 0;
    int box = 0;
    int exploidType = 0;
    bool fallingDown = false;
    int ice = 0;
    float groundDissapearTimer = 0.0f;
    int boxType = 0;
    int emptyGroundType = 0;
    int emptyGroundDecorationType = 0;
    int fieldBox = 0;
    bool fieldFallingDown = false;
    int fieldIce = 0;
    std::string artefactName;  // text id of the piece's artefact; empty when none
};

// The match-3 level a player left unfinished, kept in the player's record
// as its "match3GamefieldInfo" element (match-3 mode only).
struct SavedMatch3Level {
    std::string levelId;
    int levelNum = -1;  // -1: no level saved
    int allPaints = 0;
    int cellsWithMoneyLeft = 0;
    int money = 0;
    float time = 0.0f;
    bool silverBroken = false;  // stored as "sliverBroken"
    bool goldBroken = false;
    int sizeX = -1;
    int sizeY = -1;
    std::vector<SavedMatch3Cell> cells;  // column by column
    Message statMessage;                 // stored as "MessageStat"

    bool IsSaved() const { return levelNum >= 0; }
    // Adds "Settings", one "Cell" per cell and "MessageStat" to parent.
    void Write(Xml::TiXmlElement* parent) const;
    void Read(const Xml::TiXmlElement* parent);
};
