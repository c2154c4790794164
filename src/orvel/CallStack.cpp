/*
 * Turns a stack into log text and, separately, turns a described parameter into a declaration and
 * value texts. CallStack::log captures the frames on the calling thread, hands them to a walker
 * thread that names them, and waits for the text up to a process-wide time limit. Both threads own
 * the Walk they share, so either may finish first. TypeAndValue follows raw addresses level by
 * level and tests memory before its own reads, putting a marker text in place of what it cannot
 * read; log does not call it.
 */
#include "orvel/CallStack.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sstream>
#include <thread>
#include <utility>

#include "orvel/VariableTexts.h"

namespace orvel {

namespace {

constexpr size_t max_frames = 512;
std::atomic<unsigned> timeout_ms{5000};
std::atomic<void (*)()> walk_hook{nullptr};

// What one walk shares with its thread; the thread keeps it alive when the
// caller has stopped waiting.
struct Walk
{
    std::mutex lock;
    std::condition_variable ended;
    // Set under lock before the notification; the waiter tests it, so a walker that ends before
    // the wait begins, or a spurious wake-up, is handled.
    bool done = false;
    std::string text;
    std::vector<platform::StackFrame> frames;
};

// The function's name without its parameter list, which the line writes
// itself ("Kiln::Widget::Draw(Kiln::Graphics*) const" gives "Kiln::Widget::Draw").
std::string function_name(const std::string& readable)
{
    size_t end = readable.rfind(')');
    if (end == std::string::npos)
        return readable;
    // Matches brackets backwards from the last one, so nested lists stay inside: "f(void (*)(int))
    // const" rises to depth 2 twice, reaches 0 at the first bracket and gives "f". Unbalanced text
    // is returned whole.
    int depth = 0;
    for (size_t i = end + 1; i-- > 0;) {
        if (readable[i] == ')')
            ++depth;
        else if (readable[i] == '(' && --depth == 0)
            return i > 0 ? readable.substr(0, i) : readable;
    }
    return readable;
}

std::string frame_line(const platform::StackFrame& frame)
{
    std::string name;
    uint64_t displacement = 0;
    if (platform::symbol_of(frame.pc, name, displacement)) {
        name = function_name(name);
    } else {
        char address[32];
        // At least eight digits, so a pc of 0x401000 without a symbol becomes the line
        // "0x00401000();".
        std::snprintf(address, sizeof address, "0x%08llX", static_cast<unsigned long long>(frame.pc));
        name = address;
    }
    // Parameters would come from the debug information, which is not read here.
    return name + "();\n";
}

void run_walk(const std::shared_ptr<Walk>& walk)
{
    if (void (*hook)() = walk_hook.load())
        hook();
    // Built without the lock: a timed-out wait must take the lock again before it returns, so a
    // walker stuck here while holding it would hang the caller as well. The frames need no lock,
    // as the caller leaves them alone once the thread has started.
    std::string text = "\nCallStack:\n\n";
    for (const platform::StackFrame& frame : walk->frames)
        if (frame.pc != 0)
            text += frame_line(frame);
    text += "\n";
    std::lock_guard<std::mutex> guard(walk->lock);
    walk->text = std::move(text);
    walk->done = true;
    walk->ended.notify_all();
}

bool readable(uint64_t address, size_t size)
{
    return !IsBadReadPtr(reinterpret_cast<const void*>(address), size);
}

// Copies bytes because the address may not be aligned for T. The caller has to test the range with
// readable first.
template <class T> T read_value(uint64_t address)
{
    T value;
    std::memcpy(&value, reinterpret_cast<const void*>(address), sizeof value);
    return value;
}

// Only null gets the 0x prefix: 0x1F40 gives "00001F40". Longer values keep all their digits.
std::string pointer_text(uint64_t value)
{
    if (value == 0)
        return "0x00000000";
    char text[32];
    std::snprintf(text, sizeof text, "%08llX", static_cast<unsigned long long>(value));
    return text;
}

// A terminated narrow or wide text at address, or false when it runs into
// unreadable memory (or is implausibly long).
template <class C> bool read_text(uint64_t address, std::basic_string<C>& text)
{
    // Each character is tested before it is read, so a text that ends just before unreadable
    // memory still succeeds. On failure the characters gathered so far stay in text.
    for (size_t i = 0; i < (1u << 20); ++i) {
        const uint64_t at = address + i * sizeof(C);
        if (!readable(at, sizeof(C)))
            return false;
        const C c = read_value<C>(at);
        if (c == 0)
            return true;
        text += c;
    }
    return false;
}

// Serves twice: the constructor copies it into the default aliases, and add_values picks a value's
// format by the short name. A renamed alias must be changed there too, and a further row would be
// printed as three integers unless it gets a branch.
const char* const alias_keys[][2] = {
    {"_STL::basic_string<char,_STL::char_traits<char>,_STL::allocator<char> >", "string"},
    // The same string as this compiler's debug information spells it.
    {"std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >", "string"},
    {"orvel::math::Vector3<float>", "Vector3F"},
    {"orvel::math::Vector3<int>", "Vector3I"},
    {"orvel::math::Point3<float>", "Point3F"},
    {"orvel::math::Point3<int>", "Point3I"},
};

} // namespace

struct CallStack::Impl
{
    const CONTEXT* context = nullptr;
    TypeAliases aliases;
};

CallStack::CallStack() : impl_(std::make_unique<Impl>())
{
    for (const auto& entry : alias_keys)
        impl_->aliases[entry[0]] = entry[1];
}

CallStack::~CallStack() = default;

// Keeps the pointer, not a copy, so the context must stay valid until log has run.
void CallStack::set_context(const CONTEXT* context)
{
    impl_->context = context;
}

void CallStack::set_timeout_ms(unsigned milliseconds)
{
    timeout_ms.store(milliseconds);
}

void CallStack::set_walk_hook(void (*hook)())
{
    walk_hook.store(hook);
}

std::ostream& CallStack::log(std::ostream& stream)
{
    auto walk = std::make_shared<Walk>();
    walk->frames = platform::stack_of(impl_->context, max_frames);
    // With a context set, the first frame belongs to the stack being reported and is kept.
    if (!impl_->context && !walk->frames.empty())
        walk->frames.erase(walk->frames.begin()); // this function
    std::thread walker(run_walk, walk);
    // Read once, so the message below names the limit that was really waited for, even if another
    // thread changes it meanwhile.
    const unsigned limit = timeout_ms.load();
    std::unique_lock<std::mutex> guard(walk->lock);
    if (walk->ended.wait_for(guard, std::chrono::milliseconds(limit), [&] { return walk->done; })) {
        guard.unlock();
        walker.join();
        stream << walk->text;
        stream.flush();
    } else {
        // No thread is killed here: the walker is left to finish on its own
        // and its text is dropped.
        guard.unlock();
        // A std::thread destroyed while still joinable ends the process, so this path has to
        // detach just as the other has to join.
        walker.detach();
        stream << "\nCallStack - log timeout error ( " << limit << " ms )\n";
    }
    return stream;
}

// The address is where the parameter itself lives; for a pointer, that is where the pointer is
// stored. An undescribed type leaves the declaration and the values empty.
TypeAndValue::TypeAndValue(const ParameterSymbol& symbol, uint64_t value_address, const TypeAliases* aliases)
{
    if (describe_type(symbol, description_, aliases))
        declaration_ = declaration_text(description_, true);
    named_tag_ = symbol.tag == ParameterSymbol::pointer ? symbol.named_tag : symbol.tag;
    base_type_number_ = named_tag_ == ParameterSymbol::base_type ? symbol.base_type_number : 0;
    add_values(description_.pointer_depth, value_address);
}

bool TypeAndValue::describe_type(const ParameterSymbol& symbol, Description& description,
                                 const TypeAliases* aliases)
{
    description = Description();
    int named = symbol.tag;
    int depth = 0;
    if (symbol.tag == ParameterSymbol::pointer) {
        named = symbol.named_tag;
        depth = symbol.pointer_depth;
    } else if (symbol.tag != ParameterSymbol::user_defined && symbol.tag != ParameterSymbol::base_type) {
        return false;
    }
    if (named == ParameterSymbol::user_defined)
        description.type_name = symbol.type_name;
    else if (named == ParameterSymbol::base_type)
        description.type_name = base_type_name(symbol.base_type_number);
    description.pointer_depth = depth;
    description.name = symbol.name;
    // Without a matching alias the type name stands in, so declaration_text can use either field.
    description.alias = description.type_name;
    if (aliases) {
        auto found = aliases->find(description.type_name);
        if (found != aliases->end())
            description.alias = found->second;
    }
    return true;
}

std::string TypeAndValue::declaration_text(const Description& description, bool use_alias)
{
    std::string text = use_alias ? description.alias : description.type_name;
    // A negative depth counts as 0, since converted to size_t it would ask for a huge run of
    // stars. Alias "string", depth 2 and name "s" give "string** s".
    text.append(size_t(description.pointer_depth > 0 ? description.pointer_depth : 0), '*');
    return text + " " + description.name;
}

const char* TypeAndValue::base_type_name(int number)
{
    static const std::pair<int, const char*> names[] = {
        {0, "no_type"}, {1, "void"},     {2, "char"},     {3, "WCHAR"}, {6, "int"},    {7, "UINT"},
        {8, "float"},   {9, "BCD"},      {10, "bool"},    {13, "long"}, {14, "ULONG"}, {25, "currency"},
        {26, "date"},   {27, "variant"}, {28, "complex"}, {29, "bit"},  {30, "BSTR"},  {31, "HRESULT"},
    };
    for (const auto& entry : names)
        if (entry.first == number)
            return entry.second;
    return "unknown_type";
}

std::string TypeAndValue::format_base_value(int number, uint64_t address)
{
    return base_value_text(uint32_t(number), address);
}

// Each pointer level adds its target's address and recurses one level down; an unreadable level
// adds "<bad ptr>" and ends the chain. An int** thus gives two addresses and then the number.
void TypeAndValue::add_values(int depth, uint64_t address)
{
    const bool base = named_tag_ == ParameterSymbol::base_type;
    // A pointer to char or WCHAR shows its text instead of an address, so a char** gives one
    // address and then the quoted text. Both the pointer's own storage and the start of the text
    // must be readable.
    if (depth == 1 && base && (base_type_number_ == 2 || base_type_number_ == 3)) {
        if (!readable(address, sizeof(uint64_t)) || !readable(read_value<uint64_t>(address), 4)) {
            values_.push_back("<bad ptr>");
            return;
        }
        const uint64_t text_at = read_value<uint64_t>(address);
        std::string narrow;
        bool ok = true;
        if (base_type_number_ == 2) {
            ok = read_text(text_at, narrow);
        } else {
            std::u16string wide;
            ok = read_text(text_at, wide);
            // The log text is narrow, so wide characters beyond ASCII become question marks.
            for (char16_t c : wide)
                narrow += c < 0x80 ? char(c) : '?';
        }
        values_.push_back(ok ? "\"" + narrow + "\"" : "<bad string>");
        return;
    }
    if (depth == 0 && base) {
        std::string text = format_base_value(base_type_number_, address);
        if (!text.empty())
            values_.push_back(text);
        return;
    }
    if (depth == 0) {
        const std::string& type = description_.type_name;
        // Searches the built-in table rather than the caller's aliases, which affect only the
        // declaration. Other user-defined types add no value.
        const auto alias = std::find_if(std::begin(alias_keys), std::end(alias_keys),
                                        [&](const auto& entry) { return type == entry[0]; });
        if (alias == std::end(alias_keys))
            return;
        if (!readable(address, 4)) {
            values_.push_back("<bad ptr>");
            return;
        }
        const std::string short_name = (*alias)[1];
        std::ostringstream text;
        if (short_name == "string") {
            std::string chars;
            // Takes the object's first eight bytes as the address of its characters. The result is
            // ignored, so a text that breaks off is shown as far as it was read.
            if (readable(address, sizeof(uint64_t)))
                read_text(read_value<uint64_t>(address), chars);
            text << "\"" << chars << "\"";
        } else if (!readable(address, 12)) {
            // The remaining types are three 4-byte components at offsets 0, 4 and 8, hence the 12
            // bytes.
            text << "<bad ptr>";
        } else if (short_name == "Vector3F" || short_name == "Point3F") {
            text << "{" << read_value<float>(address) << ", " << read_value<float>(address + 4) << ", "
                 << read_value<float>(address + 8) << "}";
        } else {
            text << "{" << read_value<int32_t>(address) << ", " << read_value<int32_t>(address + 4) << ", "
                 << read_value<int32_t>(address + 8) << "}";
        }
        values_.push_back(text.str());
        return;
    }
    if (!readable(address, sizeof(uint64_t))) {
        values_.push_back("<bad ptr>");
        return;
    }
    const uint64_t target = read_value<uint64_t>(address);
    values_.push_back(pointer_text(target));
    add_values(depth - 1, target);
}

} // namespace orvel
