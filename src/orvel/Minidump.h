#pragma once
// Crash dumps. The program's entry chooses the dump's name once at start-up
// (set_minidump_name); the crash catcher writes the dump through
// write_minidump on the crashing thread. On Linux a dump is the platform's
// own small format (win/crash.h: MiniDumpWriteDump), not a Windows minidump.

#include <string>

#include "orvel/PathBuffer.h"

#include "win/crash.h"

namespace orvel {

// Chooses "<folder>/<base><suffix>-dump-<nnnn>.dmp" with the first number
// from 0000 to 0999 that no file has, in the executable's folder (base: the
// executable's name without extension, else "minidump"); suffix is the
// version text, "-<version>(<build>)". Nothing is chosen when all thousand
// exist. The suffix is kept for the fallback name either way.
void set_minidump_name(const std::string& suffix);

// The chosen name; empty when none was chosen.
std::string minidump_name();

// Logs the crashing thread's stack to the default log, then writes the dump
// under the chosen name or, without one, "<base><suffix>.dmp" placed as the
// log files are. True when the dump was written.
bool write_minidump(EXCEPTION_POINTERS* pointers);
bool write_minidump_to(const char* path, EXCEPTION_POINTERS* pointers);

// The program's folder (its path without the file name); empty when the
// path cannot be had.
std::string module_folder();
// The program's file name without folder and extension; its length, 0 when
// the path cannot be had.
size_t module_base_name(PathBuffer& name);

} // namespace orvel
