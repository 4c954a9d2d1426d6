// The match-3 field a player left unfinished, as the player's record keeps
// it: read from the record's element, written back and read once more.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "core/xml/XmlReaders.h"
#include "state/SavedMatch3Level.h"

int FuzzSavedField(const uint8_t* data, std::size_t size)
{
    FuzzSupport::InputScope scope;
    FuzzSupport::WriteFile("field.xml", data, size);
    Xml::TiXmlDocument document;
    if (!Core::LoadXmlDocument(document, "field.xml") || !document.RootElement())
        return 0;
    SavedMatch3Level level;
    level.Read(document.RootElement());
    Xml::TiXmlElement written("match3GamefieldInfo");
    level.Write(&written);
    SavedMatch3Level again;
    again.Read(&written);
    return 0;
}
