/*
 * Keeps one player's statistics in memory and carries them to and from that player's XML file.
 * LoadForPlayer chooses the file and sets path, and both Load and Save work on path and do nothing
 * while it is empty. In the file the root element takes the player-wide values, and each level
 * record becomes a "level_stat" child. A level may have several records, one per play, kept in the
 * order they were added.
 */
#include "state/PlayerStatistics.h"

#include "core/Log.h"
#include "core/text/StringUtils.h"
#include "core/xml/XmlReaders.h"
#include "core/xml/XmlValues.h"
#include "platform/UserFolders.h"
#include "state/GameInfo.h"
#include "state/RecordXml.h"

#include <sys/stat.h>

PlayerStatistics playerStatistics;
std::string StatisticsFolder;

void LevelStatistics::SetFloat(const std::string& key, float value)
{
    values[key] = FloatToString(value);
}

void LevelStatistics::SetInt(const std::string& key, int value)
{
    values[key] = Core::IntToString(value);
}

void LevelStatistics::SetString(const std::string& key, const std::string& value)
{
    values[key] = value;
}

float LevelStatistics::GetFloat(const std::string& key) const
{
    auto found = values.find(key);
    return found == values.end() ? 0.0f : Core::ScanFloat(found->second.c_str());
}

void PlayerStatistics::LoadForPlayer(const std::string& playerName, const std::string& fileStem)
{
    if (!Platform::CreatePrivateFolder(StatisticsFolder))
        Core::LogError("Cannot create the statistics folder \"" + StatisticsFolder + "\"");
    // The former player's records must go out first: the reset below wipes them together with the
    // path they are saved under.
    if (!path.empty())
        Save();
    *this = PlayerStatistics();
    // The reset left path empty, so a refused name keeps it empty and turns Load and every later
    // Save into a no-op.
    if (IsValidUniqueName(fileStem))
        path = StatisticsFolder + fileStem + "_stat.xml";
    else
        Core::LogError("Statistics of player \"" + playerName + "\" are not kept: unique name \"" + fileStem +
                       "\" is not one the game makes");
    Load();
    // Set after Load, so the name passed in wins over the one stored in the file.
    values.setString("name", playerName);
}

void PlayerStatistics::Load()
{
    if (path.empty())
        return;
    struct stat status;
    // A player without a file yet is a normal case, so it ends here, before LoadDocument would log
    // it and the file would be treated as damaged.
    if (::stat(path.c_str(), &status) != 0)
        return;
    Xml::TiXmlDocument document;
    if (!RecordXml::LoadDocument(document, path)) {
        RecordXml::KeepDamagedCopy(path);
        return;
    }
    const Xml::TiXmlElement* root = document.RootElement();
    values.ReadXml(root);
    levels.clear();
    for (const Xml::TiXmlElement* element = root->FirstChildElement("level_stat"); element;
         element = element->NextSiblingElement("level_stat")) {
        LevelStatistics& level = levels.emplace_back(RecordXml::RequiredInt(element, "name"));
        // Copies every attribute, "name" included, so after a load the id stands both in level.id
        // and as text in the map.
        for (const Xml::TiXmlAttribute* attribute = element->FirstAttribute(); attribute;
             attribute = attribute->Next())
            level.values[attribute->Name()] = attribute->Value();
    }
}

bool PlayerStatistics::Save()
{
    if (path.empty())
        return true;
    Xml::TiXmlDocument document;
    // TinyXML inserts a copy and returns it, so the children have to be added to the returned
    // element.
    Xml::TiXmlElement* root = document.InsertEndChild(Xml::TiXmlElement("root"))->ToElement();
    values.WriteXml(root);
    for (const LevelStatistics& level : levels) {
        auto time = level.values.find("game_time");
        if (time == level.values.end() || Core::ScanFloat(time->second.c_str()) == 0.0f)
            continue;
        Xml::TiXmlElement* element = root->InsertEndChild(Xml::TiXmlElement("level_stat"))->ToElement();
        Xml::TiWriteInt(element, "name", level.id);
        for (const auto& [key, value] : level.values)
            element->SetAttribute(key, value);
    }
    return RecordXml::SaveDocument(document, path);
}

LevelStatistics& PlayerStatistics::AddLevel(int id)
{
    return levels.emplace_back(id);
}

LevelStatistics& PlayerStatistics::GetLevel(int id)
{
    // Searched from the back because ids repeat: with records 5, 7, 5 a request for 5 gives the
    // third.
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
        if (level->id == id)
            return *level;
    }
    return AddLevel(id);
}

void PlayerStatistics::SetFloatValue(const std::string& key, float value)
{
    values.setFloat(key, value);
}
