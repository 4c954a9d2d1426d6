#pragma once

#include "GameStateFixture.h"

#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <string>

// A game state over two folders of its own: the install folder (the current
// folder, which tests fill with the files they need) and the data folder.
class GameFilesTest : public GameStateTest {
protected:
    GameFilesTest() : folder(install.Path())
    {
        UserDataFolder = user.Path() + "/";
    }

    void Install(const std::string& name, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(install.File(name)).parent_path());
        TestSupport::WriteWholeFile(install.File(name), text);
    }
    std::string UserFile(const std::string& name) const { return user.File(name); }

    // The project's sample data folder.
    static std::string SampleData()
    {
        const char* source = std::getenv("QUILLAR_SOURCE_DIR");
        return std::string(source ? source : ".") + "/data";
    }

    TestSupport::TempDir install;
    TestSupport::TempDir user;
    TestSupport::ScopedCurrentFolder folder;
};
