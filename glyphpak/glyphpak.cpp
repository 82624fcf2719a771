// glyphpak LIST PACKAGE: compiles every font definition file the font list names into one font
// package. The driver owns the run log, both files and the package writer, and decides how the
// run ends: 0 success, 4 wrong arguments, 8 failure.
#include "glyphpak/format.h"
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

void log_open_failure(int error_number, const std::string& path,
                      std::source_location where = std::source_location::current()) {
    log_message(
        format_message(msg::error_fopen, platform::system_error_text(error_number), path.c_str()),
        where);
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
    file_handle package_file = open_file(package_path.c_str(), "wb+", error_number);
    if (!package_file) {
        log_open_failure(error_number, package_path);
        list_file.reset();
        return end_run(exit_failure);
    }

    file_source list_source(list_file.get());
    line_reader list(list_source, list_line_limit);
    file_package_stream package(package_file.get());
    package_writer writer;
    int run_result = exit_success;

    const bool finish = begin_package(writer, package, package_path) &&
                        process_font_list(list, list_path, writer, run_result) &&
                        finish_package(writer);
    list_file.reset();
    package_file.reset();
    if (!finish) {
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
    open_run_log();
    log_message(entry_banner());
    if (argc != 3 || argv[1][0] == '\0' || argv[2][0] == '\0') {
        return usage();
    }
    return run(argv[1], argv[2]);
}
