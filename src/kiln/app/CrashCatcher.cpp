/*
 * Turns a fault that reached the process's last filter into a report and passes it on. The filter
 * hides the application and calls HandleException, which writes the minidump, joins the exception,
 * stack, register and system texts, copies the result to the clipboard, resolves map symbols,
 * writes crash.txt and shows the window, in that order. A namespace-scope object installs the
 * filter during static initialisation and puts the earlier one back when it is destroyed. The
 * paths of the demo and the dump are left in static strings for the upload.
 */
#include "kiln/app/CrashCatcher.h"

#include "kiln/app/KilnAppBase.h"
#include "kiln/app/KilnAppDemoBridge.h"
#include "kiln/base/CommonHelpers.h"

#include "orvel/Minidump.h"

#include <cstdarg>
#include <cstring>
#include <cstdio>
#include <vector>

namespace Kiln {

bool CrashCatcher::ShowWindowOnCrash = true;
bool CrashCatcher::AllowReportSubmit = true;
bool CrashCatcher::WriteMinidumpOnCrash = true;
std::string CrashCatcher::CrashReportHost;
int CrashCatcher::UploadTimeoutMs = 60000;
std::string CrashCatcher::ErrorTitle;
std::string CrashCatcher::ErrorText;
std::string CrashCatcher::UserText;
std::string CrashCatcher::DemoFilePath;
std::string CrashCatcher::DumpFilePath;
LPTOP_LEVEL_EXCEPTION_FILTER CrashCatcher::sPreviousFilter = nullptr;
bool CrashCatcher::sImageHelp = false;

namespace {

struct ExceptionName
{
    DWORD code;
    const char* name;
};

// Searched from the top until the code 0xFFFFFFFF, so that entry must stay last and new ones go
// before it.
const ExceptionName ExceptionNameTable[] = {
    {0x40000005, "Segment Notification"},
    {0x80000003, "Breakpoint"},
    {0x80000004, "Single step"},
    {0x00000000, "Wait 0"},
    {0x00000080, "Abandoned Wait 0"},
    {0x000000C0, "User APC"},
    {0x00000102, "Timeout"},
    {0x00000103, "Pending"},
    {0x80000001, "Guard Page Violation"},
    {0x80000002, "Data Type Misalignment"},
    {0xC0000005, "Access Violation"},
    {0xC0000006, "In Page Error"},
    {0xC0000017, "No Memory"},
    {0xC000001D, "Illegal Instruction"},
    {0xC0000025, "Noncontinuable Exception"},
    {0xC0000026, "Invalid Disposition"},
    {0xC000008C, "Array Bounds Exceeded"},
    {0xC000008D, "Float Denormal Operand"},
    {0xC000008E, "Divide by Zero"},
    {0xC000008F, "Float Inexact Result"},
    {0xC0000090, "Float Invalid Operation"},
    {0xC0000091, "Float Overflow"},
    {0xC0000092, "Float Stack Check"},
    {0xC0000093, "Float Underflow"},
    {0xC0000094, "Integer Divide by Zero"},
    {0xC0000095, "Integer Overflow"},
    {0xC0000096, "Privileged Instruction"},
    {0xC00000FD, "Stack Overflow"},
    {0xC000013A, "Ctrl+C Exit"},
    {0xFFFFFFFF, nullptr},
};

// Upper bound for both stack walks, which keeps the report finite when the stack is damaged.
constexpr size_t kMaxStackFrames = 512;

// One formatted piece; the report's lines are short, the buffer as the
// catcher always had it.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    char buffer[2048];
    va_list args;
    va_start(args, format);
    // Text beyond 2047 characters is cut off, and the result is still terminated.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// Finds the module that holds an address, with the section and offset inside it. An address that
// belongs to none gives an empty name and 0:0, so callers print a line in either case and need no
// error path.
void ModuleOf(uint64_t address, std::string& fileName, DWORD& section, DWORD& offset)
{
    char name[2048] = {};
    section = offset = 0;
    if (!FindModuleSectionOffset(reinterpret_cast<const void*>(address), name, sizeof name, section,
                                 offset)) {
        name[0] = 0;
        section = offset = 0;
    }
    fileName = GetFileName(name);
}

void WriteCrashFile(const std::string& report)
{
    // Written as a text-mode stream of the original platform writes it: each
    // line feed becomes carriage return and line feed, so the report's own
    // "\r\n" pairs come out as "\r\r\n".
    std::FILE* file = std::fopen("crash.txt", "wb");
    // A failure is passed over, since the crash window can still show the report.
    if (!file)
        return;
    std::string text;
    text.reserve(report.size() + report.size() / 16 + 2);
    // One more line feed ends the file. A report of "A\r\n" is written as "A\r\r\n\r\n".
    for (char c : report + "\n") {
        if (c == '\n')
            text += '\r';
        text += c;
    }
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

// Stands after the static strings in this file, so they are constructed before the filter goes in
// and destroyed after it is taken out.
struct Installer
{
    Installer() { CrashCatcher::Install(); }
    ~Installer() { CrashCatcher::Uninstall(); }
} gInstaller;

} // namespace

// A path that ends in a separator gives an empty text; "a/b\c.txt" gives "c.txt".
std::string GetFileName(const std::string& path)
{
    const size_t at = path.find_last_of("/\\");
    return at == std::string::npos ? path : path.substr(at + 1);
}

// Call it once before Uninstall: a second call would save this filter as its own predecessor, and
// Uninstall would then put it back.
void CrashCatcher::Install()
{
    sPreviousFilter = SetUnhandledExceptionFilter(&CrashCatcher::UnhandledExceptionFilter);
}

void CrashCatcher::Uninstall()
{
    SetUnhandledExceptionFilter(sPreviousFilter);
}

LONG CALLBACK CrashCatcher::UnhandledExceptionFilter(EXCEPTION_POINTERS* pointers)
{
    if (KilnAppBase* app = KilnAppBase::Get())
        app->HideApp();
    HandleException(pointers);
    // Keeps the system's own fault box away when the search goes on after the return. The saved
    // previous filter is not called from here.
    SetErrorMode(SEM_NOGPFAULTERRORBOX);
    return EXCEPTION_CONTINUE_SEARCH;
}

bool CrashCatcher::LoadImageHelp()
{
    // The platform's unwinder and the dynamic symbol tables are always there.
    sImageHelp = true;
    return sImageHelp;
}

// Returns the report's opening lines and sets title to the logical address, for example "Exception
// at 0001:00001234". A code missing from the table is still reported by number.
std::string CrashCatcher::ExceptionText(const EXCEPTION_RECORD& record, DWORD threadId, std::string& title)
{
    const unsigned long long address = reinterpret_cast<uint64_t>(record.ExceptionAddress);
    const char* name = nullptr;
    for (const ExceptionName* entry = ExceptionNameTable; entry->code != 0xFFFFFFFF; ++entry)
        if (entry->code == record.ExceptionCode) {
            name = entry->name;
            break;
        }
    std::string text = name ? Format("Exception: %s (code 0x%x) at address %08llX in thread %X\r\n", name,
                                     unsigned(record.ExceptionCode), address, unsigned(threadId))
                            : Format("Unknown exception: (code 0x%x) at address %08llX in thread %X\r\n",
                                     unsigned(record.ExceptionCode), address, unsigned(threadId));
    std::string module;
    DWORD section = 0, offset = 0;
    ModuleOf(address, module, section, offset);
    text += "Module: " + module + "\r\n";
    // Four digits, a colon and eight digits are the exact shape ResolveMapSymbolsFrom looks for.
    // With other widths here or in the stack lines, the addresses would no longer be replaced by
    // names.
    text += Format("Logical Address: %04X:%08X\r\n", unsigned(section), unsigned(offset));
    text += "\r\n";
    title = Format("Exception at %04X:%08X", unsigned(section), unsigned(offset));
    return text;
}

// No label here puts four hexadecimal digits in front of its colon, so the map lookup leaves these
// lines as they are.
std::string CrashCatcher::RegisterText(const CONTEXT& c)
{
    using U = unsigned long long;
    std::string text =
        Format("RAX:%016llX RBX:%016llX RCX:%016llX RDX:%016llX\r\n", U(c.Rax), U(c.Rbx), U(c.Rcx), U(c.Rdx));
    text += Format("RSI:%016llX RDI:%016llX R8:%016llX R9:%016llX\r\n", U(c.Rsi), U(c.Rdi), U(c.R8), U(c.R9));
    text +=
        Format("R10:%016llX R11:%016llX R12:%016llX R13:%016llX\r\n", U(c.R10), U(c.R11), U(c.R12), U(c.R13));
    text += Format("R14:%016llX R15:%016llX\r\n", U(c.R14), U(c.R15));
    text += Format("RIP:%016llX RSP:%016llX  RBP:%016llX\r\n", U(c.Rip), U(c.Rsp), U(c.Rbp));
    text +=
        Format("CS:%04X SS:%04X DS:%04X ES:%04X FS:%04X GS:%04X\r\n", unsigned(c.SegCs), unsigned(c.SegSs),
               unsigned(c.SegDs), unsigned(c.SegEs), unsigned(c.SegFs), unsigned(c.SegGs));
    text += Format("Flags:%08X\r\n", unsigned(c.EFlags));
    text += "\r\n";
    return text;
}

std::string CrashCatcher::WalkStack(const CONTEXT& context, int framesToSkip)
{
    std::string text;
    for (const platform::StackFrame& frame : platform::stack_of(&context, kMaxStackFrames)) {
        // An empty frame is the regular end of the stack, so no failure line follows. If it is the
        // first frame, the text is empty and HandleException turns to WalkFramePointers.
        if (frame.frame == 0 || frame.pc == 0)
            return text;
        if (framesToSkip > 0) {
            --framesToSkip;
            continue;
        }
        std::string name;
        uint64_t displacement = 0;
        // A frame with a known symbol is printed by name. Just the other form carries a
        // section:offset token, so the map file serves the frames the symbol tables could not
        // name.
        if (platform::symbol_of(frame.pc, name, displacement)) {
            text += Format("%016llX %016llX %s+%llX\r\n", (unsigned long long)frame.frame,
                           (unsigned long long)frame.pc, name.c_str(), (unsigned long long)displacement);
        } else {
            std::string module;
            DWORD section = 0, offset = 0;
            ModuleOf(frame.pc, module, section, offset);
            text += Format("%016llX %016llX %04X:%08X %s\r\n", (unsigned long long)frame.frame,
                           (unsigned long long)frame.pc, unsigned(section), unsigned(offset), module.c_str());
        }
    }
    // A walk that runs out of frames (rather than meeting an empty one) ends
    // with the walker's failure line, as every report's stack normally does.
    text += Format("StackWalk failed (error %d)\r\n", int(GetLastError()));
    return text;
}

// Relies on code that keeps RBP as a frame pointer: the caller's RBP is stored at the frame
// address and the return address 8 bytes above it. Each round prints the present pair before
// reading the next, so the faulting instruction is listed even when RBP is useless.
std::string CrashCatcher::WalkFramePointers(const CONTEXT& context)
{
    std::string text;
    uint64_t pc = context.Rip;
    uint64_t frame = context.Rbp;
    for (size_t count = 0; count < kMaxStackFrames; ++count) {
        std::string module;
        DWORD section = 0, offset = 0;
        ModuleOf(pc, module, section, offset);
        text += Format("%016llX  %016llX  %04X:%08X %s\r\n", (unsigned long long)pc,
                       (unsigned long long)frame, unsigned(section), unsigned(offset), module.c_str());
        // Tests the 16 bytes that hold both saved values before reading them; a fault here would
        // be a second crash inside the handler.
        if (IsBadReadPtr(reinterpret_cast<const void*>(frame), 16))
            break;
        uint64_t next = 0;
        // Copied bytewise because the first frame comes straight from RBP and may not be aligned.
        std::memcpy(&pc, reinterpret_cast<const void*>(frame + 8), sizeof pc);
        std::memcpy(&next, reinterpret_cast<const void*>(frame), sizeof next);
        // Callers lie at higher addresses, so the chain must rise in steps of 8. A frame at 0x1000
        // that links to 0x1000 or 0x0FF0 ends the walk, which rules out loops. The return address
        // read beside a bad link is not printed.
        if (next % 8 != 0 || next <= frame)
            break;
        frame = next;
    }
    return text;
}

std::string CrashCatcher::GetWindowsVersionText()
{
    OSVERSIONINFOA info{};
    // The call requires the structure's size to be filled in beforehand.
    info.dwOSVersionInfoSize = sizeof info;
    GetVersionExA(&info);
    return Format("Windows Ver: %s%d.%d %s Build %d\r\n",
                  info.dwPlatformId == VER_PLATFORM_WIN32_NT ? "NT " : "9x ", int(info.dwMajorVersion),
                  int(info.dwMinorVersion), info.szCSDVersion, int(info.dwBuildNumber));
}

void CrashCatcher::HandleException(EXCEPTION_POINTERS* pointers)
{
    // The dump comes first, before the report work below changes the heap and the application's
    // state.
    if (WriteMinidumpOnCrash)
        orvel::write_minidump(pointers);
    const bool imageHelp = LoadImageHelp();
    const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
    const CONTEXT& context = *pointers->ContextRecord;

    std::string title;
    std::string report = ExceptionText(record, GetCurrentThreadId(), title);
    // Skips no frames, because the context is that of the fault and holds none of the handler's
    // own calls.
    std::string stack = imageHelp ? WalkStack(context, 0) : std::string();
    // Also covers the case without image help, where the text was left empty.
    if (stack.empty())
        stack = WalkFramePointers(context);
    report += stack + "\r\n";
    report += RegisterText(context);
    report += GetWindowsVersionText();

    KilnAppBase* app = KilnAppBase::Get();
    if (app) {
        const std::string info = app->GetCrashInfo();
        if (!info.empty())
            report += "\r\n" + info;
        // Copied before the map lookup, so the clipboard holds the plain section:offset addresses.
        // CopyToClipboard refuses while a demo plays.
        app->CopyToClipboard(report);
    }
    if (imageHelp)
        ResolveMapSymbols(report);
    WriteCrashFile(report);

    if (app) {
        // Tested before the flags are cleared below; clearing them earlier would lose the
        // recording.
        if (app->mRecordingDemo && app->mDemoLink) {
            // The recording ends with the filler command where the crash came.
            if (auto* bridge = dynamic_cast<KilnAppDemoBridge*>(app->mDemoLink))
                bridge->GetDemo().RecordSnapshot();
            app->mDemoLink->WriteDemoFile(*app);
            DemoFilePath = app->mDemoFileName;
        }
        // The name is kept just when the file is really there, so the path is not set for a dump
        // that could not be written.
        const std::string dump = orvel::minidump_name();
        if (!dump.empty() && GetFileAttributesA(dump.c_str()) != INVALID_FILE_ATTRIBUTES)
            DumpFilePath = dump;
        app->mRecordingDemo = false;
        app->mPlayingDemo = false;
    }
    // Comes last because it returns when the user closes the window. By then crash.txt has been
    // written and the demo and dump paths are set for the upload.
    if (ShowWindowOnCrash)
        ShowCrashWindow(title, report);
    sImageHelp = false;
}

} // namespace Kiln
