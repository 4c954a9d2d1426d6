#include "Launcher.h"

#include "CommandLine.h"
#include "InstallFolder.h"
#include "PreviewPicture.h"

#include "platform/ErrorLog.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/WindowPicture.h"

#include <string>

namespace Saver {

namespace {

const char* const kGameProgram = "Quillar 3.dat";
const char* const kScreensaverOption = "-screensaver";

void Configure()
{
    Platform::ShowMessageBox("Quillar Screensaver", "This screensaver has no options that you can set",
                             Platform::MessageBoxKind::Information);
}

// Starts the game in its install folder and waits until it ends; false when
// nothing could be started: no argument vector, no install folder, or a game
// that cannot be started (the reason goes to stderr). The launcher's own
// folder is that of the running program: started through PATH, argv[0] is
// its bare name.
bool RunGame(int argc, char** argv)
{
    if (argc < 1)
        return false;
    Platform::Registry registry;
    const std::string ownPath = Platform::RunningProgramPath();
    const std::string folder = FindInstallFolder(registry, ownPath.empty() ? argv[0] : ownPath.c_str());
    if (folder.empty()) {
        Platform::LogError("Quillar Screensaver: no install folder for the game (\"InstallPath\" under \"" +
                           std::string(kGameKey) + "\" in " + registry.FileName() + ", or the launcher's own folder)");
        return false;
    }
    return Platform::StartProgram(folder + "/" + kGameProgram, {kScreensaverOption}, folder,
                                  Platform::ProgramWait::UntilItEnds)
        .started;
}

// A command line that asks for nothing the launcher knows is said, so that a
// preview host that passed its window in another form learns why nothing shows.
int Refuse(const std::string& text)
{
    Platform::LogError("Quillar Screensaver: nothing to do for \"" + text +
                       "\" (known: /c, /s, /p <window>, /a <window>; a window in decimal or as 0x and hex digits)");
    return kRefusedCommandLine;
}

// Lasts as long as the host window; a preview that cannot start (no display,
// or no window of that id) or whose drawing fails is said.
int Preview(unsigned long window)
{
    if (Platform::ShowPictureInWindow(window, PreviewPicture()))
        return 0;
    Platform::LogError("Quillar Screensaver: no preview in window " + std::to_string(window) +
                       " (no display, no such window, or its drawing failed)");
    return kNoPreview;
}

}  // namespace

int RunLauncher(int argc, char** argv)
{
    const std::string text = JoinArguments(argc, argv);
    const SaverRequest request = ReadCommandLine(text);
    switch (request.mode) {
    case SaverMode::Configure:
        Configure();
        return 0;
    case SaverMode::Run:
        return RunGame(argc, argv) ? 0 : kCannotStartTheGame;
    case SaverMode::Preview:
        return Preview(request.window);
    case SaverMode::Nothing:
        return Refuse(text);
    case SaverMode::ChangePassword:
        return 0;
    }
    return 0;
}

}  // namespace Saver
