#include "tools/list_compile.h"

#include "glyphpak/compiler/compile_font.h"
#include "glyphpak/definition/format.h"
#include "glyphpak/io/memory_package_stream.h"
#include "glyphpak/io/streams.h"
#include "glyphpak/list/list_format.h"
#include "glyphpak/log/collecting_reporter.h"
#include "glyphpak/log/message_format.h"
#include "glyphpak/log/messages.h"
#include "glyphpak/package/package_writer.h"
#include "glyphpak/platform/platform.h"
#include "glyphpak/text/line_reader.h"
#include "tools/commands/list_folder.h"
#include "tools/commands/tool_reporter.h"
#include "tools/lint_notes.h"
#include "tools/tool_command.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace glyphpak::tool {
namespace {

// Turns every warning and error into one diagnostic line; progress messages are left out. What
// is reported outside a font's compilation comes from the list itself: an invalid line or a
// failed read, which are list faults.
class diagnostic_reporter final : public reporter {
  public:
    void report(const report_message& message) override {
        if (message.severity == message_severity::progress) {
            return;
        }
        if (!in_font) {
            ++list_faults;
        }
        if (message.severity == message_severity::error) {
            error_file = message.file;
            error_line = message.line;
            error_text = message.text;
        }
        const std::size_t start = lines.size();
        append(message);
        if (in_font && is_skip_warning(message)) {
            skips.emplace_back(start, lines.size() - start);
        }
    }

    // Takes out the skip warnings of the font compiled last.
    void drop_skips() {
        for (auto skip = skips.rbegin(); skip != skips.rend(); ++skip) {
            lines.erase(skip->first, skip->second);
        }
        skips.clear();
    }

    // A warning of the walk's own (a reused index), which is not a list fault.
    // Every message of a list's compilation names its line, so each has the line form.
    void append(const report_message& message) {
        lines += diagnostic_text({}, message);
        lines += '\n';
    }

    std::string lines;
    bool in_font = false;
    unsigned long list_faults = 0;
    std::string error_file; // where the latest error was, for its note
    unsigned long error_line = 0;
    std::string error_text;
    std::vector<std::pair<std::size_t, std::size_t>> skips; // the current font's, in `lines`

  private:
    static bool is_skip_warning(const report_message& message) {
        static const std::string_view format = msg::warning_skipping;
        const std::string_view words = format.substr(0, format.find('%'));
        return message.severity == message_severity::warning &&
               message.text.substr(0, words.size()) == words;
    }
};

// One font: lint's own warnings on its header lines come first, as they stand before every
// line the compiler reports on, then the compiler's messages, each error followed by its note.
// A definition that cannot be opened has no line of its own: its error and note stand at the
// list's line that names it, and the note says which folder the name was taken from.
void place_at_list_line(const list_entry& entry, const std::string& list_path,
                        const list_scope& scope, std::size_t font_start, diagnostic_reporter& out) {
    const std::string error = out.error_text;
    out.lines.resize(font_start);
    out.append({error, message_severity::error, list_path, entry.line});
    const std::string note = "the font list names " + std::string(entry.path) +
                             " here (its FONTS: folder, then the entry's name), " +
                             looked_for_sentence(scope.folder_given) + "; it could not be opened";
    out.append({note, message_severity::note, list_path, entry.line});
}

std::uint32_t lint_font(const list_entry& entry, const std::string& list_path, font_block& block,
                        diagnostic_reporter& out, const list_scope& scope) {
    compile_findings found;
    const std::size_t font_start = out.lines.size();
    out.in_font = true;
    const std::uint32_t size = compile_font(std::string(entry.path), block, out, &found);
    out.in_font = false;
    if (!scope.skip_warnings || !read_metadata(found.free_header_lines).source.empty()) {
        out.drop_skips();
    }
    out.skips.clear();
    if (found.fault == definition_fault::open_failed) {
        place_at_list_line(entry, list_path, scope, font_start, out);
        return 0;
    }
    if (found.fault != definition_fault::none) {
        out.append({fault_note(found), message_severity::note, out.error_file, out.error_line});
    }
    std::optional<font_view> font;
    if (size != 0) {
        font = block.view();
    }
    diagnostic_reporter own;
    for (const lint_warning& warning : misreadings(found, font)) {
        own.append({warning.text, message_severity::warning, entry.native_path, warning.line});
    }
    out.lines.insert(font_start, own.lines);
    return size;
}

} // namespace

bool verbose_requested(bool flag) {
    const char* setting = std::getenv("GLYPHPAK_VERBOSE");
    return flag || (setting != nullptr && *setting != '\0' && std::string_view(setting) != "0");
}

compiled_list compile_list(const std::string& list_path, const compiled_font_handler& on_font,
                           const list_scope& scope) {
    compiled_list result;
    int open_error = 0;
    const file_handle list_file = open_file(list_path.c_str(), "rb", open_error);
    if (!list_file) {
        result.diagnostics =
            "cannot read " + list_path + ": fopen: " + platform::system_error_text(open_error);
        return result;
    }
    result.opened = true;
    file_source source(list_file.get());
    line_reader list(source, list_line_limit);
    diagnostic_reporter out;
    const auto block = std::make_unique<font_block>();
    // Which indexes hold a compiled font, as the package would: a later font on one of them
    // would overwrite it, which glyphpak warns about.
    std::array<bool, max_font_index + 1> placed{};
    const walk_end end = walk_font_list(list, list_path, out, [&](const list_entry& entry) {
        if (scope.only_index != 0 && entry.index != scope.only_index) {
            return walk_step::go_on;
        }
        ++result.fonts;
        result.definitions.emplace_back(entry.native_path);
        const std::uint32_t size = lint_font(entry, list_path, *block, out, scope);
        if (size == 0) {
            ++result.failed;
            return walk_step::go_on;
        }
        if (placed[entry.index]) {
            const std::string text =
                format_message(msg::warning_index_reused, unsigned{entry.index});
            out.append({text, message_severity::warning, list_path, entry.line});
        }
        placed[entry.index] = true;
        if (on_font) {
            on_font(entry, *block);
        }
        return walk_step::go_on;
    });
    result.list_faults = end == walk_end::read_failed || out.list_faults != 0;
    result.diagnostics = std::move(out.lines);
    return result;
}

font_metadata definition_metadata(const std::string& native_path) {
    int error = 0;
    const file_handle file = open_file(native_path.c_str(), "rb", error);
    if (!file) {
        return {};
    }
    file_source source(file.get());
    line_reader lines(source, definition_line_limit);
    // The ";" lines before the five value lines.
    std::vector<std::string> header;
    text_line line;
    while (header.size() < max_header_lines && lines.read_line(line) &&
           line.text().substr(0, 1) == ";") {
        header.emplace_back(line.text());
    }
    if (header.size() < header_value_lines) {
        return {};
    }
    header.resize(header.size() - header_value_lines);
    return read_metadata(header);
}

int compile_list_package(const std::string& list_path, std::string_view command,
                         listed_package& out, const list_scope& scope,
                         const list_fault_words& words) {
    memory_package_stream stream;
    collecting_reporter writer_messages; // memory does not fail; the list's warnings are lint's
    package_writer writer;
    begin_package(writer, stream, list_path, writer_messages);
    std::vector<std::pair<std::uint32_t, std::string>> definitions;
    const compiled_list list = compile_list(
        list_path,
        [&](const list_entry& entry, const font_block& block) {
            place_font(writer, entry.index, block.view());
            definitions.emplace_back(entry.index, std::string(entry.native_path));
        },
        scope);
    if (!list.opened) {
        say(command, list.diagnostics);
        return exit_usage;
    }
    if (words.warnings || !list.clean()) {
        std::fputs(list.diagnostics.c_str(), stderr);
    }
    if (!list.clean()) {
        say(command, list_path + " has errors; " + std::string(words.outcome));
        return exit_findings;
    }
    finish_package(writer);
    out.bytes.assign(stream.bytes.begin(), stream.bytes.end());
    out.inputs.push_back(list_path);
    out.inputs.insert(out.inputs.end(), list.definitions.begin(), list.definitions.end());
    for (const auto& [index, path] : definitions) {
        out.metadata[index] = definition_metadata(path);
    }
    return exit_ok;
}

} // namespace glyphpak::tool
