#pragma once

#include <stdexcept>
#include <string>

// The start-up settings: the attributes of the first element of "Settings.xml"
// in the folder "bin", or of "Settings_pers.xml" beside it when that file
// exists and is not empty (read instead, never merged). Bools are true only
// for "true" and "1", numbers are read as "%d" / "%f" scans read them (0 when
// malformed). An attribute the file must carry but does not is logged and
// read as the empty text (0, 0.0, false or empty).
struct GameSettings {
    int numOfSplashes = 0;
    std::string gameMode = "Match3Mode";
    std::string revision;
    std::string path;
    std::string locale;
    float textSpeed = 0.0f;
    int codepage = 0;
    bool ignoreSpaces = false;
    bool useCompressedData = false;
    bool devmode = false;
    std::string minidumpType;
    bool loadAtlas = false;
    std::string iSpyPrefix;
    bool saveGfxFileInfo = false;
    bool isCollectorsEdition = false;
    bool extrasButton = false;  // also true with isCollectorsEdition
    std::string sitePath;
    bool clearLog = true;
    bool match3Only = false;
    bool needStat = false;
    bool speedUpLoading = false;
    bool match3Editor = false;  // also true with match3_only
    bool showEndMult = false;
    bool needMtg = true;

    // A settings text that is not well-formed XML, or has no element.
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Reads the settings from the text of a settings file (named in the
    // messages). Throws Error.
    static GameSettings Parse(const std::string& text, const std::string& fileName);
};

// Where the settings come from, relative to the current folder.
struct SettingsFiles {
    bool found = false;     // "Settings.xml" exists and is not empty
    std::string fileName;   // the file read: "Settings_pers.xml" or "Settings.xml"
    std::string text;       // its whole text
};

// Reads "Settings_pers.xml" and "Settings.xml" from the current folder and
// chooses the text to parse. Not found when "Settings.xml" is missing or
// empty, even when "Settings_pers.xml" exists.
SettingsFiles ReadSettingsFiles();

// The three crash-dump kinds; any other text (logged as "INI-FILE ERROR" /
// "insufficient minidumpType") becomes "MiniDumpNone".
std::string ValidateMinidumpType(const std::string& type);
