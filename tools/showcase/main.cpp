// The showcase: a developer program, built with the tests and never part of
// the game, that shows controls and effects no game screen owns yet.
//   showcase [--data FOLDER] [--pages FILE] [--page NAME] [--script FILE]
// --data is the program's install folder (the game's data/), --pages the
// pages file in it, --page the page shown first, --script a list of steps
// that drives it without a person (ShowcaseScript.h).
#include "ShowcaseApplication.h"

#include "core/Log.h"
#include "platform/UserFolders.h"

#include <cstring>
#include <iostream>
#include <memory>
#include <unistd.h>

namespace {

bool ReadOptions(int argc, char** argv, ShowcaseApplication::Options& options, std::string& dataFolder)
{
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--data") == 0 && hasValue)
            dataFolder = argv[++i];
        else if (std::strcmp(argv[i], "--pages") == 0 && hasValue)
            options.pagesFile = argv[++i];
        else if (std::strcmp(argv[i], "--page") == 0 && hasValue)
            options.startPage = argv[++i];
        else if (std::strcmp(argv[i], "--script") == 0 && hasValue)
            options.scriptFile = argv[++i];
        else
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    ShowcaseApplication::Options options;
    std::string dataFolder;
    if (!ReadOptions(argc, argv, options, dataFolder)) {
        std::cerr << "usage: showcase [--data FOLDER] [--pages FILE] [--page NAME] [--script FILE]\n";
        return 2;
    }
    if (!dataFolder.empty() && chdir(dataFolder.c_str()) != 0) {
        std::cerr << "showcase: no folder " << dataFolder << "\n";
        return 2;
    }
    std::string logFolder = Platform::GetUserDataFolder();
    Platform::CreatePrivateFolder(logFolder);
    Core::htmlLog.Open(logFolder + "showcase-log.htm", true);

    auto application = std::make_unique<ShowcaseApplication>(options);
    if (!application->IsReady()) {
        std::cerr << "showcase: cannot read the script " << options.scriptFile << "\n";
        return 2;
    }
    application->Start(false);
    application->MainLoop();
    application->Shutdown();
    return 0;
}
