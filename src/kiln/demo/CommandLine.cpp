/*
 * Turns the process command line into demo settings, calls on the host and a few flags. The whole
 * line first loses its program name, the rest is split into names and values, and each finished
 * pair is acted on at once, from left to right. A later switch can therefore override an earlier
 * one, and the first parameter that nobody takes ends the parsing.
 */
#include "kiln/demo/CommandLine.h"

#include "kiln/base/StringFunctions.h"

#include <cstdlib>

namespace Kiln {
namespace {

// The value as a decimal integer, 0 when it does not start with one.
int ValueAsInteger(const std::string& value)
{
    return std::atoi(value.c_str());
}

} // namespace

bool CommandLine::IsAbsolutePath(const std::string& name)
{
    if (!name.empty() && (name[0] == '/' || name[0] == '\\'))
        return true;
    return name.size() >= 2 && (name[1] == ':' || (name.size() >= 3 && name[2] == '\\'));
}

std::string CommandLine::InAppDataFolder(const std::string& name) const
{
    return IsAbsolutePath(name) ? name : m_host.GetAppDataFolder() + name;
}

void CommandLine::ParseCommandLine(const std::string& processCommandLine)
{
    // Set before any return, so a line without parameters or with an unclosed quote counts as
    // parsed too.
    m_parsed = true;
    size_t start = 0;
    // A quoted program name may hold blanks, so the search for the separating blank starts behind
    // its closing quote.
    if (!processCommandLine.empty() && processCommandLine[0] == '"') {
        const size_t close = processCommandLine.find('"', 1);
        if (close == std::string::npos)
            return;
        start = close + 1;
    }
    const size_t blank = processCommandLine.find(' ', start);
    if (blank != std::string::npos)
        ParseCommandLineText(processCommandLine.substr(blank + 1));
}

bool CommandLine::ParseCommandLineText(const std::string& text)
{
    // Names keep their dash: "-recnum=3 -play" gives "-recnum" with "3", then "-play" with an
    // empty value.
    std::string name;
    std::string value;
    bool inValue = false;
    bool inQuotes = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        bool wordEnds = false;
        if (c == '"') {
            // A closing quote ends the word, an opening one does not. Neither is stored, and a
            // blank between them is kept.
            wordEnds = inQuotes;
            inQuotes = !inQuotes;
        } else if (c == ' ' && !inQuotes) {
            wordEnds = true;
        } else if (c == '=') {
            inValue = true;
        } else if (inValue) {
            value += c;
        } else {
            name += c;
        }
        // The last character ends its word without a blank behind it. An empty name, as after a
        // second blank in a row, is passed over.
        if ((wordEnds || i + 1 == text.size()) && !name.empty()) {
            if (!HandleCommandLineParam(name, value))
                return false;
            name.clear();
            value.clear();
            inValue = false;
        }
    }
    return true;
}

bool CommandLine::HandleCommandLineParam(const std::string& name, const std::string& value)
{
    const std::string& base = m_demo.GetBaseName();
    if (name == "-play" || name == "-record" || name == "-recnum" || name == "-playnum")
        m_namesDemo = true;
    if (name == "-play") {
        m_demo.SetPlaying(true);
    } else if (name == "-recnum") {
        // A missing or non-numeric value reads as 0 and so becomes 5.
        int keep = ValueAsInteger(value);
        if (keep <= 0)
            keep = 5;
        // Numbered demos are written to the application-data folder, so they
        // are counted and pruned there too.
        const std::string numbered = InAppDataFolder(base);
        const int n = Demo::FindDemoFileNumber(numbered, keep, true);
        m_demo.SetFileName(numbered + std::to_string(n + 1) + ".dmo");
        m_demo.SetRecording(true);
    } else if (name == "-playnum") {
        // Counts back from the number found, 1 meaning that number itself: with n = 7,
        // "-playnum=3" gives back = 2 and names demo 5, while no value gives -1, raised to 0, and
        // names demo 7.
        int back = ValueAsInteger(value) - 1;
        if (back < 0)
            back = 0;
        const int n = Demo::FindDemoFileNumber(base, back, false);
        m_demo.SetFileName(base + std::to_string(n - back) + ".dmo");
        m_demo.SetPlaying(true);
    } else if (name == "-record") {
        m_demo.SetRecording(true);
    } else if (name == "-demofile") {
        m_demo.SetFileName(InAppDataFolder(value));
    } else if (name == "-crash") {
        m_host.RaiseAccessFault();
    } else if (name == "-screensaver") {
        m_screenSaver = true;
    } else if (name == "-changedir") {
        m_programFolder = value;
    } else if (!m_host.HandleExtraCommandLineParam(name, value)) {
        m_host.ShowErrorPopupWide(L"Invalid command line parameter: " + WidenString(name));
        m_host.ExitProcess(0);
        return false;
    }
    return true;
}

} // namespace Kiln
