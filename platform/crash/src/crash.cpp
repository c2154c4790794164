/*
 * Gives Linux on x86-64 the Windows way of handling crashes: fatal signals become an exception
 * record and a register context, which are passed to the installed filter. The signal handler
 * fills process-wide crash data, records the faulting stack, then runs the filter on a separate
 * stack; the filter's answer decides whether the thread resumes or the process dies by the signal.
 * The dump writer and stack_of are meant to be called from that filter and recognise the crash by
 * the address of its context. Symbol lookup and memory probing serve the same reports and work
 * outside a crash too.
 */
#include "win/crash.h"

#include "crash_symbols.h"

#include "win/files.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <ucontext.h>
#include <unistd.h>
#include <unwind.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>

namespace {

// The index of a signal here is also its index in previous_actions.
const int caught_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t signal_count = sizeof caught_signals / sizeof caught_signals[0];
// The alternate stack and the filter's own stack; the crash window and its
// message loop run on the latter.
constexpr size_t alternate_stack_size = 4u << 20;
// The frames go into a fixed array because the handler should not depend on the heap of a crashed
// process.
constexpr size_t captured_frames_max = 512;
// A function with a large frame may fault some distance from the stack pointer, so the test allows
// this much on either side.
constexpr uint64_t stack_overflow_reach = 64 * 1024;

std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> current_filter{nullptr};
// Only remembered for SetErrorMode to return; it changes nothing in the handling.
std::atomic<UINT> error_mode{0};
std::mutex install_lock;
bool handlers_installed = false;
struct sigaction previous_actions[signal_count];

// One crash at a time: the thread handling it, 0 when none.
std::atomic<long> handling_thread{0};
// Written only by the thread that owns handling_thread. stack_of compares against the address of
// crash_context, so a copy of the context is not taken for the crash.
EXCEPTION_RECORD crash_record;
CONTEXT crash_context;
platform::StackFrame crash_frames[captured_frames_max];
size_t crash_frame_count = 0;

// The filter runs on a stack of its own: the faulting thread's stack may be
// small or exhausted, and a thread may have a small alternate signal stack
// of someone else's (sanitizers and other runtimes set one up per thread),
// while the crash window and its message loop need room. One crash is
// handled at a time, so one such stack serves every thread.
void* handling_stack = nullptr;
// Where the faulting thread left off inside call_filter; the filter's context links back to it.
ucontext_t handling_return;
ucontext_t handling_body;
EXCEPTION_POINTERS* handling_pointers = nullptr;
LONG handling_result = EXCEPTION_CONTINUE_SEARCH;

long thread_id()
{
    // Kernel thread ids are not 0, which leaves 0 free to mean that no crash is being handled.
    return static_cast<long>(::syscall(SYS_gettid));
}

// Bytes copied from our own address space without touching unmapped pages.
size_t safe_read(uint64_t address, void* buffer, size_t size)
{
    iovec local{buffer, size};
    iovec remote{reinterpret_cast<void*>(address), size};
    // The kernel does the copying and reports a bad address as an error or a short count, where a
    // plain read would raise a second fault. Callers must compare the result with the size they
    // asked for.
    ssize_t got = ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0);
    return got > 0 ? static_cast<size_t>(got) : 0;
}

bool read_word(uint64_t address, uint64_t& value)
{
    return safe_read(address, &value, sizeof value) == sizeof value;
}

DWORD code_of(int signal, int code)
{
    // The signal picks the family and its code the exact case: SIGFPE with FPE_INTDIV is an
    // integer division by zero. Of the caught signals only SIGABRT reaches the default.
    switch (signal) {
    case SIGSEGV:
        return EXCEPTION_ACCESS_VIOLATION;
    case SIGBUS:
        return code == BUS_ADRALN ? EXCEPTION_DATATYPE_MISALIGNMENT : EXCEPTION_IN_PAGE_ERROR;
    case SIGFPE:
        switch (code) {
        case FPE_INTDIV:
            return EXCEPTION_INT_DIVIDE_BY_ZERO;
        case FPE_INTOVF:
            return EXCEPTION_INT_OVERFLOW;
        case FPE_FLTDIV:
            return EXCEPTION_FLT_DIVIDE_BY_ZERO;
        case FPE_FLTOVF:
            return EXCEPTION_FLT_OVERFLOW;
        case FPE_FLTUND:
            return EXCEPTION_FLT_UNDERFLOW;
        case FPE_FLTRES:
            return EXCEPTION_FLT_INEXACT_RESULT;
        default:
            return EXCEPTION_FLT_INVALID_OPERATION;
        }
    case SIGILL:
        return code == ILL_PRVOPC || code == ILL_PRVREG ? EXCEPTION_PRIV_INSTRUCTION
                                                        : EXCEPTION_ILLEGAL_INSTRUCTION;
    default:
        return STATUS_FATAL_APP_EXIT;
    }
}

void context_from(const ucontext_t& uc, CONTEXT& c)
{
    const greg_t* r = uc.uc_mcontext.gregs;
    c.Rax = DWORD64(r[REG_RAX]);
    c.Rbx = DWORD64(r[REG_RBX]);
    c.Rcx = DWORD64(r[REG_RCX]);
    c.Rdx = DWORD64(r[REG_RDX]);
    c.Rsi = DWORD64(r[REG_RSI]);
    c.Rdi = DWORD64(r[REG_RDI]);
    c.Rbp = DWORD64(r[REG_RBP]);
    c.Rsp = DWORD64(r[REG_RSP]);
    c.R8 = DWORD64(r[REG_R8]);
    c.R9 = DWORD64(r[REG_R9]);
    c.R10 = DWORD64(r[REG_R10]);
    c.R11 = DWORD64(r[REG_R11]);
    c.R12 = DWORD64(r[REG_R12]);
    c.R13 = DWORD64(r[REG_R13]);
    c.R14 = DWORD64(r[REG_R14]);
    c.R15 = DWORD64(r[REG_R15]);
    c.Rip = DWORD64(r[REG_RIP]);
    c.EFlags = DWORD(r[REG_EFL]);
    // cs, gs, fs and (on newer kernels) ss, 16 bits each from the bottom.
    const uint64_t segments = uint64_t(r[REG_CSGSFS]);
    // The value 0x002B000000000033 gives 0x33 for cs, 0 for gs and fs, and 0x2B for ss.
    c.SegCs = WORD(segments);
    c.SegGs = WORD(segments >> 16);
    c.SegFs = WORD(segments >> 32);
    c.SegSs = WORD(segments >> 48);
    // The signal context does not carry these two.
    c.SegDs = c.SegEs = 0;
}

// The way back for a filter that wants to continue: its changes to the general registers, the
// instruction pointer and the flags take effect when the handler returns. Segment registers are
// not written back.
void context_to(const CONTEXT& c, ucontext_t& uc)
{
    greg_t* r = uc.uc_mcontext.gregs;
    r[REG_RAX] = greg_t(c.Rax);
    r[REG_RBX] = greg_t(c.Rbx);
    r[REG_RCX] = greg_t(c.Rcx);
    r[REG_RDX] = greg_t(c.Rdx);
    r[REG_RSI] = greg_t(c.Rsi);
    r[REG_RDI] = greg_t(c.Rdi);
    r[REG_RBP] = greg_t(c.Rbp);
    r[REG_RSP] = greg_t(c.Rsp);
    r[REG_R8] = greg_t(c.R8);
    r[REG_R9] = greg_t(c.R9);
    r[REG_R10] = greg_t(c.R10);
    r[REG_R11] = greg_t(c.R11);
    r[REG_R12] = greg_t(c.R12);
    r[REG_R13] = greg_t(c.R13);
    r[REG_R14] = greg_t(c.R14);
    r[REG_R15] = greg_t(c.R15);
    r[REG_RIP] = greg_t(c.Rip);
    r[REG_EFL] = greg_t(c.EFlags);
}

// What capture_step carries from frame to frame. Recording starts either at the frame whose
// address is start_pc or, when that is 0, after skip frames.
struct Capture
{
    uint64_t start_pc = 0;
    bool started = false;
    size_t skip = 0;
    platform::StackFrame* out = nullptr;
    size_t max = 0;
    size_t count = 0;
};

_Unwind_Reason_Code capture_step(_Unwind_Context* context, void* data)
{
    Capture& c = *static_cast<Capture*>(data);
    int before = 0;
    const uint64_t pc = _Unwind_GetIPInfo(context, &before);
    if (!c.started) {
        // Frames of the handler and the signal return lie above the faulting one and are passed
        // over. With skip at 1, the first frame is dropped and the second starts the record.
        if (c.start_pc ? pc != c.start_pc : c.skip-- > 0)
            return _URC_NO_REASON;
        c.started = true;
    }
    // The unwinder's outermost "frame" has no return address: the stack ends
    // there, like a walk that finds no further frame.
    if (c.count >= c.max || pc == 0)
        return _URC_END_OF_STACK;
    // The CFA is the stack pointer's value in the caller before the call, which identifies the
    // frame.
    c.out[c.count++] = platform::StackFrame{pc, uint64_t(_Unwind_GetCFA(context))};
    return _URC_NO_REASON;
}

// Follows the chain of saved Rbp values, for contexts the unwinder cannot start from. It relies on
// code that keeps frame pointers; elsewhere the chain ends early.
size_t walk_frame_pointers(const CONTEXT& context, platform::StackFrame* out, size_t max)
{
    size_t count = 0;
    if (max == 0)
        return 0;
    out[count++] = platform::StackFrame{context.Rip, context.Rsp};
    uint64_t frame = context.Rbp;
    while (count < max) {
        uint64_t next = 0, return_address = 0;
        // With Rbp at 0x7000, the caller's Rbp is read at 0x7000 and the return address at 0x7008;
        // the caller's stack begins at 0x7010, hence the 16. Memory is probed because a crashed
        // thread's Rbp may hold anything.
        if (!read_word(frame, next) || !read_word(frame + 8, return_address) || return_address == 0)
            break;
        out[count++] = platform::StackFrame{return_address, frame + 16};
        // Callers lie at higher addresses, so a link that does not rise is the end or damage. This
        // also rules out an endless loop.
        if (next <= frame || next % 8 != 0)
            break;
        frame = next;
    }
    return count;
}

// Lets the process die by the signal itself, so its parent sees the true cause and the system may
// write a core file.
void end_by_default_action(int signal)
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    // Blocked inside the handler, so it arrives on return; a hardware fault
    // would repeat by itself as well.
    ::raise(signal);
}

void run_filter_on_handling_stack()
{
    // Read again here, because the filter may have been replaced or cleared since call_filter
    // looked. makecontext functions take no pointer safely, so input and result go through
    // globals.
    LPTOP_LEVEL_EXCEPTION_FILTER filter = current_filter.load();
    handling_result = filter ? filter(handling_pointers) : EXCEPTION_CONTINUE_SEARCH;
    // Returning resumes handling_return, back on the faulting thread's stack.
}

LONG call_filter(EXCEPTION_POINTERS* pointers)
{
    LPTOP_LEVEL_EXCEPTION_FILTER filter = current_filter.load();
    if (!filter)
        return EXCEPTION_CONTINUE_SEARCH;
    // getcontext fills in the present state, which makecontext then needs as a base; the stack and
    // the link must be set between the two.
    if (handling_stack && ::getcontext(&handling_body) == 0) {
        handling_body.uc_stack.ss_sp = handling_stack;
        handling_body.uc_stack.ss_size = alternate_stack_size;
        handling_body.uc_link = &handling_return;
        ::makecontext(&handling_body, run_filter_on_handling_stack, 0);
        handling_pointers = pointers;
        handling_result = EXCEPTION_CONTINUE_SEARCH;
        // Returns 0 only once the filter has finished and uc_link has brought control back. A
        // failed switch has not run the filter, so the direct call below does not run it twice.
        if (::swapcontext(&handling_return, &handling_body) == 0)
            return handling_result;
    }
    return filter(pointers);
}

// Claims the crash, fills the record and context, captures the stack, asks the filter and then
// either resumes or ends the process. The order matters: the globals may be written only after the
// claim, and the filter needs all of them.
void on_signal(int signal, siginfo_t* info, void* raw)
{
    const long self = thread_id();
    long expected = 0;
    if (!handling_thread.compare_exchange_strong(expected, self)) {
        // The filter itself has crashed on the thread handling the first crash. Calling it again
        // could go on forever, so the process ends.
        if (expected == self) {
            end_by_default_action(signal);
            return;
        }
        // Another thread is being handled. This one parks, so that the shared crash data stays
        // intact and the process lives until the report is done.
        for (;;)
            ::pause();
    }
    ucontext_t& uc = *static_cast<ucontext_t*>(raw);
    std::memset(&crash_record, 0, sizeof crash_record);
    std::memset(&crash_context, 0, sizeof crash_context);
    context_from(uc, crash_context);
    crash_record.ExceptionCode = code_of(signal, info ? info->si_code : 0);
    if (signal == SIGSEGV && info) {
        // A fault right at the stack pointer is the guard page of an
        // exhausted stack.
        const uint64_t fault = reinterpret_cast<uint64_t>(info->si_addr);
        if (fault + stack_overflow_reach >= crash_context.Rsp &&
            fault <= crash_context.Rsp + stack_overflow_reach)
            crash_record.ExceptionCode = EXCEPTION_STACK_OVERFLOW;
    }
    // 1 marks an exception that cannot be continued, as after abort.
    crash_record.ExceptionFlags = signal == SIGABRT ? 1 : 0;
    crash_record.ExceptionAddress = reinterpret_cast<LPVOID>(crash_context.Rip);
    if (signal == SIGSEGV) {
        // An access violation carries two parameters: 0 for a read or 1 for a write, then the
        // address touched.
        crash_record.NumberParameters = 2;
        // Bit 1 of the page-fault error code: the access was a write.
        crash_record.ExceptionInformation[0] = (uc.uc_mcontext.gregs[REG_ERR] & 2) ? 1 : 0;
        crash_record.ExceptionInformation[1] = info ? reinterpret_cast<ULONG_PTR>(info->si_addr) : 0;
    }
    Capture capture;
    capture.start_pc = crash_context.Rip;
    capture.out = crash_frames;
    capture.max = captured_frames_max;
    // Must happen before call_filter: the filter runs on another stack, from which the unwinder
    // could not reach these frames.
    _Unwind_Backtrace(capture_step, &capture);
    // Not started means the unwinder never met the faulting address, for instance where unwind
    // data is absent; the frame pointers are tried instead.
    crash_frame_count = capture.started
                            ? capture.count
                            : walk_frame_pointers(crash_context, crash_frames, captured_frames_max);

    EXCEPTION_POINTERS pointers{&crash_record, &crash_context};
    const LONG result = call_filter(&pointers);
    if (result == EXCEPTION_CONTINUE_EXECUTION) {
        context_to(crash_context, uc);
        // Given up only after the context has been copied back, since the next crash overwrites
        // it. If the filter changed nothing, the same instruction runs again.
        handling_thread.store(0);
        return;
    }
    end_by_default_action(signal);
}

// Both stacks are mapped once and kept through removal and reinstallation. MAP_NORESERVE and lazy
// paging make them cost little until used. If a mapping fails, the handler still works on whatever
// stack it has.
void install_handlers()
{
    static void* alternate_stack = nullptr;
    if (!alternate_stack) {
        void* memory = ::mmap(nullptr, alternate_stack_size, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (memory != MAP_FAILED)
            alternate_stack = memory;
    }
    if (!handling_stack) {
        void* memory = ::mmap(nullptr, alternate_stack_size, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (memory != MAP_FAILED)
            handling_stack = memory;
    }
    // sigaltstack applies to the calling thread only, so this serves the thread that installs the
    // filter.
    if (alternate_stack) {
        stack_t stack;
        stack.ss_sp = alternate_stack;
        stack.ss_size = alternate_stack_size;
        stack.ss_flags = 0;
        ::sigaltstack(&stack, nullptr);
    }
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = on_signal;
    // SA_ONSTACK lets the handler run when the normal stack is exhausted; SA_SIGINFO supplies the
    // fault address and the registers.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < signal_count; ++i)
        ::sigaction(caught_signals[i], &action, &previous_actions[i]);
}

void remove_handlers()
{
    for (size_t i = 0; i < signal_count; ++i)
        ::sigaction(caught_signals[i], &previous_actions[i], nullptr);
}

void put(std::string& out, const void* data, size_t size)
{
    out.append(static_cast<const char*>(data), size);
}

template <class T> void put(std::string& out, T value)
{
    unsigned char bytes[sizeof(T)];
    // Lowest byte first whatever the machine: 0x1234 as 16 bits is written as 34 12. Widening to
    // 64 bits first keeps each shift valid for the small types.
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<unsigned char>(uint64_t(value) >> (8 * i));
    put(out, bytes, sizeof bytes);
}

void put_mappings(std::string& out)
{
    // The count goes before the entries but is known only at the end, so they are collected apart.
    std::string body;
    uint32_t count = 0;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        unsigned long long start = 0, end = 0, offset = 0;
        char perms[8] = {};
        int path_at = 0;
        // The device and inode are skipped, and %n, which does not add to the result, notes where
        // the inode ended. A line that gives fewer than the four wanted values is dropped.
        if (std::sscanf(line.c_str(), "%llx-%llx %7s %llx %*s %*s%n", &start, &end, perms, &offset,
                        &path_at) < 4)
            continue;
        // Just executable mappings are kept: they are what is needed to turn code addresses into
        // module offsets.
        if (std::strchr(perms, 'x') == nullptr)
            continue;
        std::string path = path_at > 0 && size_t(path_at) < line.size() ? line.substr(size_t(path_at)) : "";
        // The path is padded with blanks. An anonymous mapping has none, and the search then gives
        // npos, which leaves an empty path of length 0.
        path.erase(0, path.find_first_not_of(' '));
        put<uint64_t>(body, start);
        put<uint64_t>(body, end);
        put<uint64_t>(body, offset);
        put<uint32_t>(body, uint32_t(path.size()));
        body += path;
        ++count;
    }
    put<uint32_t>(out, count);
    out += body;
}

} // namespace

LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter)
{
    std::lock_guard<std::mutex> guard(install_lock);
    // The new filter is in place before the handlers are, so an early signal finds it. When
    // clearing, a signal that still arrives finds no filter and takes its default action.
    LPTOP_LEVEL_EXCEPTION_FILTER previous = current_filter.exchange(filter);
    // Replacing one filter by another leaves the handlers alone; installing twice would save our
    // own handler as the previous action.
    if (filter && !handlers_installed) {
        install_handlers();
        handlers_installed = true;
    } else if (!filter && handlers_installed) {
        remove_handlers();
        handlers_installed = false;
    }
    return previous;
}

UINT SetErrorMode(UINT mode)
{
    return error_mode.exchange(mode);
}

BOOL IsBadReadPtr(const void* address, UINT_PTR size)
{
    unsigned char chunk[4096];
    uint64_t at = reinterpret_cast<uint64_t>(address);
    // Probes in pieces of up to 4096 bytes, so any size works with a fixed buffer. A size of 0
    // counts as readable.
    while (size > 0) {
        const size_t part = size < sizeof chunk ? size_t(size) : sizeof chunk;
        if (safe_read(at, chunk, part) != part)
            return TRUE;
        at += part;
        size -= part;
    }
    return FALSE;
}

DWORD UnDecorateSymbolName(LPCSTR name, LPSTR output, DWORD size, DWORD)
{
    if (!name || !output || size == 0)
        return 0;
    int status = 0;
    // Fails for names that are not mangled C++ symbols, such as main; the caller then gets 0 and
    // an untouched output.
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    if (status != 0 || !readable)
        return 0;
    size_t length = std::strlen(readable);
    // A long name is cut to leave room for the terminator: "foo::bar()" with a size of 8 gives
    // "foo::ba" and returns 7.
    if (length >= size)
        length = size - 1;
    std::memcpy(output, readable, length);
    output[length] = 0;
    // The demangler allocates its result with malloc, so free is the matching release.
    std::free(readable);
    return static_cast<DWORD>(length);
}

BOOL MiniDumpWriteDump(HANDLE, DWORD, HANDLE file, MINIDUMP_TYPE, PMINIDUMP_EXCEPTION_INFORMATION exception,
                       LPVOID, LPVOID)
{
    // The dump is this library's own format, with no field names or padding: the order and width
    // of the puts are the format, and a reader must follow them exactly. It is built in memory
    // first and written in one go at the end.
    std::string out = "ORVLDUMP";
    put<uint32_t>(out, 1);
    put<uint32_t>(out, uint32_t(::getpid()));
    const EXCEPTION_POINTERS* pointers = exception ? exception->ExceptionPointers : nullptr;
    put<uint32_t>(out, exception ? exception->ThreadId : uint32_t(thread_id()));
    // Without exception information the record, registers and frame list stay empty, but the dump
    // keeps its full layout.
    EXCEPTION_RECORD record{};
    CONTEXT context{};
    if (pointers && pointers->ExceptionRecord)
        record = *pointers->ExceptionRecord;
    if (pointers && pointers->ContextRecord)
        context = *pointers->ContextRecord;
    put<uint32_t>(out, record.ExceptionCode);
    put<uint32_t>(out, record.ExceptionFlags);
    put<uint64_t>(out, reinterpret_cast<uint64_t>(record.ExceptionAddress));
    for (DWORD64 value : {context.Rax, context.Rbx, context.Rcx, context.Rdx, context.Rsi, context.Rdi,
                          context.Rbp, context.Rsp, context.R8, context.R9, context.R10, context.R11,
                          context.R12, context.R13, context.R14, context.R15, context.Rip})
        put<uint64_t>(out, value);
    put<uint32_t>(out, context.EFlags);
    for (WORD segment :
         {context.SegCs, context.SegDs, context.SegEs, context.SegFs, context.SegGs, context.SegSs})
        put<uint16_t>(out, segment);
    // The caller's own context pointer is passed, not the copy above: stack_of knows the crash by
    // that address and then returns the frames saved by the handler.
    std::vector<platform::StackFrame> frames =
        pointers && pointers->ContextRecord ? platform::stack_of(pointers->ContextRecord, captured_frames_max)
                                            : std::vector<platform::StackFrame>();
    put<uint32_t>(out, uint32_t(frames.size()));
    for (const platform::StackFrame& frame : frames) {
        put<uint64_t>(out, frame.pc);
        put<uint64_t>(out, frame.frame);
    }
    put_mappings(out);
    // With no stack pointer there is nothing to copy, so the section has length 0.
    std::vector<unsigned char> stack(context.Rsp ? 64u << 10 : 0);
    // The stack ends somewhere inside the 64 KiB: take whole readable pages.
    size_t length = 0;
    while (length < stack.size()) {
        // The first part runs only to the page boundary: with Rsp ending in 0xF00 it is 256 bytes,
        // and whole pages follow. One unreadable page then costs nothing of the readable ones
        // before it.
        const size_t page = 4096 - ((context.Rsp + length) % 4096);
        const size_t part = std::min(page, stack.size() - length);
        if (safe_read(context.Rsp + length, stack.data() + length, part) != part)
            break;
        length += part;
    }
    put<uint64_t>(out, context.Rsp);
    put<uint32_t>(out, uint32_t(length));
    put(out, stack.data(), length);

    size_t written_total = 0;
    // A write may take just part of the data. One that succeeds with 0 bytes counts as failure, or
    // the loop would never end.
    while (written_total < out.size()) {
        DWORD written = 0;
        if (!WriteFile(file, out.data() + written_total, DWORD(out.size() - written_total), &written,
                       nullptr) ||
            written == 0)
            return FALSE;
        written_total += written;
    }
    return TRUE;
}

namespace platform {

// Has three sources: the frames saved at the crash, the frame-pointer chain of any other context,
// or the caller's live stack for null. It must not be inlined, because the skip of 1 below drops
// exactly its own frame.
__attribute__((noinline)) std::vector<StackFrame> stack_of(const CONTEXT* context, size_t max_frames)
{
    std::vector<StackFrame> frames;
    if (context && context == &crash_context && handling_thread.load() != 0) {
        frames.assign(crash_frames, crash_frames + std::min(crash_frame_count, max_frames));
        return frames;
    }
    // Gives the walkers room to write into; the vector is cut to the real count afterwards.
    frames.resize(std::min(max_frames, captured_frames_max));
    if (context) {
        frames.resize(walk_frame_pointers(*context, frames.data(), frames.size()));
        return frames;
    }
    Capture capture;
    capture.skip = 1;
    capture.out = frames.data();
    capture.max = frames.size();
    _Unwind_Backtrace(capture_step, &capture);
    frames.resize(capture.count);
    return frames;
}

bool symbol_of(uint64_t address, std::string& name, uint64_t& displacement)
{
    std::string decorated;
    Dl_info info;
    // The symbol file is asked first because dladdr knows just the exported dynamic symbols.
    if (!file_symbol_of(address, decorated, displacement)) {
        if (::dladdr(reinterpret_cast<void*>(address), &info) == 0 || !info.dli_sname || !info.dli_saddr)
            return false;
        decorated = info.dli_sname;
        // The distance into the function: address 0x1010 in one that starts at 0x1000 gives 0x10.
        displacement = address - reinterpret_cast<uint64_t>(info.dli_saddr);
    }
    char readable[1024];
    // A name that cannot be demangled is returned as it is; a readable one is limited to 1023
    // characters.
    name = UnDecorateSymbolName(decorated.c_str(), readable, sizeof readable, 0) ? readable : decorated;
    return true;
}

} // namespace platform
