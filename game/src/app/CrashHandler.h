#pragma once

#include <string>

// The program's last line of defence: a fatal signal on any thread (a bad
// memory access, a bus error, an arithmetic fault, an illegal instruction or
// an abort, such as the one an uncaught error object ends in) is reported
// once: "FATAL ERROR" with the fault's kind and four lines about it go to
// the log (and to stderr); then, unless the minidump type is "MiniDumpNone",
// a crash report is written into the data folder's "CRASHDUMP":
//   "v1.0-<yyyymmdd>-<hhmmss>-<process id>-<thread id>.dmp"
// with the signal, the backtrace and the log's last lines. The process then
// ends by the signal's default action. A second fault during a report ends
// the process at once.
//
// The handler runs on a stack of its own (a stack overflow still gets its
// report): the main thread's is made by InstallCrashHandler, and every thread
// the engine starts makes its own first (the engine's thread-start hook).
// Threads started elsewhere run the handler on their own stack. It writes
// only with async-signal-safe calls: every name it needs is prepared here, in
// buffers sized for their text.

// Installs the handler. Until SetCrashReportPlace, a fault is reported on
// stderr alone.
void InstallCrashHandler();

// Where reports go from now on: the data folder (ending in '/'), the log file
// (empty for none) and the minidump type (validated by start-up).
void SetCrashReportPlace(const std::string& dataFolder, const std::string& logFile, const std::string& minidumpType);

// The kind text the report gives a signal: "Access violation!",
// "In page error!", "Divide by zero!", "Stack overflow!" or
// "Unhandled exception!".
const char* CrashKindText(int signal, int code, const void* address);
