// The player's tank as the player's record keeps it: a "TankInfo" element
// read as the game reads it at start, aged for a day away, written back and
// read once more. Its fish and decorations are records of kinds no table
// describes here, which must come back as they were read.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "core/xml/XmlReaders.h"
#include "state/TankInfo.h"

int FuzzTankState(const uint8_t* data, std::size_t size)
{
    FuzzSupport::InputScope scope;
    FuzzSupport::WriteFile("tank.xml", data, size);
    Xml::TiXmlDocument document;
    if (!Core::LoadXmlDocument(document, "tank.xml") || !document.RootElement())
        return 0;
    TankInfo tank(0, "CoralReef");
    tank.Read(document.RootElement());
    tank.AdvanceOutOfGame(86400.0f);
    tank.RecomputePulchritude();
    Xml::TiXmlElement written("TankInfos");
    tank.Write(&written);
    TankInfo again(0, "CoralReef");
    again.Read(written.FirstChildElement("TankInfo"));
    return 0;
}
