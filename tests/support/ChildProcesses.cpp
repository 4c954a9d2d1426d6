#include "support/ChildProcesses.h"

#include "support/TempDir.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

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

bool IsRunning(pid_t pid)
{
    // "pid (name) state ...": the name may hold spaces and parentheses.
    const std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t end = stat.rfind(')');
    return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] != 'Z';
}

}  // namespace TestSupport
