#include "app/GameMain.h"

#include "app/CrashHandler.h"
#include "app/GameApplication.h"
#include "app/GameSettings.h"
#include "app/Screensaver.h"
#include "app/SingleInstance.h"
#include "app/SplashesWidget.h"
#include "common/UserDataFolder.h"
#include "core/Log.h"
#include "core/files/Files.h"
#include "core/text/Locale.h"
#include "platform/AtomicFile.h"
#include "platform/UserFolders.h"
#include "render/RenderDeviceInterface.h"
#include "state/GameInfo.h"
#include "state/PlayerStatistics.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

namespace {

// SW_SHOWNORMAL: the show command the program's window is created with.
constexpr int kShowNormal = 1;

// The application's identity: one copy of the game runs per user, whatever
// its mode. Made at the first start-up of the process and held until it ends.
Core::SingleInstance& ApplicationIdentity()
{
    static Core::SingleInstance identity("Quillar3-46E135D2-D384-4435-97E9-863F8C54FE8D", "Quillar3WindowClass",
                                         "Quillar 3");
    return identity;
}

// "Settings.xml" in the current folder, as a full path for the message
// that says it is missing.
std::string SettingsFilePath()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return ((error ? std::filesystem::path("bin") : folder) / "Settings.xml").string();
}

// Start-up values that the steps pass on to one another.
struct Startup {
    CommandLine commandLine;
    GameSettings settings;
    int gameMode = GameInfo::MODE_MATCH3;
    bool screensaver = false;
};

void ChooseGameMode(Startup& start)
{
    const std::string mode = start.commandLine.mode.empty() ? start.settings.gameMode : start.commandLine.mode;
    start.gameMode = mode == "ISpy" ? GameInfo::MODE_ISPY : GameInfo::MODE_MATCH3;
    gameInfo.SetGameMode(start.gameMode);
    splashCount = start.settings.match3Only || start.screensaver ? 0 : start.settings.numOfSplashes;
}

// The settings' values that the game state keeps before it loads.
void HandSettingsToGameState(const GameSettings& settings)
{
    gameInfo.SetISpyPrefix(settings.iSpyPrefix);
    gameInfo.SetCollectorsEdition(settings.isCollectorsEdition);
    gameInfo.SetExtrasButton(settings.extrasButton);
    gameInfo.SetNeedStat(settings.needStat);
}

// The data folder with its log and its "GameInfo.xml". The log opens first,
// so that a replaced or damaged game state is reported in it.
void PrepareDataFolder(const Startup& start)
{
    UserDataFolder = GetUserDataFolderFor(start.gameMode, start.settings.iSpyPrefix);
    Platform::CreatePrivateFolder(UserDataFolder);
    Core::htmlLog.Open(UserDataFolder + "log.htm", start.settings.clearLog);
    // Tells how the program was started (by the screensaver launcher, say).
    if (!start.commandLine.rawText.empty())
        Core::htmlLog.Write("Command line: " + start.commandLine.rawText);
    // Saves cut short by a kill leave their temporary files; no other run
    // writes while this one holds the single-instance guard.
    if (int removed = Platform::RemoveStaleTemporaries(UserDataFolder + "GameInfo.xml"))
        Core::htmlLog.Write("Removed " + std::to_string(removed) + " temporary file(s) of unfinished saves of \"" +
                            UserDataFolder + "GameInfo.xml\"");
    InstallUserGameInfo("GameInfo.xml", UserDataFolder, start.gameMode);
}

void LoadGameState(const Startup& start, bool& saveGfxFileInfo)
{
    const GameSettings& settings = start.settings;
    gameInfo.Load();
    bool loadAtlas = settings.loadAtlas;
    if (gameInfo.GetMode() == "particles") {
        loadAtlas = false;
        saveGfxFileInfo = true;
    }
    gameInfo.setGlobalBool("devMode", settings.devmode);
    gameInfo.setGlobalBool("load_atlas", loadAtlas);
    gameInfo.setGlobalBool("speedUpLoading", gameInfo.SpeedUpLoading());
    gameInfo.setGlobalString("SitePath", settings.sitePath);
    gameInfo.setGlobalBool("match3_only", settings.match3Only);
    gameInfo.setGlobalBool("match3_editor", settings.match3Editor);
    gameInfo.setGlobalBool("show_end_mult", settings.showEndMult);
    gameInfo.setGlobalBool("need_mtg", settings.needMtg);
    if (settings.needStat) {
        StatisticsFolder = UserDataFolder + "Stat/";
        playerStatistics.LoadForPlayer(gameInfo.getName(), gameInfo.GetUniqueName());
    }
}

void SetLocale(const GameSettings& settings)
{
    Core::locale.SetCodePage(settings.codepage);
    Core::locale.SetLanguage(settings.locale);
    Core::locale.ChooseLanguageFolder(settings.locale + "/");
    Core::locale.SetWrapAnyCharacter(settings.ignoreSpaces);
    gameInfo.SetTextSpeed(settings.textSpeed);
}

std::unique_ptr<GameApplication> MakeApplication(const Startup& start, bool saveGfxFileInfo,
                                                 const ApplicationMaker& makeApplication)
{
    const bool fullScreen = gameInfo.getGlobalBool("OptionsFullScreen", false) || start.screensaver;
    const bool iSpy = start.gameMode == GameInfo::MODE_ISPY;
    const std::string registryKey = iSpy ? "Software\\Tolmane\\Velmorrand" : "Software\\Tolmane\\Quillar 3";
    const std::string name = iSpy ? "Velmorrand" : "Quillar 3";
    std::unique_ptr<GameApplication> application =
        makeApplication ? makeApplication(kShowNormal, fullScreen, registryKey)
                        : std::make_unique<GameApplication>(kShowNormal, fullScreen, registryKey);
    application->applicationName = name;
    if (!start.settings.revision.empty())
        Core::htmlLog.WriteColored(name + " " + start.settings.revision, "blue");
    application->windowClassName = "Quillar3WindowClass";
    application->width = 1024;
    application->height = 768;
    application->saveCachesAtExit = saveGfxFileInfo;
    return application;
}

// The main loop; an error that escapes it (bad data met during play) is
// logged with its text, and the run then ends as a normal one does, saving
// the game state, with exit code 1.
int RunMainLoop(GameApplication& application)
{
    try {
        application.MainLoop();
        return 0;
    } catch (const std::exception& error) {
        Core::LogError(std::string("The game stops on an error: ") + error.what());
    } catch (...) {
        Core::LogError("The game stops on an unknown error");
    }
    return 1;
}

}  // namespace

CommandLine CommandLine::Read(const std::vector<std::string>& arguments)
{
    CommandLine line;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "-speedUpLoading")
            line.speedUpLoading = true;
        else if (argument == "-usualLoading")
            line.usualLoading = true;
        else if (argument == "-ISpyMode")
            line.mode = "ISpy";
        else if (argument == "-Match3Mode")
            line.mode = "Match3";
        else if (argument == "-screensaver")
            line.screensaver = true;
        line.rawText += (i > 1 ? " " : "") + argument;
    }
    return line;
}

int RunGame(const std::vector<std::string>& arguments, const ApplicationMaker& makeApplication)
{
    if (ApplicationIdentity().IsAnotherRunning()) {
        // The running copy was asked to come to the front; this one has no
        // log of its own to write to (opening it would empty the other's).
        std::fprintf(stderr, "Quillar 3 is already running for this user; this copy ends and leaves it to the "
                             "running one.\n");
        return 0;
    }
    Startup start;
    start.commandLine = CommandLine::Read(arguments);
    start.screensaver = start.commandLine.screensaver;
    gameInfo.SetScreensaver(start.screensaver);
    Core::SetCurrentFolder("bin");
    gameInfo.SetModeFromCommandLine(start.commandLine.rawText);

    SettingsFiles files = ReadSettingsFiles();
    if (!files.found) {
        // No log exists yet: the message box and stderr are the only report.
        Core::ShowError("\"" + SettingsFilePath() + "\" is missing or empty; the game cannot start without it.");
        return 1;
    }
    try {
        start.settings = GameSettings::Parse(files.text, files.fileName);
    } catch (const GameSettings::Error& error) {
        Core::ShowError(error.what());
        return 1;
    }
    ChooseGameMode(start);
    HandSettingsToGameState(start.settings);
    Core::SetCurrentFolder(start.settings.path);

    PrepareDataFolder(start);
    const std::string minidumpType = ValidateMinidumpType(start.settings.minidumpType);
    SetCrashReportPlace(UserDataFolder, Core::htmlLog.GetFileName(), minidumpType);
    const CommandLine& line = start.commandLine;
    gameInfo.SetSpeedUpLoading((line.speedUpLoading || start.settings.speedUpLoading) && !line.usualLoading &&
                               start.gameMode != GameInfo::MODE_ISPY);
    bool saveGfxFileInfo = start.settings.saveGfxFileInfo;
    LoadGameState(start, saveGfxFileInfo);
    SetLocale(start.settings);

    Core::SetScreensaverName("Quillar 3 Screensaver");
    // The graphics check runs on the window as the application starts (it
    // ends the program with its message when the device is too old).
    std::unique_ptr<GameApplication> application = MakeApplication(start, saveGfxFileInfo, makeApplication);
    // Frames are presented with the display's vertical sync where it has one;
    // elsewhere the loop holds them to its refresh rate (Application).
    Render::device->SetVSync(true);
    application->Start(false);
    application->showDebugInfo = true;
    application->maxFps = 1000;
    const int exitCode = application->StartFailed() ? 1 : RunMainLoop(*application);

    gameInfo.SaveTankInfo();
    gameInfo.ClearDescriptionInfo(true);
    application->Shutdown();
    application.reset();  // writes "GameInfo.xml" unless running as a screensaver
    return exitCode;
}

int GameMain(int argc, char** argv)
{
    InstallCrashHandler();
    return RunGame(std::vector<std::string>(argv, argv + argc));
}
