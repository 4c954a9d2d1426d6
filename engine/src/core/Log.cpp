/*
 * Builds HTML fragments and appends them to the log file. The Write functions format their text
 * and meet in WriteEntry, which takes the lock, checks that a file name is set and adds the time
 * stamp; the free logging functions go through the shared htmlLog. Platform errors arrive by a
 * hook set during static initialisation, and data file faults end in a message box or in an
 * installed hook.
 */
#include "core/Log.h"

#include "platform/ErrorLog.h"
#include "platform/MessageBox.h"

#include <cstdio>
#include <ctime>
#include <utility>

namespace Core {

// Must stay above platformErrorsToLog: objects in one source file are built in order, so the hook
// finds a finished log.
Log htmlLog;

namespace {

const char* const kTrailer = "</Font> </P> </Body> </Html>";

std::string TimeStamp()
{
    char buffer[64];
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(buffer, sizeof buffer, "<%d.%m.%Y - %H:%M:%S> ", &local);
    return std::string("<B><Font Size = 1 Color = DarkGreen Face = Verdana>") + buffer + "</Font></B>";
}

std::string BlackText(const std::string& text)
{
    return "<Font Size = 1 Color = Black Face = Verdana>" + text + "</Font><BR>";
}

// The platform layer's errors (the registry stand-in's, for one) go to this
// log from the start of the program instead of to stderr.
struct PlatformErrorsToLog {
    PlatformErrorsToLog()
    {
        Platform::SetErrorLogHook([](const std::string& text) { LogError(text); });
    }
} platformErrorsToLog;

// Mode "a+" creates a missing file and puts each write at the end.
void AppendToFile(const std::string& fileName, const std::string& text)
{
    std::FILE* file = std::fopen(fileName.c_str(), "a+");
    if (!file)
        return;
    std::fputs(text.c_str(), file);
    std::fclose(file);
}

}  // namespace

Log::~Log()
{
    Close();
}

void Log::Close()
{
    std::lock_guard<std::mutex> guard(lock);
    if (fileName.empty())
        return;
    AppendToFile(fileName, kTrailer);
    // Clearing the name makes a second Close, such as the destructor's, do nothing, so the trailer
    // is not repeated.
    fileName.clear();
}

void Log::Open(const std::string& name, bool clear)
{
    // Set before the head is written, since AppendRaw skips an empty name. Without clear, the head
    // follows whatever the file already holds.
    fileName = name;
    if (clear) {
        if (std::FILE* file = std::fopen(fileName.c_str(), "w"))
            std::fclose(file);
    }
    AppendRaw("<Title>Log File</Title>");
    AppendRaw("<Html> <Body BgColor = Cornsilk>");
    AppendRaw("<B><Font Size = 3 Color = DarkBlue Face = Verdana>Log file</B><BR>");
}

void Log::WriteEntry(bool stamped, const std::string& body)
{
    std::lock_guard<std::mutex> guard(lock);
    if (fileName.empty())
        return;
    // The stamp is made under the lock, so entries reach the file in the order their stamps were
    // taken.
    AppendToFile(fileName, stamped ? TimeStamp() + body : body);
}

void Log::WriteText(const std::string& text)
{
    WriteEntry(false, BlackText(text));
}

void Log::WriteColored(const std::string& text, const std::string& colour)
{
    WriteEntry(true, "<Font Size = 1 Color = " + colour + " Face = Verdana>" + text + "</Font><BR>");
}

void Log::Write(const std::string& text)
{
    WriteColored(text, "Black");
}

void Log::WriteTitled(const std::string& title, const std::string& text)
{
    // BlackText also supplies the line break that ends the entry.
    WriteEntry(true, "<B><Font Size = 1 Color = Red Face = Verdana>" + title + " : </B></Font>" + BlackText(text));
}

void Log::Error(const std::string& text)
{
    WriteTitled("ERROR", text);
}

void Log::WriteTitledColored(const std::string& title, const std::string& colour, const std::string& text)
{
    WriteEntry(true, "<Font Size = 1 Color = " + colour + " Face = Verdana>" + title + " : </Font>" + BlackText(text));
}

void Log::AppendRaw(const std::string& text)
{
    if (!fileName.empty())
        AppendToFile(fileName, text);
}

void LogTitled(const std::string& title, const std::string& text)
{
    htmlLog.WriteTitled(title, text);
}

void LogError(const std::string& text)
{
    LogTitled("ERROR", text);
}

void LogWrite(const std::string& text)
{
    htmlLog.Write(text);
}

void ShowErrorBox(const std::string& caption, const std::string& text)
{
    // Logged first, so the text is already written while the box waits for the user.
    LogTitled(caption, text);
    Platform::ShowMessageBox(caption, text);
}

void ShowError(const std::string& text)
{
    ShowErrorBox("Error!", text);
}

namespace {

std::mutex dataFaultLock;
std::function<void(const std::string&)> dataFaultHook;

// Returns a copy so that the hook runs with the lock released; a hook may therefore call
// SetDataFileFaultHook without a deadlock.
std::function<void(const std::string&)> DataFileFaultHook()
{
    std::lock_guard<std::mutex> hold(dataFaultLock);
    return dataFaultHook;
}

}  // namespace

void ReportDataFileFault(const std::string& caption, const std::string& text)
{
    const std::function<void(const std::string&)> hook = DataFileFaultHook();
    if (!hook) {
        ShowErrorBox(caption, text);
        return;
    }
    LogError(caption + ": " + text);
    // The hook gets the text alone; the caption appears only in the log.
    hook(text);
}

// A report already under way may still run the hook it copied, even after this returns.
void SetDataFileFaultHook(std::function<void(const std::string& text)> hook)
{
    std::lock_guard<std::mutex> hold(dataFaultLock);
    dataFaultHook = std::move(hook);
}

}  // namespace Core
