/*
 * Picks a free dump file name ahead of time and, at a crash, logs the stack and writes the dump
 * under that name. The name and suffix sit in one mutex-guarded state, which set_minidump_name
 * fills and write_minidump copies from. Without a chosen name, write_minidump builds one from the
 * executable's base name and the suffix.
 */
#include "orvel/Minidump.h"

#include "orvel/CallStack.h"
#include "orvel/File.h"
#include "orvel/LogStream.h"
#include "orvel/Paths.h"

#include "windows.h"

#include <cstdio>
#include <mutex>

namespace orvel {

namespace {

// An empty name means that none was chosen; suffix then goes into the fallback name.
struct DumpName
{
    std::mutex lock;
    std::string name;
    std::string suffix;
};

DumpName& dump_name()
{
    // Never destroyed: a crash during the exit of the process still reads it.
    static DumpName* state = new DumpName;
    return *state;
}

std::string base_or_default()
{
    PathBuffer base;
    return module_base_name(base) ? base.str() : std::string("minidump");
}

} // namespace

std::string module_folder()
{
    PathBuffer path;
    if (module_path(path) == 0)
        return std::string();
    CharRange folder, name, extension;
    split_path(CharRange{path.text, path.text + path.length}, folder, name, extension);
    return folder.str();
}

size_t module_base_name(PathBuffer& name)
{
    PathBuffer path;
    if (module_path(path) == 0) {
        name.clear();
        return 0;
    }
    CharRange folder, base, extension;
    split_path(CharRange{path.text, path.text + path.length}, folder, base, extension);
    name.assign(base.begin, size_t(base.end - base.begin));
    return name.length;
}

void set_minidump_name(const std::string& suffix)
{
    DumpName& state = dump_name();
    std::lock_guard<std::mutex> guard(state.lock);
    state.suffix = suffix;
    // Cleared first, so that a call that finds all thousand names taken does not leave an earlier
    // call's name in place.
    state.name.clear();
    const std::string folder = module_folder();
    const std::string base = base_or_default();
    for (int n = 0; n < 1000; ++n) {
        char number[24];
        std::snprintf(number, sizeof number, "-dump-%04d", n);
        const std::string candidate = folder + "/" + base + suffix + number + ".dmp";
        if (GetFileAttributesA(candidate.c_str()) == INVALID_FILE_ATTRIBUTES) {
            // With suffix "-1.2(34)" and 0000 taken, n = 1 leaves "-1.2(34)-dump-0001" here, the
            // same text as in the chosen file name.
            state.suffix += number;
            state.name = candidate;
            return;
        }
    }
}

std::string minidump_name()
{
    DumpName& state = dump_name();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.name;
}

bool write_minidump(EXCEPTION_POINTERS* pointers)
{
    std::string path;
    {
        // The lock covers only the copying of the path; the logging and the dump run after its
        // release.
        DumpName& state = dump_name();
        std::lock_guard<std::mutex> guard(state.lock);
        path = state.name.empty() ? base_or_default() + state.suffix + ".dmp" : state.name;
    }
    return write_minidump_to(path.c_str(), pointers);
}

bool write_minidump_to(const char* path, EXCEPTION_POINTERS* pointers)
{
    {
        // Logged before the dump file is opened, so a failed open does not cost the stack trace.
        CallStack stack;
        stack.set_context(pointers ? pointers->ContextRecord : nullptr);
        stack.log(default_log_stream());
    }
    File file;
    if (!File::open_placed(file, path, File::out))
        return false;
    // FALSE marks the pointers as addresses in the calling process. When pointers is null, this
    // record is not passed and the dump carries no exception information.
    MINIDUMP_EXCEPTION_INFORMATION information{GetCurrentThreadId(), pointers, FALSE};
    const bool ok = MiniDumpWriteDump(nullptr, GetCurrentProcessId(), file.handle(), MiniDumpNormal,
                                      pointers ? &information : nullptr, nullptr, nullptr) != FALSE;
    file.flush();
    file.close_file();
    return ok;
}

} // namespace orvel
