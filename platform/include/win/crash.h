#pragma once
// Structured exceptions over POSIX signals, and what a crash report needs of
// the machine: the faulting thread's registers and stack, symbols of code
// addresses, a memory probe and a crash dump file.
//
// The unhandled-exception filter catches SIGSEGV, SIGBUS, SIGFPE, SIGILL and
// SIGABRT. The handler runs on an alternate signal stack (set up for the
// thread that installs the filter, so that a stack overflow of that thread
// is still reported); it turns the signal into an exception record and the
// interrupted registers into an x86-64 context, captures the stack from the
// faulting frame, and calls the filter on the faulting thread, on a stack of
// the handler's own (so that any thread's fault has room). A filter that
// answers EXCEPTION_CONTINUE_EXECUTION resumes the thread; any other answer
// ends the process by the signal's default action, without further output.
// A second thread that faults while a crash is being handled waits for that
// handling to end the process; a fault inside the filter itself ends the
// process at once.

#include <cstdint>
#include <string>
#include <vector>

#include "win/types.h"

#define EXCEPTION_MAXIMUM_PARAMETERS 15

// The codes a signal becomes.
#define EXCEPTION_ACCESS_VIOLATION 0xC0000005u
#define EXCEPTION_DATATYPE_MISALIGNMENT 0x80000002u
#define EXCEPTION_ILLEGAL_INSTRUCTION 0xC000001Du
#define EXCEPTION_PRIV_INSTRUCTION 0xC0000096u
#define EXCEPTION_INT_DIVIDE_BY_ZERO 0xC0000094u
#define EXCEPTION_INT_OVERFLOW 0xC0000095u
#define EXCEPTION_FLT_DIVIDE_BY_ZERO 0xC000008Eu
#define EXCEPTION_FLT_INEXACT_RESULT 0xC000008Fu
#define EXCEPTION_FLT_INVALID_OPERATION 0xC0000090u
#define EXCEPTION_FLT_OVERFLOW 0xC0000091u
#define EXCEPTION_FLT_UNDERFLOW 0xC0000093u
#define EXCEPTION_IN_PAGE_ERROR 0xC0000006u
// An access violation within 64 KiB of the stack pointer.
#define EXCEPTION_STACK_OVERFLOW 0xC00000FDu
// abort(): the code Windows gives a program that ends itself on a fatal error.
#define STATUS_FATAL_APP_EXIT 0x40000015u

#define EXCEPTION_CONTINUE_SEARCH 0
#define EXCEPTION_EXECUTE_HANDLER 1
#define EXCEPTION_CONTINUE_EXECUTION (-1)

typedef struct _EXCEPTION_RECORD
{
    DWORD ExceptionCode;
    DWORD ExceptionFlags;
    struct _EXCEPTION_RECORD* ExceptionRecord;
    LPVOID ExceptionAddress;
    DWORD NumberParameters;
    // Access violations: [0] 0 for a read, 1 for a write; [1] the address.
    ULONG_PTR ExceptionInformation[EXCEPTION_MAXIMUM_PARAMETERS];
} EXCEPTION_RECORD, *PEXCEPTION_RECORD;

// The x86-64 registers of the interrupted thread. DS and ES do not exist in
// a Linux signal context and read 0; SS reads 0 on kernels that do not save it.
typedef struct _CONTEXT
{
    DWORD64 Rax, Rbx, Rcx, Rdx, Rsi, Rdi, Rbp, Rsp;
    DWORD64 R8, R9, R10, R11, R12, R13, R14, R15;
    DWORD64 Rip;
    DWORD EFlags;
    WORD SegCs, SegDs, SegEs, SegFs, SegGs, SegSs;
} CONTEXT, *PCONTEXT;

typedef struct _EXCEPTION_POINTERS
{
    PEXCEPTION_RECORD ExceptionRecord;
    PCONTEXT ContextRecord;
} EXCEPTION_POINTERS, *PEXCEPTION_POINTERS;

typedef LONG(CALLBACK* LPTOP_LEVEL_EXCEPTION_FILTER)(PEXCEPTION_POINTERS);

// Installs filter (null removes it: the signals get their default actions
// back) and returns the previous one.
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter);

#define SEM_FAILCRITICALERRORS 0x0001
#define SEM_NOGPFAULTERRORBOX 0x0002
// Kept and returned only: Linux shows no fault box of its own.
UINT SetErrorMode(UINT mode);

// TRUE when any of the size bytes from address cannot be read (probed
// without touching them, so an unmapped address never faults).
BOOL IsBadReadPtr(const void* address, UINT_PTR size);

// Turns a decorated (mangled) C++ name into its readable form; 0 when it is
// not a decorated name. The flags are accepted and ignored: the readable
// form is always the full declaration. The result is cut to size - 1.
DWORD UnDecorateSymbolName(LPCSTR name, LPSTR output, DWORD size, DWORD flags);

// The crash dump of our own format; the type values are accepted and ignored.
typedef enum _MINIDUMP_TYPE
{
    MiniDumpNormal = 0
} MINIDUMP_TYPE;

typedef struct _MINIDUMP_EXCEPTION_INFORMATION
{
    DWORD ThreadId;
    PEXCEPTION_POINTERS ExceptionPointers;
    BOOL ClientPointers;
} MINIDUMP_EXCEPTION_INFORMATION, *PMINIDUMP_EXCEPTION_INFORMATION;

// Writes a crash dump into file (a handle open for writing): the magic
// "ORVLDUMP", then little-endian fields: format version (u32, 1), process id
// and thread id (u32 each), exception code and flags (u32 each), exception
// address (u64), the context's registers (17 u64 in CONTEXT order, EFlags
// u32, six u16 segments), the captured stack (u32 count, then pc and frame
// address, u64 each), the executable mappings of the process (u32 count,
// then start, end, file offset as u64 and the path as u32 length and bytes),
// and up to 64 KiB of readable stack memory from the stack pointer (u64
// start, u32 length, bytes). Without exception information the record and
// context fields are zero. The process arguments and the other two pointers
// are ignored. FALSE when a write fails.
BOOL MiniDumpWriteDump(HANDLE process, DWORD process_id, HANDLE file, MINIDUMP_TYPE type,
                       PMINIDUMP_EXCEPTION_INFORMATION exception, LPVOID user_streams, LPVOID callback);

namespace platform {

struct StackFrame
{
    uint64_t pc = 0;
    // The frame's canonical frame address (the stack pointer before the call
    // that made the frame); 0 when the unwinder could not tell it.
    uint64_t frame = 0;
};

// The stack of a thread, innermost frame first, at most max_frames. For the
// context handed to the running filter: the stack captured when the signal
// arrived, starting with the faulting instruction. For a null context: the
// calling thread's own stack, starting with the caller of this function.
// For any other context: saved frame pointers are followed from its Rbp
// (reading only probed memory), after its Rip.
std::vector<StackFrame> stack_of(const CONTEXT* context, size_t max_frames);

// The function that contains address: its readable name and the distance of
// address from its start, from the symbol table of its module's file (the
// full one where the file was not stripped), else the dynamic symbols.
// False when neither knows a function there.
bool symbol_of(uint64_t address, std::string& name, uint64_t& displacement);

} // namespace platform
