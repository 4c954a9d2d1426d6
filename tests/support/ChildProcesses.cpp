#include "support/ChildProcesses.h"

#include "support/TempDir.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace TestSupport {

void WriteExecutable(const std::string& fileName, const std::string& contents)
{
    WriteWholeFile(fileName, contents);
    ::chmod(fileName.c_str(), 0755);
}

// Every thread of the process keeps the list of the children it started.
std::vector<pid_t> ChildrenOf(pid_t pid)
{
    std::vector<pid_t> children;
    std::error_code error;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream list(task.path() / "children");
        pid_t child = 0;
        while (list >> child)
            children.push_back(child);
    }
    return children;
}

}  // namespace TestSupport
