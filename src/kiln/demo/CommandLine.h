#pragma once
// The program's command line: the demo switches ("-play", "-record",
// "-recnum", "-playnum", "-demofile"), "-crash", "-screensaver" and
// "-changedir"; anything else is offered to the application, and a parameter
// nobody accepts stops the program with "Invalid command line parameter: ".

#include "kiln/demo/Demo.h"

#include <string>

namespace Kiln {

// What the command line needs of the application.
class CommandLineHost
{
public:
    virtual ~CommandLineHost() = default;
    // The per-user application-data folder, ending with a separator.
    virtual std::string GetAppDataFolder() const = 0;
    // True when the application takes the parameter.
    virtual bool HandleExtraCommandLineParam(const std::string& name, const std::string& value) = 0;
    virtual void ShowErrorPopupWide(const std::wstring& text) = 0;
    // Ends the process; a fake may return, and parsing then stops.
    virtual void ExitProcess(int code) = 0;
    // "-crash": an access fault at once, for the crash catcher to report.
    virtual void RaiseAccessFault() = 0;
};

class CommandLine
{
public:
    // Both must outlive the command line.
    CommandLine(CommandLineHost& host, Demo& demo) : m_host(host), m_demo(demo) {}

    // The whole process command line, program name first (quoted or not).
    void ParseCommandLine(const std::string& processCommandLine);
    // The parameters alone. False when a parameter was rejected.
    bool ParseCommandLineText(const std::string& text);
    // False when the parameter was rejected (the error was shown and exit asked).
    bool HandleCommandLineParam(const std::string& name, const std::string& value);

    bool IsParsed() const { return m_parsed; }
    bool IsScreenSaver() const { return m_screenSaver; }
    // Whether a demo switch ("-play", "-record", "-recnum", "-playnum") was
    // given: the run records or plays a demo someone asked for.
    bool NamesDemo() const { return m_namesDemo; }
    // The folder "-changedir" asked for; empty when none.
    const std::string& GetProgramFolder() const { return m_programFolder; }

    // Whether a file name leaves the application-data folder out: a drive
    // ("C:"), a share ("\\\\"), or a path from the root ("/" or "\\").
    static bool IsAbsolutePath(const std::string& name);

private:
    std::string InAppDataFolder(const std::string& name) const;

    CommandLineHost& m_host;
    Demo& m_demo;
    bool m_parsed = false;
    bool m_screenSaver = false;
    bool m_namesDemo = false;
    std::string m_programFolder;
};

} // namespace Kiln
