#include "orvel/ErrorReport.h"

#include "orvel/Exception.h"
#include "orvel/ExceptionHook.h"
#include "orvel/File.h"
#include "orvel/LogChannel.h"

#include "win/dialogs.h"
#include "win/type_names.h"

#include <sstream>
#include <typeinfo>

namespace orvel {

namespace {

constexpr int ring_slots = 10;
// A slot holds a line of up to 258 characters and its terminator.
constexpr size_t slot_size = 259;

void replace_all(std::string& text, const std::string& from, const std::string& to)
{
    // Each search starts from the beginning again, as the stored dumps were made.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from))
        text.replace(at, from.size(), to);
}

} // namespace

std::string recent_log_entries(const char* file_name)
{
    std::string text = "Recent log entries (\"";
    text += file_name ? file_name : "";
    text += "\"):\n";
    // The log was placed by the placement rule; a bare name is found there.
    File file;
    if (file_name && File::open_placed(file, file_name, File::in)) {
        std::string slots[ring_slots];
        int next = 0;
        std::string line;
        bool reading = true;
        char chunk[65536];
        int32_t got = 0;
        while (reading && (got = file.read(chunk, sizeof chunk)) > 0) {
            for (int32_t i = 0; i < got && reading; ++i) {
                if (chunk[i] == '\n') {
                    slots[next] = line;
                    next = (next + 1) % ring_slots;
                    line.clear();
                } else if (line.size() == slot_size - 1) {
                    reading = false;
                } else {
                    line += chunk[i];
                }
            }
        }
        // The read that ends it all still fills its slot: the unended last
        // line, the cut-short over-long one, or nothing at the end.
        slots[next] = line;
        next = (next + 1) % ring_slots;
        for (int i = 0; i < ring_slots; ++i) {
            const std::string& slot = slots[(next + i) % ring_slots];
            if (!slot.empty())
                text += slot + "\n";
        }
    }
    text += "\n";
    return text;
}

void report_error(const std::string& message, const std::string& caption)
{
    try {
        std::ostringstream text;
        if (!message.empty())
            text << message << "\n\n";
        if (const char* log_name = default_info_log().file_name())
            text << recent_log_entries(log_name);
        MessageBoxA(nullptr, text.str().c_str(), caption.c_str(),
                    MB_OK | MB_TOPMOST | MB_SETFOREGROUND | MB_ICONERROR);
    } catch (const std::exception& e) {
        if (LogMessage m = default_error_log().message(); m.stream)
            *m.stream << "o::report_error() failed with std::exception: " << e.what() << std::endl;
    } catch (...) {
        if (LogMessage m = default_error_log().message(); m.stream)
            *m.stream << "o::report_error() failed" << std::endl;
    }
}

void report_exception(const std::exception& exception)
{
    std::string caption;
    try {
        caption = platform::type_name(typeid(exception));
    } catch (...) {
    }
    report_error(exception.what(), caption);
}

void throw_exception(const char* message)
{
    raise(ORVEL_HERE, Exception(message));
}

void throw_exception(const std::string& message)
{
    raise(ORVEL_HERE, Exception(message));
}

std::string escape_angle_brackets(const std::string& text)
{
    std::string out = text;
    replace_all(out, "<", "&lt;");
    replace_all(out, ">", "&gt;");
    return out;
}

} // namespace orvel
