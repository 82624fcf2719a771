/*
 * Loads a package file whole, has the reader check it, and turns the violations found into lines
 * on standard error. load_package keeps path, bytes and contents in one heap object, so they live
 * and die together. find_valid_font then narrows from the file to one font and explains a refusal;
 * its overload on bare contents does the work for both forms, as does that of report_errors.
 */
#include "tools/commands/package_input.h"

#include "glyphpak/log/failure.h"
#include "glyphpak/log/message_format.h"
#include "glyphpak/log/messages.h"

#include <cstring>

namespace glyphpak::tool {

failure unreadable_file(const std::string& path, const file_bytes& file) {
    // A nonzero limit means that the size stopped the read, so the message gives that limit
    // instead of a failed call and its error text.
    if (file.limit_passed != 0) {
        return message(msg::cannot_read_too_large, path.c_str(), file.limit_passed).at(path);
    }
    return message(msg::cannot_read, path.c_str(), file.failed_call,
                   std::strerror(file.error_number))
        .at(path);
}

std::unique_ptr<package_input> load_package(const std::string& path, std::string_view command) {
    auto input = std::make_unique<package_input>();
    input->path = path;
    input->file = read_file_bytes(path, largest_package_size);
    if (!input->file.ok) {
        say(command, unreadable_file(path, input->file));
        return nullptr;
    }
    // The reader is given the bytes in their final place. Parsing a local buffer and copying it in
    // afterwards would leave the contents referring to the old one.
    input->contents = read_package(input->file.bytes);
    return input;
}

report_message violation_message(const std::string& path, const violation& found) {
    report_message message{
        found.text, found.warning ? message_severity::warning : message_severity::error, path};
    message.offset = found.offset;
    return message;
}

std::string violation_line(const std::string& path, const violation& found) {
    return diagnostic_text("", violation_message(path, found));
}

void report_errors(const package_input& input, std::string_view command) {
    report_errors(input.path, input.contents, command);
}

void report_errors(const std::string& path, const package_contents& contents,
                   std::string_view command) {
    stderr_reporter out(command);
    for (const violation& found : contents.violations) {
        if (!found.warning) {
            out.report(violation_message(path, found));
        }
    }
}

// Returns the first match in the order of the violations, so one fault stands for the whole file
// even when several are present.
const violation* package_fault(const package_contents& contents) {
    for (const violation& fault : contents.violations) {
        if (fault.code == violation_code::header_cut_off ||
            fault.code == violation_code::bad_magic ||
            fault.code == violation_code::slot_table_cut_off) {
            return &fault;
        }
    }
    return nullptr;
}

const package_font* find_valid_font(std::string_view command, const package_input& package,
                                    std::uint32_t index) {
    return find_valid_font(command, package.path, package.contents, index);
}

const package_font* find_valid_font(std::string_view command, const std::string& path,
                                    const package_contents& contents, std::uint32_t index) {
    // Asked before the index is looked up: with a broken header or slot table, "no font at the
    // index" would mislead.
    if (const violation* fault = package_fault(contents)) {
        say(command, message(msg::not_a_package, path.c_str(), fault->text.c_str()));
        return nullptr;
    }
    const package_font* font = contents.font(index);
    if (font == nullptr) {
        say(command, message(msg::no_such_font, path.c_str(), index));
        return nullptr;
    }
    if (!font->valid) {
        // Lists the errors of the whole package, not just those of this font, and then ends with
        // the sentence that names the font.
        report_errors(path, contents, command);
        say(command, message(msg::font_not_valid, index, path.c_str()));
        return nullptr;
    }
    return font;
}

} // namespace glyphpak::tool
