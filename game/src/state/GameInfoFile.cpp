// "GameInfo.xml" and the player list.
#include "state/GameInfo.h"

#include "app/Application.h"
#include "common/TextConversions.h"
#include "common/UserDataFolder.h"
#include "core/Log.h"
#include "core/data/DataElem.h"
#include "core/data/DataStore.h"
#include "core/files/Files.h"
#include "core/files/RegularFile.h"
#include "core/xml/XmlReaders.h"
#include "core/xml/XmlShape.h"
#include "core/xml/XmlValues.h"
#include "platform/AtomicFile.h"
#include "platform/UserFolders.h"
#include "resources/ResourceManager.h"
#include "state/Achievement.h"
#include "state/PlayerInfo.h"
#include "state/PlayerStatistics.h"
#include "state/RecordXml.h"
#include "state/TankInfo.h"

#include <algorithm>
#include <cstddef>
#include <ctime>
#include <sys/stat.h>

namespace {

const char* const kGameInfoFile = "GameInfo.xml";
const char* const kTemplateFile = "EmptyPlayerInfo.xml";
// Load and Save both pair entry i with resourceTotals[i], so the order here must match that array,
// and a change in the count must reach both loops.
const char* const kTotalNames[5] = {"totalResources", "totalResourcesISpy", "totalResourcesSS",
                                    "totalResourcesISpy_SS", "speededLoadingTotalResources"};
// The exit time to the second; the float "ExitTimeInSeconds" beside it keeps
// its single-precision form for the code that reads that.
const char* const kExactExitTime = "ExitTimeInSecondsExact";

// One file layout carries a separate version number for each mode, so reading, writing and
// comparing must all go through this name.
const char* VersionAttribute(int gameMode)
{
    return gameMode == GameInfo::MODE_ISPY ? "version_ispy" : "version";
}

// Something stands at the name: a file, or a link even when its target is
// missing.
bool FileExists(const std::string& path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0;
}

// The file names of the data tables in each mode.
struct TableNames {
    const char* global;
    const char* match3;
    const char* iSpy;  // "*" stands for the hidden-object prefix
};
// Load copies the column of the current mode into the game variable named first. With a prefix of
// "X", "ISpy*Decorations.xml" becomes "ISpyXDecorations.xml". The "DefaultBackground" row holds a
// background's name rather than a file.
const TableNames kTableNames[] = {
    {"TankBackgrounds", "TankBackgrounds.xml", "ISpyTankBackgrounds.xml"},
    {"Fishes", "fishes.xml", "ISpyFishes.xml"},
    {"Decorations", "Decorations.xml", "ISpy*Decorations.xml"},
    {"StoreFilename", "Store.xml", "ISpyStore.xml"},
    {"PopupsFilename", "Popups.xml", "ISpyPopups.xml"},
    {"PanelsFilename", "Panels.xml", "ISpyPanels.xml"},
    {"DefaultBackground", "ForgottenLegend", "WildWest"},
    {"ExperienceFilename", "Experience.xml", "ISpyExperience.xml"},
};

// The game variables a new game starts with: those of the install copy
// (none when it cannot be read; the load reports that itself).
DataStore InstallGlobals()
{
    DataStore defaults;
    Xml::TiXmlDocument document;
    // The bare file name, without the data folder in front, is what selects the install copy here.
    const Xml::TiXmlElement* root =
        Core::ReadXmlDocument(document, kGameInfoFile) == Core::XmlFileRead::Parsed ? document.RootElement() : nullptr;
    if (const Xml::TiXmlElement* info = root ? root->FirstChildElement("GameInfo") : nullptr)
        defaults.ReadXml(info);
    return defaults;
}

// A number variable of the saved game and what it may be: far beyond what
// the game itself makes, near enough that nothing it computes from it runs
// out of range (a volume is a percentage).
struct NumberRange {
    const char* name;
    float low;
    float high;
};
// A "maxPollution" of 0 is allowed because GetCurrentTankPolution tests for it before dividing.
// "DecorationSizeCoefficient" has a low end above zero, so it can never become 0 or negative here.
const NumberRange kGlobalRanges[] = {
    {"OptionsSound", 0.0f, 100.0f},
    {"OptionsMusic", 0.0f, 100.0f},
    {"maxPollution", 0.0f, 1e6f},
    {"DecorationSizeCoefficient", 0.01f, 100.0f},
    {"OFFSET_FOR_MOVE", 0.0f, 1e4f},
    {"ageIncreasingMultiplierInGame", 0.0f, 1e6f},
    {"ageIncreasingMultiplierOutGame", 0.0f, 1e6f},
    {"oneSatietyDecreaseTimeInGame", 0.0f, 1e9f},
    {"oneSatietyDecreaseTimeOutGame", 0.0f, 1e9f},
    {"pollutionIncreasingMultiplierInGame", 0.0f, 1e6f},
    {"pollutionIncreasingMultiplierOutGameDay", 0.0f, 1e6f},
    {"pollutionIncreasingMultiplierOutGameHour", 0.0f, 1e6f},
    {"totalGameTime", 0.0f, 1e12f},
};
// The player's money and the money left in the tank, as the money counter
// holds it.
const NumberRange kPlayerRanges[] = {
    {"Money", 0.0f, float(GameInfo::kMoneyLimit)},
    {GameInfo::kCoinsLeftInTank, 0.0f, float(GameInfo::kMoneyLimit)},
};

// Taking the array by reference lets tables of different lengths share this search. A name without
// a row gives null, which the caller takes as "no limit".
template <std::size_t N>
const NumberRange* RangeOf(const NumberRange (&ranges)[N], const std::string& name)
{
    for (const NumberRange& range : ranges) {
        if (name == range.name)
            return &range;
    }
    return nullptr;
}

// The variables of the store read from the element's "DataElem" children
// whose numbers have a range: one outside it is logged with its element
// ("what" names the store's kind of variable) and held at its nearer end.
template <std::size_t N>
void HoldNumbersInRange(DataStore& store, const Xml::TiXmlElement* element, const NumberRange (&ranges)[N],
                        const std::string& what)
{
    // The elements are walked only for their names and their place in the file; the value tested
    // is the one in the store. A name listed twice is therefore corrected and logged once, since
    // the second pass finds it in range.
    for (const Xml::TiXmlElement* child = element->FirstChildElement("DataElem"); child;
         child = child->NextSiblingElement("DataElem")) {
        const char* name = child->Attribute("name");
        const NumberRange* range = name ? RangeOf(ranges, name) : nullptr;
        const DataElem* elem = range ? store.getElem(name) : nullptr;
        const bool isInt = elem && elem->GetKind() == DataElem::KindInt;
        // A variable stored as another kind, such as a string, is left alone even when its name
        // has a range.
        if (!elem || (!isInt && elem->GetKind() != DataElem::KindFloat))
            continue;
        const float value = isInt ? float(elem->GetInt()) : elem->GetFloat();
        if (value >= range->low && value <= range->high)
            continue;
        // A sound volume of 250 is held at 100, and money of -5 at 0.
        const float held = std::clamp(value, range->low, range->high);
        const std::string used = isInt ? std::to_string(int(held)) : Xml::FloatAttributeText(held);
        Core::LogError("Attribute \"value\" of " + what + " \"" + std::string(name) + "\" (" + Xml::PlaceOf(child) +
                       ") is " + elem->ToString() + ", outside " + Xml::FloatAttributeText(range->low) + ".." +
                       Xml::FloatAttributeText(range->high) + "; " + used + " is used");
        // The value goes back in the kind it was read as, so later reads and the next save see the
        // same type as before.
        if (isInt)
            store.setInt(name, int(held));
        else
            store.setFloat(name, held);
    }
}

// The document of the data folder's "GameInfo.xml"; when it is missing,
// unreadable (left alone) or damaged (kept aside: keptAside), the install
// copy's defaults.
bool LoadUserDocument(Xml::TiXmlDocument& document, const std::string& path, bool& keptAside)
{
    if (RecordXml::LoadDocument(document, path))
        return true;
    // A missing file must not count as damaged, or a first start would announce a lost game. An
    // unreadable one is excluded too, because its contents may still be good.
    keptAside = FileExists(path) && !RecordXml::ExistsButUnreadable(path);
    if (keptAside)
        RecordXml::KeepDamagedCopy(path);
    Core::LogError("The game state starts from the install copy of \"" + std::string(kGameInfoFile) + "\"");
    // Reached for a missing, unreadable or damaged file alike; false here means that not even the
    // install copy could be opened, and Load then goes on with empty variables.
    return Xml::TiOpenDocument(document, kGameInfoFile);
}

// The file's bytes; false when it cannot be opened or read.
bool ReadWhole(const std::string& path, std::string& text)
{
    return Core::ReadRegularFile(path, text) == Core::RegularFileRead::Read;
}

// The version a "GameInfo.xml" text carries for the mode; false when it
// does not parse.
bool VersionOf(const std::string& text, const std::string& fileName, int gameMode, int& version)
{
    Xml::TiXmlDocument document;
    const bool parsed = Core::ParseXmlDocument(document, text.c_str(), fileName);
    const Xml::TiXmlElement* root = document.RootElement();
    if (!parsed || !root)
        return false;
    // A file that parses but has no "GameInfo" element counts as version 0, not as damaged.
    // InstallUserGameInfo then treats it as an older or different version.
    version = 0;
    if (const Xml::TiXmlElement* info = root->FirstChildElement("GameInfo"))
        Xml::ScanAttribute(info, VersionAttribute(gameMode), version);
    return true;
}

}  // namespace

// Prepares the data folder's game file before it is loaded: a missing one is created, one with
// another version or that does not parse is backed up and replaced. The result tells whether a
// file stands there to go on with, not whether anything was changed.
bool InstallUserGameInfo(const std::string& installFile, const std::string& dataFolder, int gameMode)
{
    // The name is appended directly, so dataFolder must end with a separator.
    const std::string userFile = dataFolder + kGameInfoFile;
    std::string installText;
    // The read result needs no check of its own, as an empty text takes the error path below.
    ReadWhole(Core::ResolveDiskPath(installFile), installText);
    int installVersion = 0;
    if (installText.empty() || !VersionOf(installText, installFile, gameMode, installVersion)) {
        Core::LogError("The install copy \"" + installFile + "\" is missing or damaged; the data folder keeps its own");
        return FileExists(userFile);
    }
    if (!Platform::CreatePrivateFolder(dataFolder)) {
        Core::LogError("Cannot create the data folder \"" + dataFolder + "\"");
        return false;
    }
    if (!FileExists(userFile))
        return Platform::WriteFileAtomically(userFile, installText);

    std::string userText;
    if (!ReadWhole(userFile, userText)) {
        // Still counts as success, because the file exists. Load makes its own test for this case
        // and then blocks saving over it.
        Core::LogError("\"" + userFile + "\" exists but cannot be read; it is left as it is");
        return true;
    }
    int userVersion = 0;
    bool readable = VersionOf(userText, userFile, gameMode, userVersion);
    // Only equality keeps the file. With an install version of 4, a player's file of version 3 is
    // replaced, and so is one of version 5.
    if (readable && userVersion == installVersion)
        return true;

    // The install copy replaces the player's file, which is kept beside it.
    const std::string backup =
        dataFolder + (readable ? "GameInfo.v" + std::to_string(userVersion) + ".xml.bak" : "GameInfo.xml.damaged");
    // The backup must be on disk before anything is replaced; if it cannot be written, the
    // player's file stays the only copy and is not touched.
    if (!Platform::WriteFileAtomically(backup, userText)) {
        Core::LogError("Cannot keep \"" + userFile + "\" as \"" + backup + "\"; it is not replaced");
        return true;
    }
    Core::LogWrite("\"" + userFile + "\" of version " + std::to_string(userVersion) + " is replaced by version " +
                   std::to_string(installVersion) + "; the old file is kept as \"" + backup + "\"");
    // Only a file that did not parse raises the notice that TakeSavedGameNotice reports; a plain
    // change of version is just logged.
    if (!readable)
        gameInfo.NoteSavedGameKeptAside();
    // Placed after the backup, so that a failed backup leaves the "levels" folder in place as
    // well.
    if (gameMode == GameInfo::MODE_ISPY)
        Core::RemoveFolderTree(dataFolder + "levels");
    if (!Platform::WriteFileAtomically(userFile, installText)) {
        Core::LogError("Cannot write \"" + userFile + "\"");
        return false;
    }
    return true;
}

// The order matters: the game variables come first, then the table names derived from the mode,
// then the players, who need the default background from those names. Values copied out of the
// variables at the end are taken after the range check.
void GameInfo::Load()
{
    Xml::TiXmlDocument document;
    const std::string userFile = UserDataFolder + kGameInfoFile;
    // Save tests this flag and refuses to write, so a file that could not be read now is not
    // overwritten later in the run.
    userFileUnreadable = RecordXml::ExistsButUnreadable(userFile);
    if (userFileUnreadable)
        Core::LogError("\"" + userFile + "\" exists but cannot be read: it is left alone, and this run saves no "
                       "game state over it");
    bool keptAside = false;
    LoadUserDocument(document, userFile, keptAside);
    if (keptAside)
        NoteSavedGameKeptAside();
    const Xml::TiXmlElement* root = document.RootElement();
    const Xml::TiXmlElement* info = root ? root->FirstChildElement("GameInfo") : nullptr;
    if (!info)
        Core::LogError("\"" + std::string(kGameInfoFile) + "\" has no \"GameInfo\": the game variables start empty");
    // Stands in for a missing element, so that the reads below need no null checks. It must live
    // as long as info is used, hence its place at function level.
    Xml::TiXmlElement empty("GameInfo");
    if (!info)
        info = &empty;

    const DataStore defaults = InstallGlobals();
    ReadGlobals(info, &defaults);
    // Has to follow ReadGlobals, since it corrects values already in the store.
    HoldNumbersInRange(globals, info, kGlobalRanges, "the game variable");
    // Runs after the variables are read, so the names for the current mode replace anything the
    // file held under them.
    for (const TableNames& names : kTableNames) {
        std::string file = gameMode == MODE_ISPY ? names.iSpy : names.match3;
        if (auto star = file.find('*'); star != std::string::npos)
            file.replace(star, 1, iSpyPrefix);
        setGlobalString(names.global, file);
    }
    version = 0;
    Xml::ScanAttribute(info, VersionAttribute(gameMode), version);
    LoadDecorations();
    LoadBackgrounds();
    for (int i = 0; i < 5; ++i)
        resourceTotals[std::size_t(i)] = RecordXml::IntOr(info, kTotalNames[i], 1);

    LoadPlayers(root);
    // Without a "Screensaver" element the player is empty and the tank id is -1.
    const Xml::TiXmlElement* saver = root ? root->FirstChildElement("Screensaver") : nullptr;
    screensaverPlayer = saver ? RecordXml::StringOr(saver, "player", "") : "";
    screensaverTankId = saver ? RecordXml::IntOr(saver, "id", -1) : -1;

    LoadTankPrices();
    LoadFishes();
    LoadCommonDescriptions();
    // A screensaver run ends here, with players, tanks, fishes and descriptions loaded but no
    // ranks, chip sets or level bonuses.
    if (screensaver)
        return;
    LoadRankTable();
    if (gameMode == MODE_MATCH3) {
        LoadChipSets();
        BuildMatch3LevelNumbers();
    }
    LoadLevelBonuses();
    // These are copies, so a later change to the game variables does not reach them. The drag
    // offset falls back to 30 when its variable is absent.
    TankInfo::ageIncreasingMultiplierInGame = getGlobalFloat("ageIncreasingMultiplierInGame", 0.0f);
    TankInfo::oneSatietyDecreaseTimeInGame = getGlobalFloat("oneSatietyDecreaseTimeInGame", 0.0f);
    DecorationDragOffset = getGlobalFloat("OFFSET_FOR_MOVE", 30.0f);
    totalGameTime = getGlobalFloat("totalGameTime", 0.0f);
    LoadMtgLinks();
}

// Rebuilds the whole list from the file and always ends by choosing an active player, creating a
// new one if none could be read.
void GameInfo::LoadPlayers(const Xml::TiXmlElement* root)
{
    players.clear();
    const Xml::TiXmlElement* list = root ? root->FirstChildElement("Players") : nullptr;
    for (const Xml::TiXmlElement* element = list ? list->FirstChildElement("Player") : nullptr; element;
         element = element->NextSiblingElement("Player")) {
        const char* name = element->Attribute("name");
        if (!name) {
            Core::LogError("A \"Player\" without \"name\" (" + Xml::PlaceOf(element) + ") is skipped");
            continue;
        }
        // The first entry of a name wins; without this test the later one would replace it in the
        // list.
        if (players.count(name)) {
            Core::LogError("A second \"Player\" named \"" + std::string(name) + "\" is dropped");
            continue;
        }
        auto player = std::make_shared<PlayerInfo>(getGlobalString("DefaultBackground", ""));
        player->Read(element, false);
        // Money is brought into its range before the coins left in the tank are added, so a
        // damaged negative balance does not swallow them.
        HoldNumbersInRange(*player, element, kPlayerRanges, "the player's variable");
        PayCoinsLeftInTank(name, *player);
        players[name] = player;
    }

    if (players.empty()) {
        // AddNewPlayer only adds to the list, so the new player has to be named active and looked
        // up as well. "DefaultPlayer" marks the record as made by the game.
        AddNewPlayer("Player");
        activePlayerName = "Player";
        ActivatePlayerByName();
        if (activePlayer)
            activePlayer->setBool("DefaultPlayer", true);
        return;
    }
    // The root cannot be null here: without it no player would have been read, and the branch
    // above would have returned.
    const Xml::TiXmlElement* active = root->FirstChildElement("ActivePlayer");
    activePlayerName = active ? RecordXml::StringOr(active, "name", "") : "";
    if (!players.count(activePlayerName)) {
        Core::LogError("The active player \"" + activePlayerName + "\" is not among the players; \"" +
                       players.begin()->first + "\" is made active");
        activePlayerName = players.begin()->first;
    }
    ActivatePlayerByName();
}

// The first call uses up the notice even when it returns false, so a condition that arises after
// that call is not reported. It covers both a file left unreadable and one kept aside as damaged.
bool GameInfo::TakeSavedGameNotice()
{
    const bool tell = (userFileUnreadable || savedGameKeptAside) && !savedGameNoticeTaken;
    savedGameNoticeTaken = true;
    return tell;
}

bool GameInfo::TakeFailedSaveNotice()
{
    const bool tell = saveFailed && !failedSaveNoticeTaken;
    // Unlike the saved-game notice, this one is used up only once a save has failed. Calls before
    // the first failure return false and leave it available.
    failedSaveNoticeTaken = failedSaveNoticeTaken || saveFailed;
    return tell;
}

// Copies live values into the stores, builds the whole document anew and writes it in one go. The
// false result has two sources: a file that was unreadable at start, and a failed write; only the
// second sets saveFailed.
bool GameInfo::Save()
{
    if (userFileUnreadable) {
        Core::LogError("The game state is not saved: \"" + UserDataFolder + kGameInfoFile +
                       "\" could not be read at start and is left as it is");
        return false;
    }
    // The running total lives outside the stores, so it must be copied in before WriteGlobals.
    // Load reads it back from the same variable.
    setGlobalFloat("totalGameTime", totalGameTime);
    if (activePlayer)
        StoreExitTime(*activePlayer);

    // A deleted active player is not written; another one becomes active
    // so that the file loads with an active player.
    std::string activeName = activePlayerName;
    // DeletePlayer leaves activePlayerName as it was, so the name may no longer be in the list.
    // Only the name written to the file changes; the running game keeps its own.
    if (!players.empty() && !players.count(activeName))
        activeName = players.begin()->first;

    Xml::TiXmlDocument document;
    Xml::TiXmlElement* root = document.InsertEndChild(Xml::TiXmlElement("root"))->ToElement();
    Xml::TiXmlElement* info = root->InsertEndChild(Xml::TiXmlElement("GameInfo"))->ToElement();
    Xml::TiWriteInt(info, VersionAttribute(gameMode), version);
    for (int i = 0; i < 5; ++i)
        Xml::TiWriteInt(info, kTotalNames[i], resourceTotals[std::size_t(i)]);
    WriteGlobals(info);
    Xml::TiXmlElement* list = root->InsertEndChild(Xml::TiXmlElement("Players"))->ToElement();
    // The active player's record is the same object as the list's entry, so the exit time stored
    // above is written here too.
    for (const auto& [name, player] : players) {
        Xml::TiXmlElement* element = list->InsertEndChild(Xml::TiXmlElement("Player"))->ToElement();
        Xml::TiWriteString(element, "name", name);
        player->Write(element);
    }
    Xml::TiWriteString(root->InsertEndChild(Xml::TiXmlElement("ActivePlayer"))->ToElement(), "name", activeName);
    Xml::TiXmlElement* saver = root->InsertEndChild(Xml::TiXmlElement("Screensaver"))->ToElement();
    Xml::TiWriteString(saver, "player", screensaverPlayer);
    Xml::TiWriteInt(saver, "id", screensaverTankId);
    const bool saved = RecordXml::SaveDocument(document, UserDataFolder + kGameInfoFile);
    // Once set, the flag stays set even if later saves succeed, so the one-time notice can still
    // be given.
    saveFailed = saveFailed || !saved;

    // The statistics are saved separately, whether or not the game file was written.
    if (needStat) {
        playerStatistics.SetFloatValue("stat:TotalGameTime", float(getLocalInt("stat:TotalGameTime", -1)));
        playerStatistics.Save();
    }
    return saved;
}

void GameInfo::StoreExitTime(PlayerInfo& player) const
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The C library counts years from 1900 and months from 0, so 124 and 0 stand for January 2024.
    player.setInt("Year", local.tm_year + 1900);
    player.setInt("Month", local.tm_mon + 1);
    player.setInt("Day", local.tm_mday);
    player.setInt("Hour", local.tm_hour);
    player.setInt("Minute", local.tm_min);
    // A float has 24 significant bits; for present-day times of about 1.7 billion seconds,
    // neighbouring values lie 128 seconds apart. The string stored next keeps the exact second.
    player.setFloat("ExitTimeInSeconds", float(now));
    player.setString(kExactExitTime, std::to_string(static_cast<long long>(now)));
}

// Prefers the exact text and falls back to the rounded float, for records that lack the text or
// hold an unusable one. Zero means no active player or no stored time.
long long GameInfo::GetExitTime() const
{
    if (!activePlayer)
        return 0;
    const std::string exact = activePlayer->getString(kExactExitTime, "");
    if (!exact.empty()) {
        char* end = nullptr;
        long long seconds = std::strtoll(exact.c_str(), &end, 10);
        // The whole text must be a positive number: "123x" stops the parse at the x and falls
        // through to the float.
        if (end && *end == '\0' && seconds > 0)
            return seconds;
    }
    return static_cast<long long>(activePlayer->getFloat("ExitTimeInSeconds", 0.0f));
}

// Returns false only when the name is taken; a missing template still yields a player, just an
// empty one. The new player is not made active, which is left to the caller.
bool GameInfo::AddNewPlayer(const std::string& name)
{
    if (players.count(name))
        return false;
    auto player = std::make_shared<PlayerInfo>(getGlobalString("DefaultBackground", ""));
    Xml::TiXmlDocument document;
    const Xml::TiXmlElement* root = Xml::TiOpenDocument(document, kTemplateFile) ? document.RootElement() : nullptr;
    const Xml::TiXmlElement* element = nullptr;
    if (root) {
        if (gameMode == MODE_MATCH3)
            element = root->FirstChildElement("PlayerMatch3");
        else if (gameMode == MODE_ISPY)
            element = root->FirstChildElement(("PlayerISpy" + iSpyPrefix).c_str());
        // The plain "Player" template serves when the one for the mode, or for the hidden-object
        // prefix, is absent.
        if (!element)
            element = root->FirstChildElement("Player");
    }
    if (element)
        player->Read(element, true);
    else
        Core::LogError(std::string(kTemplateFile) + " holds no new-player template; \"" + name + "\" starts empty");
    players[name] = player;
    // Set after the template is read, so that a name in the template cannot be shared by every new
    // player. The times are reset here for the same reason.
    player->setString("uniqueName", "UN-" + IntToString(NextUniqueId()));
    player->runPlayerTime = 0.0f;
    player->totalPlayerTime = 0.0f;
    return true;
}

// Only the list entry goes. If the player was active, activePlayer still holds the record and
// stays usable until another is activated; Save writes only the list, so the record is not saved.
void GameInfo::DeletePlayer(const std::string& name)
{
    players.erase(name);
}

void GameInfo::RenamePlayer(const std::string& oldName, const std::string& newName)
{
    auto found = players.find(oldName);
    if (found == players.end() || oldName == newName)
        return;
    // Refusing a taken name keeps the other player's record from being overwritten.
    if (players.count(newName)) {
        Core::LogError("Player \"" + oldName + "\" is not renamed: \"" + newName + "\" exists");
        return;
    }
    // Both names share one record for a moment; adding the new entry first means that the record
    // is never without an owner.
    players[newName] = found->second;
    players.erase(oldName);
    // The active profile stays active: making another one active here would
    // skip the tank's save and reload, and the tank on screen would later be
    // saved into the renamed player's record.
    if (activePlayerName != oldName)
        return;
    activePlayerName = newName;
    ActivatePlayerByName();
    AfterActivation(newName);
}

// Switches players in a fixed order: the outgoing tank is saved, the new record is activated, and
// the tank widget is told to load. An unknown name changes nothing, which also ensures that
// activePlayer is set further down.
void GameInfo::setActivePlayer(const std::string& name)
{
    if (!players.count(name)) {
        Core::LogError("No player \"" + name + "\" to make active");
        return;
    }
    // Must run while the old player is still active; after the switch the tank on screen would go
    // into the new player's record.
    SaveTankInfo();
    activePlayerName = name;
    ActivatePlayerByName();
    Message load("LoadTank");
    // "OnPlayerSet" follows only when the "LoadTank" message was accepted, so the widget is not
    // told of a player whose tank it did not load.
    if (SendToWidget("TankLayer", "TankWidget", load)) {
        Message set("OnPlayerSet");
        SendToWidget("TankLayer", "TankWidget", set);
    }
    AfterActivation(name);
    activePlayer->ResetOneSessionAchievements();
    // GetUniqueName reads the active player's variables, so this has to come after the switch.
    if (needStat)
        playerStatistics.LoadForPlayer(name, GetUniqueName());
}

// Shared by switching and renaming. The player's name is stored before the texts are refreshed, so
// that texts using it pick up the new one.
void GameInfo::AfterActivation(const std::string& name)
{
    if (Core::application)
        Core::application->useOwnCursor = getGlobalBool("OptionsCustomCursor", false);
    setScopedString("local:ActivePlayer", name);
    Core::resourceManager.RefreshTexts();
    if (activePlayer)
        activePlayer->activated = true;
}

// The index follows the list's own order, so adding, deleting or renaming a player can shift it;
// do not keep one across such a change. Out of range gives an empty string.
std::string GameInfo::getPlayerName(int i) const
{
    if (players.empty() || i < 0 || i >= int(players.size()))
        return "";
    auto entry = players.begin();
    std::advance(entry, i);
    return entry->first;
}

// Gives callers a reference in every case. The substitute record is not put into the player list,
// so Save does not write it and changes made to it last only for this run.
PlayerInfo& GameInfo::CurrentPlayerInfo()
{
    if (!activePlayer) {
        Core::LogError("No active player: an empty one is made");
        activePlayer = std::make_shared<PlayerInfo>(getGlobalString("DefaultBackground", ""));
    }
    return *activePlayer;
}

// Must follow every change of activePlayerName to keep the two in step. A name not in the list
// leaves activePlayer null, which many methods here test for.
void GameInfo::ActivatePlayerByName()
{
    auto found = players.find(activePlayerName);
    activePlayer = found == players.end() ? nullptr : found->second;
}

void GameInfo::AddPlayerTime(float dt)
{
    // Without an active player the elapsed time is dropped, not kept for the next one.
    if (activePlayer)
        activePlayer->setFloat("TotalTimeInGame", activePlayer->getFloat("TotalTimeInGame", 0.0f) + dt);
}
