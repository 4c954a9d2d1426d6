#pragma once

#include <functional>
#include <mutex>
#include <string>

namespace Core {

// The engine's HTML log. Every entry opens the file, appends one line and
// closes it again, so the log is complete on disk after each entry. Writes
// before Open, or to a file that cannot be opened, are silent no-ops.
class Log {
public:
    Log() = default;
    ~Log();  // Close
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // Stores the file name, empties the file when clear is set, then writes the head.
    void Open(const std::string& fileName, bool clear);

    void WriteText(const std::string& text);  // no time stamp
    void WriteColored(const std::string& text, const std::string& colour);
    void Write(const std::string& text);  // "Black"
    void WriteTitled(const std::string& title, const std::string& text);
    void Error(const std::string& text);  // titled "ERROR"
    void WriteTitledColored(const std::string& title, const std::string& colour, const std::string& text);
    void AppendRaw(const std::string& text);
    // Appends the trailer once; later writes are no-ops until the next Open.
    // For a process that ends without running its static destructors.
    void Close();

    const std::string& GetFileName() const { return fileName; }

private:
    void WriteEntry(bool stamped, const std::string& body);

    std::string fileName;
    std::mutex lock;
};

extern Log htmlLog;

void LogTitled(const std::string& title, const std::string& text);
void LogError(const std::string& text);
void LogWrite(const std::string& text);

// Logs the text under the caption, then shows it in a message box (or on
// stderr when there is no display). Blocks until the box is closed.
void ShowErrorBox(const std::string& caption, const std::string& text);
void ShowError(const std::string& text);  // caption "Error!"

// A data file the program cannot use. Without a hook (during start-up) it is
// shown as ShowErrorBox shows it. With one (the application installs it once
// its start-up has ended) it is logged as an error and handed to the hook,
// which tells the player in the program's own words: no box stops a running
// game. Safe from any thread.
void ReportDataFileFault(const std::string& caption, const std::string& text);
// Installs the hook of ReportDataFileFault; an empty one brings the box back.
void SetDataFileFaultHook(std::function<void(const std::string& text)> hook);

}  // namespace Core
