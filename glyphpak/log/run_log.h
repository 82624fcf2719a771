// The run log: every message goes to standard output, followed by "\r\n", and, when the log file
// could be opened, as a timestamped record to that file. The record names the source line and
// file of the call that reported the message. The driver owns one for the whole run; the file is
// opened when it is made and closed when it goes.
#pragma once

#include "glyphpak/log/reporter.h"
#include "glyphpak/platform/platform.h"

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace glyphpak {

// The log file, in the working directory. It grows from run to run and is never truncated.
inline constexpr char log_file_name[] = "glyphpak.LOG";
inline constexpr std::size_t log_record_capacity = 4096;

class run_log final : public reporter {
  public:
    using clock = platform::local_time (*)();

    // Opens `file_name` for appending; a failure is silent and leaves only `console`.
    explicit run_log(const char* file_name = log_file_name, std::FILE* console = stdout,
                     clock now = platform::now_local);
    ~run_log();
    run_log(const run_log&) = delete;
    run_log& operator=(const run_log&) = delete;

    void report(const report_message& message) override;
    // True when the log file is open (and so must not be overwritten by the package).
    bool has_file() const { return log_file_ != no_log_file; }

  private:
    static constexpr int no_log_file = -1;

    int log_file_ = no_log_file;
    std::FILE* console_;
    clock now_;
};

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
