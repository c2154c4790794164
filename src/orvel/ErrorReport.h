#pragma once
// The engine's last-resort reporting: an error box with the last lines of
// the default log, for a failure that ends the program; and two small
// services of the object streams (throwing from a message, escaping angle
// brackets for their debug dump).

#include <exception>
#include <string>

namespace orvel {

// Shows message (with a blank line behind it when not empty) and the last
// lines of the default log file in a topmost error box titled caption, and
// returns when the user closes it. Never throws: its own failures are logged
// on the default error channel.
void report_error(const std::string& message, const std::string& caption);

// report_error with what() as the message and the exception's stored type
// name as the caption.
void report_exception(const std::exception& exception);

// The box's log part for the log file file_name: the heading
// "Recent log entries (\"<name>\"):\n", the file's last lines (at most nine;
// reading stops at a line longer than 258 characters), each followed by a
// line feed, then a line feed. A file that cannot be read gives the heading
// alone.
std::string recent_log_entries(const char* file_name);

// Throws an orvel::Exception with the message (through the exception hook).
[[noreturn]] void throw_exception(const char* message);
[[noreturn]] void throw_exception(const std::string& message);

// Every "<" replaced by "&lt;", then every ">" by "&gt;"; "&" is left alone.
std::string escape_angle_brackets(const std::string& text);

} // namespace orvel
