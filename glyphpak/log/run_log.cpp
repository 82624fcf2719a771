/*
 * Copies each message to the console and, while a log file is open, builds a record in a fixed
 * stack buffer and appends it with a single call. The constructor's attempt to open the file
 * settles for the whole run whether records are written, since nothing tries again later.
 * format_log_record makes the head and the tail first and gives the message text the room they
 * leave.
 */
#include "glyphpak/log/run_log.h"

#include "glyphpak/platform/platform.h"

#include <cstdio>
#include <cstring>

namespace glyphpak {

namespace {

// The record prints these names and the months through %3.3s, so only the first three letters
// appear.
constexpr const char* day_names[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
constexpr const char* month_names[] = {"January",   "February", "March",    "April",
                                       "May",       "June",     "July",     "August",
                                       "September", "October",  "November", "December"};

constexpr char line_end[] = "\r\n";

// An out-of-range value gives three characters too, which keeps the record's columns in place.
const char* day_name(unsigned weekday) {
    return weekday < 7 ? day_names[weekday] : "???";
}

// Months count from 1 and the table from 0, so 3 picks entry 2, "March".
const char* month_name(unsigned month) {
    return month >= 1 && month <= 12 ? month_names[month - 1] : "???";
}

} // namespace

run_log::run_log(const char* file_name, std::FILE* console, clock now)
    : log_file_(platform::open_append_file(file_name)), console_(console), now_(now) {}

run_log::~run_log() {
    if (log_file_ != no_log_file) {
        platform::close_append_file(log_file_);
    }
    // The console stream belongs to the caller, so it is flushed and left open.
    std::fflush(console_);
}

std::size_t format_log_record(char* buffer, std::string_view text,
                              const log_record_fields& fields) {
    constexpr std::size_t capacity = log_record_capacity;
    const int head = std::snprintf(buffer, capacity,
                                   "(PID %lu TID %lu) %3.3s %2u %3.3s %4u %02u:%02u:%02u.%03u "
                                   "glyphpak ",
                                   fields.process_id, fields.thread_id, day_name(fields.weekday),
                                   fields.day, month_name(fields.month), fields.year, fields.hour,
                                   fields.minute, fields.second, fields.millisecond);
    // The source place is short; bounding it by half the buffer leaves room for the header. A
    // path too long for it is cut rather than the ending, so every record still ends ".\r\n".
    char tail[log_record_capacity / 2];
    const int place = std::snprintf(tail, sizeof tail, " at line %lu in file ", fields.source_line);
    if (head < 0 || place < 0) {
        return 0;
    }
    constexpr char record_end[] = ".\r\n";
    const std::size_t path_room = sizeof tail - static_cast<std::size_t>(place) - sizeof record_end;
    std::snprintf(tail + place, sizeof tail - static_cast<std::size_t>(place), "%.*s%s",
                  static_cast<int>(path_room), fields.source_file, record_end);
    const std::size_t head_length = static_cast<std::size_t>(head);
    const std::size_t tail_length = std::strlen(tail);
    // Only the message text is cut.
    const std::size_t room = capacity - 1 - head_length - tail_length;
    // A head of 80 bytes and a tail of 60 leave 4096 - 1 - 80 - 60 = 3955 for the text. The
    // subtraction is unsigned, so a longer head format must still fit beside a tail of up to 2047
    // bytes.
    const std::size_t text_length = text.size() < room ? text.size() : room;
    std::memcpy(buffer + head_length, text.data(), text_length);
    std::memcpy(buffer + head_length + text_length, tail, tail_length);
    const std::size_t length = head_length + text_length + tail_length;
    buffer[length] = '\0';
    return length;
}

void run_log::report(const report_message& message) {
    // Read before the console write, so time spent on that output does not shift the record's
    // timestamp.
    const platform::local_time now = now_();
    // Written by length because a string_view need not end in a zero; percent signs in the text
    // also stay as they are.
    std::fwrite(message.text.data(), 1, message.text.size(), console_);
    std::fwrite(line_end, 1, sizeof line_end - 1, console_);
    if (log_file_ == no_log_file) {
        return;
    }
    // Filled by position: the order must follow log_record_fields, as two swapped unsigned values
    // would still compile.
    const log_record_fields fields{platform::process_id(),
                                   platform::thread_id(),
                                   now.weekday,
                                   now.day,
                                   now.month,
                                   now.year,
                                   now.hour,
                                   now.minute,
                                   now.second,
                                   now.millisecond,
                                   message.where.line(),
                                   message.where.file_name()};
    char record[log_record_capacity];
    const std::size_t length = format_log_record(record, message.text, fields);
    platform::write_append_file(log_file_, record, length);
}

} // namespace glyphpak
