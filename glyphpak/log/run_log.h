// The run log: every message goes to standard output, followed by "\r\n", and, when the log file
// "glyphpak.LOG" could be opened, as a timestamped record to that file. The record names the
// source line and file of the call.
#pragma once

#include <cstddef>
#include <source_location>
#include <string_view>

namespace glyphpak {

// Opens the log file in the working directory; a failure is silent.
void open_run_log();
void log_message(std::string_view text,
                 std::source_location where = std::source_location::current());
void close_run_log();
// True while the log file is open.
bool run_log_in_use();

// Tests observe messages here instead of on standard output; nullptr restores standard output.
using message_listener = void (*)(void* context, std::string_view text);
void set_message_listener(message_listener listener, void* context);

struct log_record_fields {
    unsigned long process_id;
    unsigned long thread_id;
    unsigned weekday; // 0 (Sunday) to 6
    unsigned day;
    unsigned month; // 1 to 12
    unsigned year;
    unsigned hour;
    unsigned minute;
    unsigned second;
    unsigned millisecond;
    unsigned long source_line;
    const char* source_file;
};

// Formats the log record of one message into `buffer` (log_record_capacity bytes), cutting the
// text so that the record and its terminating zero fit. Returns the record's length.
std::size_t format_log_record(char* buffer, std::string_view text, const log_record_fields& fields);

} // namespace glyphpak
