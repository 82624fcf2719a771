// glyphpak LIST PACKAGE: compiles every font definition file the font list names into one font
// package. The driver owns the run log, both files and the package writer, and decides how the
// run ends.
#include "glyphpak/io/package_file.h"
#include "glyphpak/io/streams.h"
#include "glyphpak/list/font_list.h"
#include "glyphpak/list/list_format.h"
#include "glyphpak/log/message_format.h"
#include "glyphpak/log/messages.h"
#include "glyphpak/log/report.h"
#include "glyphpak/log/run_log.h"
#include "glyphpak/package/package_writer.h"
#include "glyphpak/platform/platform.h"
#include "glyphpak/text/line_reader.h"

#include <source_location>
#include <string>
#include <vector>

namespace glyphpak {
namespace {

// Exit statuses.
constexpr int exit_success = 0;
constexpr int exit_usage = 4;   // not exactly two arguments, or an empty one
constexpr int exit_failure = 8; // a file could not be opened, read or written, or a font failed

constexpr auto progress = message_severity::progress;

std::string entry_banner() {
    return std::string(msg::entry_banner_start) + __TIMESTAMP__ + msg::entry_banner_compiled +
           __DATE__ + " " + __TIME__ + ")";
}

int end_run(run_log& log, int status) {
    report(log, progress, msg::exit_banner);
    return status;
}

int usage(run_log& log) {
    report(log, progress, msg::usage_1);
    report(log, progress, msg::usage_2);
    report(log, progress, msg::usage_3);
    return end_run(log, exit_usage);
}

const char* package_open_failure_text(const package_open_error& error) {
    switch (error.refusal) {
    case package_refusal::same_as_list:
        return msg::refusal_same_as_list;
    case package_refusal::same_as_log:
        return msg::refusal_same_as_log;
    case package_refusal::none:
        break;
    }
    return platform::system_error_text(error.error_number);
}

void report_package_open_failure(run_log& log, const package_open_error& error,
                                 const std::string& path,
                                 std::source_location where = std::source_location::current()) {
    const char* text = package_open_failure_text(error);
    report(log, message_severity::error, format_message(msg::error_fopen, text, path.c_str()),
           {path, 0}, where);
}

// The files the package must not overwrite: the list, and the log when it is in use.
protected_files files_before_package(const run_log& log, std::FILE* list_file) {
    protected_files files;
    files.list = platform::identity_of_stream(list_file);
    if (log.has_file()) {
        const platform::path_facts facts = platform::look_up_path(log_file_name);
        files.log =
            facts.kind == platform::path_kind::regular ? facts.identity : platform::file_identity{};
    }
    return files;
}

bool put_package_in_place(run_log& log, package_file& output, const std::string& package_path) {
    int error_number = 0;
    platform::replace_step failed = platform::replace_step::close;
    if (output.finish(error_number, failed)) {
        return true;
    }
    report_system_error(
        log, failed == platform::replace_step::close ? msg::error_fclose : msg::error_rename,
        error_number, package_path, {package_path, 0});
    return false;
}

// What became of the package: finished (with the list's outcome), or not.
struct package_result {
    bool finished = false;
    list_outcome outcome = list_outcome::package_failed;
};

package_result write_package(run_log& log, line_reader& list, const std::string& list_path,
                             package_writer& writer, package_file& output,
                             const std::string& package_path) {
    file_package_stream package(output.get());
    if (!begin_package(writer, package, package_path, log)) {
        return {};
    }
    const list_outcome outcome = process_font_list(list, list_path, writer, output, log);
    if (outcome == list_outcome::package_failed || !finish_package(writer)) {
        return {};
    }
    return {true, outcome};
}

int run(run_log& log, const std::string& list_path, const std::string& package_path) {
    int error_number = 0;
    // The list is read in binary: the line reader applies the text rules itself, the same way on
    // every platform.
    file_handle list_file = open_file(list_path.c_str(), "rb", error_number);
    if (!list_file) {
        report_system_error(log, msg::error_fopen, error_number, list_path, {list_path, 0});
        return end_run(log, exit_failure);
    }
    package_file output;
    package_open_error open_error;
    if (!output.open(package_path, files_before_package(log, list_file.get()), open_error)) {
        report_package_open_failure(log, open_error, package_path);
        list_file.reset();
        return end_run(log, exit_failure);
    }

    file_source list_source(list_file.get());
    line_reader list(list_source, list_line_limit);
    package_writer writer;
    const package_result result = write_package(log, list, list_path, writer, output, package_path);
    list_file.reset();
    // An unfinished package does not replace the previous one.
    if (!result.finished || !put_package_in_place(log, output, package_path)) {
        output.abandon();
        return end_run(log, exit_failure);
    }
    report(log, progress,
           format_message(msg::summary, static_cast<unsigned long>(writer.fonts_placed),
                          static_cast<unsigned long>(writer.payload_length)));
    return end_run(log, result.outcome == list_outcome::completed ? exit_success : exit_failure);
}

} // namespace
} // namespace glyphpak

int main(int argc, char** argv) {
    using namespace glyphpak;
    platform::open_closed_standard_streams();
    platform::ignore_broken_pipes();
    platform::ignore_file_size_limit_signal();
    run_log log;
    report(log, progress, entry_banner());
    const std::vector<std::string> arguments = platform::utf8_arguments(argc, argv);
    if (arguments.size() != 3 || arguments[1].empty() || arguments[2].empty()) {
        return usage(log);
    }
    return run(log, arguments[1], arguments[2]);
}
