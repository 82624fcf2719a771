#include "glyphpak/list/font_list.h"

#include "glyphpak/compiler/compile_font.h"
#include "glyphpak/list/list_walker.h"
#include "glyphpak/log/message_format.h"
#include "glyphpak/log/messages.h"
#include "glyphpak/log/report.h"
#include "glyphpak/package/font_block.h"
#include "glyphpak/platform/platform.h"

#include <memory>

namespace glyphpak {

namespace {

// Finishing the package would replace a definition that is the package path's file.
bool is_package_file(const list_entry& entry, const package_file& output, reporter& out) {
    const std::string native(entry.native_path);
    if (!output.is_package(platform::look_up_path(native.c_str()).identity)) {
        return false;
    }
    report(out, message_severity::error,
           format_message(msg::error_fopen, msg::refusal_same_as_package,
                          std::string(entry.path).c_str()),
           {entry.native_path, 1});
    return true;
}

} // namespace

list_outcome process_font_list(line_reader& list, const std::string& list_path,
                               package_writer& writer, const package_file& output, reporter& out) {
    // One block buffer for the whole run: each font is built in it and appended from it.
    const auto block = std::make_unique<font_block>();
    list_outcome outcome = list_outcome::completed;
    const walk_end end = walk_font_list(list, list_path, out, [&](const list_entry& entry) {
        const message_place listed{list_path, entry.line};
        const std::string path(entry.path);
        report(out, message_severity::progress,
               format_message(msg::processing_font, path.c_str(), unsigned{entry.index}), listed);
        if (is_package_file(entry, output, out)) {
            outcome = list_outcome::package_failed;
            return walk_step::stop;
        }
        if (compile_font(path, *block, out) == 0) {
            outcome = list_outcome::font_failed;
            return walk_step::stop;
        }
        switch (place_font(writer, entry.index, block->view(), listed)) {
        case place_result::placed:
            return walk_step::go_on;
        case place_result::write_failed:
            // Charged to the font whose bytes did not arrive, like a font that failed.
            outcome = list_outcome::font_failed;
            return walk_step::stop;
        case place_result::too_large:
            outcome = list_outcome::package_failed;
            return walk_step::stop;
        }
        return walk_step::stop;
    });
    return end == walk_end::read_failed ? list_outcome::list_read_failed : outcome;
}

} // namespace glyphpak
