#pragma once
// Kiln::CrashCatcher: the last handler of faults that nothing else handles.
// Installed as the process's unhandled-exception filter before the entry
// function runs (removed again at exit), it lets the application silence and
// hide itself, writes a crash dump, builds a plain-text report (exception,
// module, logical address, stack, registers, system version, application
// block), names the addresses it can from a ".map" file beside the program,
// writes the report to "crash.txt", puts it on the clipboard, keeps the demo
// recording and the dump for the upload, and shows the crash window, from
// which the user may send the report to `CrashReportHost`.
//
// Static state, one catcher per process. The application is reached through
// KilnAppBase::Get(); every use of it is skipped while there is none. The
// filter runs on the faulting thread (on the platform's alternate signal
// stack when that is the thread that installed it, so that a stack overflow
// is reported too); other threads keep running meanwhile. A program gets the
// catcher by linking this file, which any use of these settings does.

#include "windows.h"
#include "win/crash.h"

#include <functional>
#include <string>

namespace Kiln {

class KilnAppBase;

class CrashCatcher
{
public:
    static void Install();
    static void Uninstall();
    // Always answers 0: the system then ends the process quietly.
    static LONG CALLBACK UnhandledExceptionFilter(EXCEPTION_POINTERS* pointers);
    static void HandleException(EXCEPTION_POINTERS* pointers);

    // Whether the symbol service is there (the stack then names functions
    // and the ".map" lookup runs).
    static bool LoadImageHelp();
    // One line per frame: frame address, program counter and the symbol with
    // its displacement, or section:offset and the module's file name.
    static std::string WalkStack(const CONTEXT& context, int framesToSkip);
    // The same by following saved frame pointers: program counter, frame
    // pointer, section:offset and the module's file name.
    static std::string WalkFramePointers(const CONTEXT& context);
    static std::string GetWindowsVersionText();
    // Replaces every section:offset token of the report that the ".map" file
    // of the current folder names by that symbol (and source line).
    static void ResolveMapSymbols(std::string& report);
    // The map lookup of ResolveMapSymbols given the map file's lines.
    static void ResolveMapSymbolsFrom(const std::string& mapText, std::string& report);

    // The report's first lines: exception, module and logical address.
    static std::string ExceptionText(const EXCEPTION_RECORD& record, DWORD threadId, std::string& title);
    static std::string RegisterText(const CONTEXT& context);

    // Shows the crash window with the title and report and returns when it
    // is closed (the windows and the upload are in CrashWindows.cpp).
    static void ShowCrashWindow(const std::string& title, const std::string& text);

    // The upload request (headers and body) from the stored strings and the
    // application's name, version and extra fields.
    static std::string BuildReportRequest(KilnAppBase& app);

    static bool ShowWindowOnCrash;
    static bool AllowReportSubmit;
    static bool WriteMinidumpOnCrash;
    // The crash-report server ("host" or "host:port"); there is none built
    // in, and "Send Report" is offered only once one is set.
    static std::string CrashReportHost;
    // The longest an upload may take before it counts as failed.
    static int UploadTimeoutMs;

    static std::string ErrorTitle;
    static std::string ErrorText;
    static std::string UserText;
    static std::string DemoFilePath;
    static std::string DumpFilePath;

    // Headless (or in tests), each crash window, once shown, is handed to the
    // driver, which may press its buttons by messages as a user would; with
    // none, the windows log their texts and take their cancelling button
    // ("Close Now", "Abort"; Cancel after a failed upload).
    using WindowDriver = std::function<void(HWND window, const std::wstring& title)>;
    static void SetWindowDriver(WindowDriver driver);

private:
    static LPTOP_LEVEL_EXCEPTION_FILTER sPreviousFilter;
    static bool sImageHelp;
};

// The text after the last '/' or '\\' of the path; the whole path without either.
std::string GetFileName(const std::string& path);

} // namespace Kiln
