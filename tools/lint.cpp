// glyphpak-tool lint LIST: compiles every entry of a font list with the compiler itself (no
// package is written), goes on past fonts that fail, and prints each fault the way compilers do,
// so that editors and CI jump to it: "path:line: error: <message>" and "path:line: warning:
// <message>" for skipped codes, reused indexes and invalid list lines, then "N fonts, M failed".
// Each error of a font is followed by "path:line: note: ..." saying in plain words what the
// compiler found there; header lines that compile but read otherwise than they look, and a
// monospaced font of several widths, are warnings of lint's own, which do not fail it.
// Exit 1 when a font failed, a list line was invalid or the list could not be read to its end,
// else 0; 2 when the list cannot be opened.
#include "glyphpak/compiler/compile_font.h"
#include "glyphpak/io/streams.h"
#include "glyphpak/list/list_format.h"
#include "glyphpak/list/list_walker.h"
#include "glyphpak/log/message_format.h"
#include "glyphpak/log/messages.h"
#include "glyphpak/platform/platform.h"
#include "glyphpak/text/line_reader.h"
#include "tools/commands.h"
#include "tools/lint_notes.h"
#include "tools/output_file.h"
#include "tools/package_input.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace glyphpak::tool {
namespace {

constexpr char command_name[] = "lint";

// Turns every warning and error into one diagnostic line; progress messages are left out. What
// is reported outside a font's compilation comes from the list itself: an invalid line or a
// failed read, which fail the lint.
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
        }
        append(message);
    }

    // A warning of the lint's own (a reused index), which is not a list fault.
    void append(const report_message& message) {
        add_line(message.file, message.line,
                 message.severity == message_severity::error ? "error" : "warning", message.text);
    }

    void add_line(std::string_view file, unsigned long line, const char* kind,
                  std::string_view text) {
        lines.append(file);
        lines += ':';
        lines += std::to_string(line);
        lines += ": ";
        lines += kind;
        lines += ": ";
        lines.append(text);
        lines += '\n';
    }

    std::string lines;
    bool in_font = false;
    unsigned long list_faults = 0;
    std::string error_file; // where the latest error was, for its note
    unsigned long error_line = 0;
};

// One font: lint's own warnings on its header lines come first, as they stand before every
// line the compiler reports on, then the compiler's messages, each error followed by its note.
std::uint32_t lint_font(const list_entry& entry, font_block& block, diagnostic_reporter& out) {
    compile_findings found;
    const std::size_t font_start = out.lines.size();
    out.in_font = true;
    const std::uint32_t size = compile_font(std::string(entry.path), block, out, &found);
    out.in_font = false;
    if (found.fault != definition_fault::none) {
        out.add_line(out.error_file, out.error_line, "note", fault_note(found));
    }
    std::optional<font_view> font;
    if (size != 0) {
        font = block.view();
    }
    diagnostic_reporter own;
    for (const lint_warning& warning : misreadings(found, font)) {
        own.add_line(entry.native_path, warning.line, "warning", warning.text);
    }
    out.lines.insert(font_start, own.lines);
    return size;
}

struct lint_counts {
    unsigned long fonts = 0;
    unsigned long failed = 0;
};

int run_lint(const std::string& list_path) {
    int open_error = 0;
    const file_handle list_file = open_file(list_path.c_str(), "rb", open_error);
    if (!list_file) {
        say(command_name,
            "cannot read " + list_path + ": fopen: " + platform::system_error_text(open_error));
        return exit_usage;
    }
    file_source source(list_file.get());
    line_reader list(source, list_line_limit);
    diagnostic_reporter out;
    const auto block = std::make_unique<font_block>();
    // Which indexes hold a compiled font, as the package would: a later font on one of them
    // would overwrite it, which glyphpak warns about.
    std::array<bool, max_font_index + 1> placed{};
    lint_counts counts;
    const walk_end end = walk_font_list(list, list_path, out, [&](const list_entry& entry) {
        ++counts.fonts;
        const std::uint32_t size = lint_font(entry, *block, out);
        if (size == 0) {
            ++counts.failed;
            return walk_step::go_on;
        }
        if (placed[entry.index]) {
            const std::string text =
                format_message(msg::warning_index_reused, unsigned{entry.index});
            out.append({text, message_severity::warning, list_path, entry.line});
        }
        placed[entry.index] = true;
        return walk_step::go_on;
    });
    const bool list_faults = end == walk_end::read_failed || out.list_faults != 0;
    out.lines += format_message("%lu fonts, %lu failed\n", counts.fonts, counts.failed);
    std::string error;
    if (!write_output("", out.lines, error)) {
        say(command_name, error);
        return exit_usage;
    }
    return counts.failed != 0 || list_faults ? exit_findings : exit_ok;
}

} // namespace

command_run setup_lint(CLI::App& command) {
    auto path = std::make_shared<std::string>();
    command.add_option("LIST", *path, "font list file")->required();
    return [path] { return run_lint(*path); };
}

} // namespace glyphpak::tool
