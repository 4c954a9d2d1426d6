#include "Launcher.h"

#include "CommandLine.h"
#include "InstallFolder.h"
#include "PreviewPicture.h"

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

// Starts the game in its install folder and waits until it ends. Nothing
// is started without an argument vector or an install folder; a game that
// cannot be started ends the launcher too (the reason goes to stderr).
void RunGame(int argc, char** argv)
{
    if (argc < 1)
        return;
    Platform::Registry registry;
    const std::string folder = FindInstallFolder(registry, argv[0]);
    if (folder.empty())
        return;
    Platform::StartProgram(folder + "/" + kGameProgram, {kScreensaverOption}, folder,
                           Platform::ProgramWait::UntilItEnds);
}

}  // namespace

int RunLauncher(int argc, char** argv)
{
    const SaverRequest request = ReadCommandLine(JoinArguments(argc, argv));
    switch (request.mode) {
    case SaverMode::Configure:
        Configure();
        break;
    case SaverMode::Run:
        RunGame(argc, argv);
        break;
    case SaverMode::Preview:
        Platform::ShowPictureInWindow(request.window, PreviewPicture());
        break;
    case SaverMode::ChangePassword:
    case SaverMode::Nothing:
        break;
    }
    return 0;
}

}  // namespace Saver
