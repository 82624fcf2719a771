#include "glyphpak/lint/list_compile.h"

#include "glyphpak/compiler/compile_font.h"
#include "glyphpak/definition/format.h"
#include "glyphpak/io/memory_package_stream.h"
#include "glyphpak/io/streams.h"
#include "glyphpak/lint/lint_notes.h"
#include "glyphpak/list/list_format.h"
#include "glyphpak/log/diagnostic_text.h"
#include "glyphpak/log/failure.h"
#include "glyphpak/log/message_format.h"
#include "glyphpak/log/messages.h"
#include "glyphpak/package/package_writer.h"
#include "glyphpak/platform/platform.h"
#include "glyphpak/text/line_reader.h"

#include <cstdlib>
#include <memory>
#include <optional>

namespace glyphpak {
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

    // Every message of a list's compilation names its line, so each has the line form.
    void append(const report_message& message) {
        lines += diagnostic_text("", message);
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

// The package writer's warning (a reused index), which is not a list fault.
class placement_reporter final : public reporter {
  public:
    explicit placement_reporter(diagnostic_reporter& out) : out_(out) {}
    void report(const report_message& message) override { out_.append(message); }

  private:
    diagnostic_reporter& out_;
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
    const failure note =
        message(msg::lint_looked_for, std::string(entry.path).c_str(), scope.looked_for.c_str());
    out.append({note.text, note.severity, list_path, entry.line});
}

std::uint32_t lint_font(const list_entry& entry, const std::string& list_path, font_block& block,
                        diagnostic_reporter& out, compile_findings& found,
                        const list_scope& scope) {
    const std::size_t font_start = out.lines.size();
    out.in_font = true;
    const std::uint32_t size = compile_font(std::string(entry.path), block, out, &found);
    out.in_font = false;
    if (!scope.skip_warnings || !found.metadata.source.empty()) {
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
        result.unopened = message(msg::cannot_read, list_path.c_str(), "fopen",
                                  platform::system_error_text(open_error))
                              .at(list_path);
        return result;
    }
    result.opened = true;
    file_source source(list_file.get());
    line_reader list(source, list_line_limit);
    diagnostic_reporter out;
    const auto block = std::make_unique<font_block>();
    // The fonts are placed as glyphpak places them, so that a later font on an index that holds
    // one is warned about by the same rule. Memory does not fail.
    memory_package_stream package;
    placement_reporter placing(out);
    package_writer writer;
    begin_package(writer, package, list_path, placing);
    compile_findings found;
    const walk_end end = walk_font_list(list, list_path, out, [&](const list_entry& entry) {
        if (scope.only_index != 0 && entry.index != scope.only_index) {
            return walk_step::go_on;
        }
        ++result.fonts;
        result.definitions.emplace_back(entry.native_path);
        const std::uint32_t size = lint_font(entry, list_path, *block, out, found, scope);
        if (size == 0) {
            ++result.failed;
            return walk_step::go_on;
        }
        place_font(writer, entry.index, block->view(), {list_path, entry.line});
        if (on_font) {
            on_font(entry, *block, found);
        }
        return walk_step::go_on;
    });
    finish_package(writer);
    result.package.assign(package.bytes.begin(), package.bytes.end());
    result.list_faults = end == walk_end::read_failed || out.list_faults != 0;
    result.diagnostics = std::move(out.lines);
    return result;
}

} // namespace glyphpak
