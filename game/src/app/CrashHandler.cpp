/*
 * Turns a fatal signal into log entries, lines on stderr and, if enabled, a dump file, then lets
 * the process die of that same signal. InstallCrashHandler and SetCrashReportPlace do beforehand
 * whatever allocates or reads the time zone, and leave the results in one shared structure. The
 * handler only reads that structure, formats text in stack buffers and writes with plain system
 * calls, because the heap or a lock may be in a broken state when it runs. Before a place is set,
 * reports go to stderr alone.
 */
#include "app/CrashHandler.h"

#include "platform/ThreadStart.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

// SIGABRT brings in abort and whatever ends in it, such as an uncaught exception.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t kLogTailBytes = 4096;
constexpr int kBacktraceDepth = 64;
// Room after the folder for "v1.0-yyyymmdd-hhmmss-<pid>-<tid>.dmp".
constexpr std::size_t kDumpNameRoom = 96;

// What the handler reads; filled before the handler can run and replaced only
// between reports, never during one (a report ends the process).
struct ReportPlace {
    std::vector<char> logFile;    // zero-terminated, empty for none
    std::vector<char> dumpFolder; // "<data folder>CRASHDUMP", zero-terminated
    // Sized at set-up, so the handler can join the path without allocating.
    std::vector<char> dumpPath;   // room for the folder, '/' and the name
    bool dumpsOn = false;
    long utcOffsetSeconds = 0;
    const char* stackLow = nullptr;  // the main thread's stack, for overflows
    const char* stackHigh = nullptr;
};

ReportPlace place;
// Set by the first report and not cleared again, as the process ends with it.
std::atomic<bool> reporting{false};

// The stack the handler runs on, one per thread: a thread whose own stack ran
// over still gets its report. Given up when the thread ends.
class ThreadSignalStack {
public:
    // The extra 64 KB leave room for the handler's own buffers, among them the 4096 bytes of log
    // tail, and for the backtrace.
    ThreadSignalStack() : memory(std::size_t(SIGSTKSZ) + 64 * 1024)
    {
        stack_t stack{};
        stack.ss_sp = memory.data();
        stack.ss_size = memory.size();
        ::sigaltstack(&stack, nullptr);
    }
    ~ThreadSignalStack()
    {
        stack_t off{};
        // The stack is switched off before the vector frees its memory; otherwise a late signal
        // would run on freed memory.
        off.ss_flags = SS_DISABLE;
        ::sigaltstack(&off, nullptr);
    }
    ThreadSignalStack(const ThreadSignalStack&) = delete;
    ThreadSignalStack& operator=(const ThreadSignalStack&) = delete;

private:
    std::vector<char> memory;
};

void GiveThreadSignalStack()
{
    // Built on the first call in each thread and destroyed when that thread ends; further calls do
    // nothing.
    thread_local ThreadSignalStack stack;
}

// A line built in a caller's buffer without allocating; text past the end is cut.
class LineWriter {
public:
    LineWriter(char* buffer, std::size_t size) : buffer(buffer), size(size) {}

    LineWriter& Text(const char* text)
    {
        // One byte is kept for the closing zero, so a buffer of 512 holds 511 characters. The size
        // must be at least 1.
        while (*text && used + 1 < size)
            buffer[used++] = *text++;
        buffer[used] = '\0';
        return *this;
    }

    // Digits are collected from the lowest up and then copied in reverse: 7 with two digits is
    // stored as '7', '0' and comes out as "07", and 255 in base 16 with eight digits as
    // "000000FF".
    LineWriter& Unsigned(unsigned long long value, int minDigits = 1, int base = 10)
    {
        char digits[32];
        int count = 0;
        // The test comes after the first digit, so zero is written as "0" and not as nothing.
        do {
            digits[count++] = "0123456789ABCDEF"[value % unsigned(base)];
            value /= unsigned(base);
        } while (value != 0 && count < 32);
        while (count < minDigits && count < 32)
            digits[count++] = '0';
        while (count > 0 && used + 1 < size)
            buffer[used++] = digits[--count];
        buffer[used] = '\0';
        return *this;
    }

    const char* Data() const { return buffer; }
    std::size_t Length() const { return used; }

private:
    char* buffer;
    std::size_t size;
    std::size_t used = 0;
};

void WriteAll(int fd, const char* data, std::size_t length)
{
    // A write may take only part of the data, so the rest is tried again. On an error the
    // remainder is dropped, as there is nowhere left to report it.
    while (length > 0) {
        ssize_t written = ::write(fd, data, length);
        if (written <= 0)
            return;
        data += written;
        length -= std::size_t(written);
    }
}

void WriteAll(int fd, const LineWriter& line)
{
    WriteAll(fd, line.Data(), line.Length());
}

// Local calendar time from the seconds since 1970, without the time-zone
// functions (which are not async-signal-safe): the offset was read at set-up.
struct CivilTime {
    long year;
    unsigned month, day, hour, minute, second;
};

CivilTime LocalTime(std::time_t now)
{
    long long seconds = static_cast<long long>(now) + place.utcOffsetSeconds;
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    // Division rounds towards zero, so times before 1970 need a correction: -1 second gives day 0
    // and rest -1, which becomes day -1 and 86399, or 23:59:59 on the day before.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Days to a civil date (proleptic Gregorian calendar).
    days += 719468;
    // An era is 400 years, or 146097 days, counted from 1 March of year 0. Day 0 of 1970 is now
    // 719468, which gives era 4 and day 135080 within it.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned dayOfEra = unsigned(days - era * 146097);
    // Takes out the leap days before dividing by 365. For day 135080 that is (135080 - 92 + 3 - 0)
    // / 365 = 369, and the day of the year below is 306.
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // The year starts in March here, so a leap day falls at its end and does not shift the other
    // months. Day 306 gives index 10, which is January, and day 1.
    const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
    CivilTime time;
    time.day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    time.month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    // January and February belong to the following calendar year: 369 + 4 * 400 + 1 = 1970.
    time.year = long(yearOfEra) + long(era) * 400 + (time.month <= 2 ? 1 : 0);
    time.hour = unsigned(rest / 3600);
    time.minute = unsigned(rest / 60 % 60);
    time.second = unsigned(rest % 60);
    return time;
}

// Appends one entry in the log's form: stamped and titled, or plain.
void AppendToLog(const char* title, const char* text, const CivilTime& time)
{
    if (place.logFile.empty())
        return;
    // The log is not created here, so it must already exist. Appending puts the entry at the end
    // even while the program still has the file open.
    int fd = ::open(place.logFile.data(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return;
    // A longer entry is cut at its end, which can cost it the closing "<BR>" that WriteDumpFile
    // looks for.
    char buffer[512];
    LineWriter line(buffer, sizeof buffer);
    if (title) {
        line.Text("<B><Font Size = 1 Color = DarkGreen Face = Verdana><")
            .Unsigned(time.day, 2).Text(".").Unsigned(time.month, 2).Text(".").Unsigned(static_cast<unsigned long long>(time.year), 4)
            .Text(" - ").Unsigned(time.hour, 2).Text(":").Unsigned(time.minute, 2).Text(":").Unsigned(time.second, 2)
            .Text("> </Font></B><B><Font Size = 1 Color = Red Face = Verdana>").Text(title).Text(" : </B></Font>");
    }
    line.Text("<Font Size = 1 Color = Black Face = Verdana>").Text(text).Text("</Font><BR>");
    WriteAll(fd, line);
    ::close(fd);
}

void Report(const char* title, const char* text, const CivilTime& time)
{
    // The log may be missing or fail to open; the copy on stderr does not depend on it.
    AppendToLog(title, text, time);
    char buffer[512];
    LineWriter line(buffer, sizeof buffer);
    if (title)
        line.Text(title).Text(" : ");
    line.Text(text).Text("\n");
    WriteAll(STDERR_FILENO, line);
}

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

// The report file: the signal, the fault, the backtrace and the log's tail.
void WriteDumpFile(const siginfo_t& info, const void* faultAddress, const char* kind, const CivilTime& time)
{
    ::mkdir(place.dumpFolder.data(), 0700);  // one level; it may exist
    // The name begins with the slash that joins it to the folder. The process and thread numbers
    // keep apart reports made in the same second.
    char name[kDumpNameRoom];
    LineWriter file(name, sizeof name);
    file.Text("/v1.0-").Unsigned(static_cast<unsigned long long>(time.year), 4).Unsigned(time.month, 2).Unsigned(time.day, 2)
        .Text("-").Unsigned(time.hour, 2).Unsigned(time.minute, 2).Unsigned(time.second, 2)
        .Text("-").Unsigned(static_cast<unsigned long long>(::getpid()))
        .Text("-").Unsigned(static_cast<unsigned long long>(::syscall(SYS_gettid))).Text(".dmp");
    const std::size_t folderLength = std::strlen(place.dumpFolder.data());
    std::memcpy(place.dumpPath.data(), place.dumpFolder.data(), folderLength);
    // The extra byte carries the closing zero; dumpPath has kDumpNameRoom bytes beyond the folder,
    // the full size of this buffer.
    std::memcpy(place.dumpPath.data() + folderLength, name, file.Length() + 1);

    int fd = ::open(place.dumpPath.data(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    char buffer[256];
    LineWriter head(buffer, sizeof buffer);
    head.Text("Signal: ").Unsigned(unsigned(info.si_signo)).Text(" (").Text(SignalName(info.si_signo)).Text(")\n")
        .Text("Kind: ").Text(kind).Text("\nAddress: ")
        .Unsigned(reinterpret_cast<std::uintptr_t>(faultAddress), 8, 16).Text("\nCode: ")
        .Unsigned(static_cast<unsigned>(info.si_code)).Text("\n\nBacktrace:\n");
    WriteAll(fd, head);
    void* frames[kBacktraceDepth];
    // The symbols are then written straight to the file, because the variant that returns them as
    // strings allocates.
    int depth = ::backtrace(frames, kBacktraceDepth);
    ::backtrace_symbols_fd(frames, depth, fd);

    const char tailTitle[] = "\nLast lines of the log:\n";
    WriteAll(fd, tailTitle, sizeof tailTitle - 1);
    int log = place.logFile.empty() ? -1 : ::open(place.logFile.data(), O_RDONLY | O_CLOEXEC);
    if (log >= 0) {
        // Only the last 4096 bytes are read: a log of 10000 bytes is read from 5904 on, a shorter
        // one from its start.
        off_t end = ::lseek(log, 0, SEEK_END);
        ::lseek(log, end > off_t(kLogTailBytes) ? end - off_t(kLogTailBytes) : 0, SEEK_SET);
        char tail[kLogTailBytes];
        ssize_t got = ::read(log, tail, sizeof tail);
        if (got > 0) {
            // From the first whole entry on; entries end with "<BR>".
            std::size_t from = 0;
            // A log that was read whole starts with a whole entry, so nothing is skipped. In a cut
            // one without any "<BR>" the text is kept from the first byte read.
            if (end > off_t(kLogTailBytes)) {
                for (std::size_t i = 0; i + 4 <= std::size_t(got); ++i) {
                    if (std::memcmp(tail + i, "<BR>", 4) == 0) {
                        from = i + 4;
                        break;
                    }
                }
            }
            for (std::size_t i = from; i < std::size_t(got); ++i) {
                // One entry a line.
                WriteAll(fd, tail + i, 1);
                // Looks back over the four bytes just written: in "a<BR>b" the match comes at
                // index 4, and the line break goes in before "b". The check on i keeps the
                // comparison inside the buffer.
                if (i >= 3 && std::memcmp(tail + i - 3, "<BR>", 4) == 0)
                    WriteAll(fd, "\n", 1);
            }
        }
        ::close(log);
    }
    ::close(fd);
}

// Restores the default action and raises the signal again, so the parent process sees the true
// cause of death and the system can still make its core dump.
void EndBySignal(int signal)
{
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    ::sigaction(signal, &plain, nullptr);
    // The signal is blocked while its handler runs; let the raised one through.
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);  // a blocked or ignored default action
}

void HandleFatalSignal(int signal, siginfo_t* info, void*)
{
    // A second fatal signal during a report, from another thread or from the handler itself, ends
    // the process at once, so reporting cannot go round in circles.
    if (reporting.exchange(true))
        EndBySignal(signal);
    // Taken once, so the log entries and the name of the dump file carry the same time.
    const CivilTime time = LocalTime(std::time(nullptr));
    // A signal sent by a process (kill, raise) carries no faulting address.
    const void* faultAddress = info->si_code > 0 ? info->si_addr : nullptr;
    const char* kind = CrashKindText(signal, info->si_code, faultAddress);
    Report("FATAL ERROR", kind, time);
    Report(nullptr, "Exception information", time);
    char buffer[128];
    LineWriter address(buffer, sizeof buffer);
    address.Text("Exception adress : ").Unsigned(reinterpret_cast<std::uintptr_t>(faultAddress), 8, 16);
    Report(nullptr, address.Data(), time);
    // The buffer is used again: a new writer starts at its beginning, and the line before has
    // already been written out.
    LineWriter flags(buffer, sizeof buffer);
    flags.Text("Exception flags : ").Unsigned(static_cast<unsigned>(info->si_code));
    Report(nullptr, flags.Data(), time);
    LineWriter code(buffer, sizeof buffer);
    code.Text("Exception code : ").Unsigned(static_cast<unsigned>(signal));
    Report(nullptr, code.Data(), time);

    // With no data folder there is neither a dump nor a note that dumps are off.
    if (!place.dumpFolder.empty()) {
        if (place.dumpsOn)
            WriteDumpFile(*info, faultAddress, kind, time);
        else
            Report("ERROR", "Crash Dump was turned off (ini-file setting minidumpType)", time);
    }
    EndBySignal(signal);
}

std::vector<char> ZeroTerminated(const std::string& text)
{
    std::vector<char> bytes(text.begin(), text.end());
    bytes.push_back('\0');
    return bytes;
}

void FindMainStack()
{
    // Describes the calling thread, so InstallCrashHandler has to be called from the main thread.
    pthread_attr_t attributes;
    // On failure the low end stays null, and CrashKindText then calls such a fault an access
    // violation.
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return;
    void* low = nullptr;
    std::size_t size = 0;
    if (pthread_attr_getstack(&attributes, &low, &size) == 0) {
        place.stackLow = static_cast<const char*>(low);
        place.stackHigh = place.stackLow + size;
    }
    pthread_attr_destroy(&attributes);
}

}  // namespace

const char* CrashKindText(int signal, int code, const void* address)
{
    switch (signal) {
    case SIGSEGV: {
        // A fault just below the main stack is the stack running over.
        const char* at = static_cast<const char*>(address);
        // Counts as an overflow from 1 MB below the low end of the stack to 4096 bytes above it. A
        // fault 8 KB below is an overflow, one 2 MB below an access violation, and so is a null
        // address, which lies far from the stack.
        const std::size_t guard = 1u << 20;
        if (place.stackLow && at < place.stackLow + 4096 && at + guard >= place.stackLow)
            return "Stack overflow!";
        return "Access violation!";
    }
    case SIGBUS: return "In page error!";
    // Only the integer division has its own text; other arithmetic faults get the general one.
    case SIGFPE: return code == FPE_INTDIV ? "Divide by zero!" : "Unhandled exception!";
    default: return "Unhandled exception!";
    }
}

void InstallCrashHandler()
{
    // The first backtrace loads what it needs; in the handler it must not.
    void* frames[4];
    ::backtrace(frames, 4);
    FindMainStack();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // The time-zone functions may be used here, outside the handler, and LocalTime later needs
    // only the offset.
    localtime_r(&now, &local);
    place.utcOffsetSeconds = local.tm_gmtoff;

    // This thread gets its signal stack before the handler is set. The hook then serves threads
    // started later, not those already running.
    GiveThreadSignalStack();
    Platform::SetThreadStartHook(&GiveThreadSignalStack);

    struct sigaction action {};
    action.sa_sigaction = &HandleFatalSignal;
    // SA_SIGINFO supplies the fault address and code, and SA_ONSTACK moves the handler to the
    // thread's signal stack, without which an overflow could not be reported.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // Other fatal signals are not held back during a report; the reporting flag deals with them.
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals)
        ::sigaction(signal, &action, nullptr);
}

void SetCrashReportPlace(const std::string& dataFolder, const std::string& logFile, const std::string& minidumpType)
{
    place.logFile = logFile.empty() ? std::vector<char>() : ZeroTerminated(logFile);
    // The name is appended without a separator, so the folder must end with one: "data/" gives
    // "data/CRASHDUMP".
    place.dumpFolder = dataFolder.empty() ? std::vector<char>() : ZeroTerminated(dataFolder + "CRASHDUMP");
    // The folder's closing zero is counted as well: "data/CRASHDUMP" takes 15 bytes, and 96 more
    // make 111.
    place.dumpPath.assign(place.dumpFolder.size() + kDumpNameRoom, '\0');
    // Only this exact text turns dumps off; an empty or unknown setting leaves them on.
    place.dumpsOn = minidumpType != "MiniDumpNone";
}
