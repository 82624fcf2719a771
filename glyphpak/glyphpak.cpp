// glyphpak LIST PACKAGE: compiles every font definition file the font list names into one font
// package. The driver owns the run log, both files and the package writer, and decides how the
// run ends: 0 success, 4 wrong arguments, 8 failure.
#include "glyphpak/format.h"
#include "glyphpak/io/package_file.h"
#include "glyphpak/io/streams.h"
#include "glyphpak/log/message_format.h"
#include "glyphpak/log/run_log.h"
#include "glyphpak/messages.h"
#include "glyphpak/package/font_list.h"
#include "glyphpak/package/package_writer.h"
#include "glyphpak/platform/platform.h"
#include "glyphpak/text/line_reader.h"

#include <source_location>
#include <string>

namespace glyphpak {
namespace {

std::string entry_banner() {
    return std::string(msg::entry_banner_start) + __TIMESTAMP__ + msg::entry_banner_compiled +
           __DATE__ + " " + __TIME__ + ")";
}

int end_run(int status) {
    log_message(msg::exit_banner);
    close_run_log();
    return status;
}

int usage() {
    log_message(msg::usage_1);
    log_message(msg::usage_2);
    log_message(msg::usage_3);
    return end_run(exit_usage);
}

void log_failure(const char* format, const char* error_text, const std::string& path,
                 std::source_location where = std::source_location::current()) {
    log_message(format_message(format, error_text, path.c_str()), where);
}

void log_open_failure(int error_number, const std::string& path,
                      std::source_location where = std::source_location::current()) {
    log_failure(msg::error_fopen, platform::system_error_text(error_number), path, where);
}

void log_package_open_failure(const package_open_error& error, const std::string& path,
                              std::source_location where = std::source_location::current()) {
    const char* text =
        error.refusal != nullptr ? error.refusal : platform::system_error_text(error.error_number);
    log_failure(msg::error_fopen, text, path, where);
}

// The files the package must not overwrite: the list, and the log when it is in use.
protected_files files_before_package(std::FILE* list_file) {
    protected_files files;
    files.list = platform::identity_of_stream(list_file);
    if (run_log_in_use()) {
        const platform::path_facts log = platform::look_up_path(log_file_name);
        files.log =
            log.kind == platform::path_kind::regular ? log.identity : platform::file_identity{};
    }
    return files;
}

bool put_package_in_place(package_file& output, const std::string& package_path) {
    int error_number = 0;
    platform::replace_step failed = platform::replace_step::close;
    if (output.finish(error_number, failed)) {
        return true;
    }
    log_failure(failed == platform::replace_step::close ? msg::error_fclose : msg::error_rename,
                platform::system_error_text(error_number), package_path);
    return false;
}

int run(const std::string& list_path, const std::string& package_path) {
    int error_number = 0;
    // The list is read in binary: the line reader applies the text rules itself, the same way on
    // every platform.
    file_handle list_file = open_file(list_path.c_str(), "rb", error_number);
    if (!list_file) {
        log_open_failure(error_number, list_path);
        return end_run(exit_failure);
    }
    package_file output;
    package_open_error open_error;
    if (!output.open(package_path, files_before_package(list_file.get()), open_error)) {
        log_package_open_failure(open_error, package_path);
        list_file.reset();
        return end_run(exit_failure);
    }

    file_source list_source(list_file.get());
    line_reader list(list_source, list_line_limit);
    file_package_stream package(output.get());
    package_writer writer;
    int run_result = exit_success;

    const bool finish = begin_package(writer, package, package_path) &&
                        process_font_list(list, list_path, writer, output, run_result) &&
                        finish_package(writer);
    list_file.reset();
    // An unfinished package does not replace the previous one.
    if (!finish || !put_package_in_place(output, package_path)) {
        output.abandon();
        return end_run(exit_failure);
    }
    log_message(format_message(msg::summary, static_cast<unsigned long>(writer.fonts_placed),
                               static_cast<unsigned long>(writer.total)));
    return end_run(run_result);
}

} // namespace
} // namespace glyphpak

int main(int argc, char** argv) {
    using namespace glyphpak;
    platform::open_closed_standard_streams();
    platform::ignore_broken_pipes();
    open_run_log();
    log_message(entry_banner());
    if (argc != 3 || argv[1][0] == '\0' || argv[2][0] == '\0') {
        return usage();
    }
    return run(argv[1], argv[2]);
}
