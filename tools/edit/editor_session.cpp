#include "tools/edit/editor_session.h"

#include "glyphpak/definition/document.h"
#include "glyphpak/definition/format.h"
#include "glyphpak/io/file_bytes.h"
#include "glyphpak/log/collecting_reporter.h"
#include "glyphpak/package/layout.h"
#include "glyphpak/platform/file_replacement.h"
#include "glyphpak/platform/platform.h"
#include "glyphpak/text/line_reader.h"
#include "tools/edit/editor_platform.h"
#include "tools/edit/font_lint.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>

namespace glyphpak::edit {

namespace {

using json = nlohmann::json;

// The largest body the page sends: a full 256-code font of 127 x 100 pixels is about 3.3 MB.
constexpr std::uint64_t max_number = 1u << 20; // any larger number is out of every range
constexpr char default_sample[] = "The quick brown fox jumps over the lazy dog 0123456789";

std::string dumped(const json& value) {
    // Paths need not be UTF-8; a byte that is not is shown as U+FFFD rather than failing.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

api_response answer(int status, const json& value) {
    return {status, dumped(value)};
}

api_response refusal(int status, std::string_view sentence) {
    return {status, error_body(sentence)};
}

enum class read_outcome { read, not_regular, too_large, failed };

// The whole definition file, binary. Only a regular file is opened, and never more than the
// largest definition is read; `error_number` tells why a read failed.
read_outcome read_definition_file(const std::string& native_path, std::string& bytes,
                                  int& error_number) {
    const file_bytes file =
        read_file_bytes(native_path, largest_definition_size, file_kind::regular_only);
    error_number = file.error_number;
    bytes.clear();
    if (file.not_regular) {
        return read_outcome::not_regular;
    }
    if (file.limit_passed != 0) {
        return read_outcome::too_large;
    }
    if (!file.ok) {
        return read_outcome::failed;
    }
    bytes.assign(file.bytes.begin(), file.bytes.end());
    return read_outcome::read;
}

std::string unreadable(const listed_font& font, int error_number) {
    return font.path + " cannot be read: " + platform::system_error_text(error_number) + ".";
}

// Why a file the list names is not edited, as the font list and a refusal say it.
std::string not_editable(const listed_font& font, read_outcome outcome) {
    if (outcome == read_outcome::not_regular) {
        return font.path + " cannot be edited here: it is not a regular file (a FIFO or a device).";
    }
    return font.path + " cannot be edited here: it is larger than " +
           std::to_string(largest_definition_size) + " bytes, more than any font definition needs.";
}

json drawing_json(const listed_font& font, const font_drawing& drawing,
                  const std::string& version) {
    json glyphs = json::object();
    for (const auto& [code, rows] : drawing.glyphs) {
        glyphs[std::to_string(code)] = rows;
    }
    return {{"index", font.index},
            {"path", font.path},
            {"first", drawing.first},
            {"last", drawing.last},
            {"kind", kind_word(drawing.proportional)},
            {"max_width", drawing.max_width},
            {"height", drawing.height},
            {"glyphs", glyphs},
            {"version", version}};
}

// A field that must be a whole number; numbers beyond every range are kept out of range.
bool read_number(const json& body, const char* name, std::uint32_t& out, std::string& fault) {
    const auto field = body.find(name);
    if (field == body.end() || !field->is_number_integer()) {
        fault = std::string("The field \"") + name + "\" must be a whole number.";
        return false;
    }
    if (field->is_number_unsigned()) {
        const auto value = field->get<std::uint64_t>();
        out = static_cast<std::uint32_t>(value > max_number ? max_number : value);
    } else {
        const auto value = field->get<std::int64_t>();
        out = value < 0 ? static_cast<std::uint32_t>(max_number)
                        : static_cast<std::uint32_t>(value > static_cast<std::int64_t>(max_number)
                                                         ? max_number
                                                         : static_cast<std::uint64_t>(value));
    }
    return true;
}

bool read_code(const std::string& key, std::uint32_t& code) {
    if (key.empty() || key.size() > 7 || key.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const auto result = std::from_chars(key.data(), key.data() + key.size(), code);
    return result.ec == std::errc{};
}

// The JSON shape (400 when it is not the font the page sends); the drawing's rules are checked
// afterwards (422).
bool read_drawing(const json& body, font_drawing& drawing, std::string& fault, int& status) {
    status = 400;
    if (!body.is_object()) {
        fault = "The body must be a JSON object describing the font.";
        return false;
    }
    if (!read_number(body, "first", drawing.first, fault) ||
        !read_number(body, "last", drawing.last, fault) ||
        !read_number(body, "max_width", drawing.max_width, fault) ||
        !read_number(body, "height", drawing.height, fault)) {
        return false;
    }
    const auto kind = body.find("kind");
    if (kind == body.end() || !kind->is_string()) {
        fault = "The field \"kind\" must be \"monospaced\" or \"proportional\".";
        return false;
    }
    const auto glyphs = body.find("glyphs");
    if (glyphs == body.end() || !glyphs->is_object()) {
        fault = "The field \"glyphs\" must be an object of codes and their rows.";
        return false;
    }
    status = 422;
    if (!read_kind_word(kind->get_ref<const std::string&>(), drawing.proportional)) {
        fault = "The kind must be \"monospaced\" or \"proportional\".";
        return false;
    }
    for (const auto& [key, rows] : glyphs->items()) {
        std::uint32_t code = 0;
        if (!read_code(key, code)) {
            fault = "The code \"" + key + "\" is not a character code from 0 to 255.";
            return false;
        }
        if (!rows.is_array()) {
            fault = "The rows of code " + key + " must be a list of strings.";
            return false;
        }
        std::vector<std::string>& out = drawing.glyphs[code];
        for (const json& row : rows) {
            if (!row.is_string()) {
                fault = "The rows of code " + key + " must be a list of strings.";
                return false;
            }
            out.push_back(row.get<std::string>());
        }
    }
    fault = drawing_fault(drawing);
    return fault.empty();
}

json preview_json(const font_lint& lint, std::string_view sample) {
    json preview = json::object();
    if (!lint.ok) {
        return preview;
    }
    const text_preview picture = render_preview(*lint.block, sample);
    preview["width"] = picture.width;
    preview["height"] = picture.height;
    preview["rows"] = picture.rows;
    preview["missing"] = picture.missing_codes;
    return preview;
}

constexpr char no_font[] = "The list names no font with that index.";

bool read_font_file(const listed_font& font, std::string& bytes, api_response& refused) {
    int error_number = 0;
    const read_outcome outcome = read_definition_file(font.native_path, bytes, error_number);
    switch (outcome) {
    case read_outcome::read:
        return true;
    case read_outcome::failed:
        refused = refusal(500, unreadable(font, error_number));
        return false;
    case read_outcome::not_regular:
    case read_outcome::too_large:
        break;
    }
    refused = refusal(422, not_editable(font, outcome));
    return false;
}

// A font that cannot be read has no line of its own: its message stands at the list's line that
// names it, followed by where the name was looked for.
void place_at_list_line(const listed_font& font, const std::string& list_path,
                        const std::string& looked_for, font_lint& lint) {
    const std::string place = list_path + ":" + std::to_string(font.line) + ": ";
    for (std::string& message : lint.messages) {
        message.insert(0, place);
    }
    lint.messages.push_back(place + "the font list names " + font.path +
                            " here (its FONTS: folder, then the entry's name), " + looked_for +
                            "; it could not be read");
}

// The compiler's messages for the file as it is on disk; a file that is not edited gets the
// reason instead, and one that cannot be read the compiler's own message for that, at the list's
// line.
font_lint lint_listed(const listed_font& font, const std::string& list_path,
                      const std::string& looked_for) {
    std::string bytes;
    int error_number = 0;
    const read_outcome outcome = read_definition_file(font.native_path, bytes, error_number);
    switch (outcome) {
    case read_outcome::read:
        return lint_text(font.path, bytes);
    case read_outcome::failed: {
        font_lint lint = lint_file(font.path);
        if (!lint.ok) {
            place_at_list_line(font, list_path, looked_for, lint);
        }
        return lint;
    }
    case read_outcome::not_regular:
    case read_outcome::too_large:
        break;
    }
    font_lint refused;
    refused.messages.push_back(not_editable(font, outcome));
    return refused;
}

bool parse_font_file(const listed_font& font, const std::string& bytes,
                     definition_document& document, api_response& refused) {
    collecting_reporter why; // one error
    if (!parse_definition(bytes, document, why)) {
        refused =
            refusal(422, font.path + " cannot be edited here: " + why.messages.back().text + ".");
        return false;
    }
    return true;
}

// The font of the list's entry, read and taken apart; `font` is null for an index not listed.
bool load_font(const listed_font* font, std::string& bytes, definition_document& document,
               api_response& refused) {
    if (font == nullptr) {
        refused = refusal(404, no_font);
        return false;
    }
    return read_font_file(*font, bytes, refused) &&
           parse_font_file(*font, bytes, document, refused);
}

// A request body that must hold a drawing: 400 for what is not JSON or not its shape, 422 for
// a drawing that breaks a rule.
bool read_body(std::string_view text, json& body, font_drawing& drawing, api_response& refused) {
    body = json::parse(text, nullptr, false);
    if (body.is_discarded()) {
        refused = refusal(400, "The body is not valid JSON.");
        return false;
    }
    std::string fault;
    int status = 0;
    if (!read_drawing(body, drawing, fault, status)) {
        refused = refusal(status, fault);
        return false;
    }
    return true;
}

} // namespace

std::string error_body(std::string_view sentence) {
    return dumped(json{{"error", sentence}});
}

std::string content_version(std::string_view bytes) {
    // FNV-1a over the bytes, with the size beside it: a change of the file changes it.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char byte : bytes) {
        hash = (hash ^ static_cast<unsigned char>(byte)) * 0x100000001b3ull;
    }
    char text[40];
    std::snprintf(text, sizeof text, "%zx-%016llx", bytes.size(),
                  static_cast<unsigned long long>(hash));
    return text;
}

bool editor_session::load_list(const std::string& list_path, std::string& error,
                               const std::string& looked_for) {
    list_path_ = list_path;
    looked_for_ = looked_for;
    std::vector<listed_font> entries;
    if (!read_font_list(list_path, entries, error)) {
        return false;
    }
    if (!entries.empty()) {
        start_index_ = entries.front().index;
    }
    for (listed_font& entry : entries) {
        // A later entry of the same index replaces the earlier one, as in the package.
        saves_.try_emplace(entry.index);
        fonts_[entry.index] = std::move(entry);
    }
    return true;
}

bool editor_session::open_at_start(std::uint32_t index) {
    if (fonts_.count(index) == 0) {
        return false;
    }
    start_index_ = index;
    return true;
}

const listed_font* editor_session::find(std::string_view index) const {
    std::uint32_t number = 0;
    const auto result = std::from_chars(index.data(), index.data() + index.size(), number);
    if (result.ec != std::errc{} || result.ptr != index.data() + index.size()) {
        return nullptr;
    }
    const auto found = fonts_.find(number);
    return found == fonts_.end() ? nullptr : &found->second;
}

api_response editor_session::list() {
    json fonts = json::array();
    for (const auto& [index, font] : fonts_) {
        const font_lint lint = lint_listed(font, list_path_, looked_for_);
        fonts.push_back(
            {{"index", index}, {"path", font.path}, {"ok", lint.ok}, {"messages", lint.messages}});
    }
    // The page opens this font at start, ready to draw.
    const json start = start_index_ == 0 ? json(nullptr) : json(start_index_);
    return answer(200, {{"list", list_path_}, {"fonts", fonts}, {"open", start}});
}

api_response editor_session::font(std::string_view index) {
    const listed_font* font = find(index);
    std::string bytes;
    definition_document document;
    api_response refused;
    if (!load_font(font, bytes, document, refused)) {
        return refused;
    }
    return answer(200, drawing_json(*font, document.values, content_version(bytes)));
}

api_response editor_session::save(std::string_view index, std::string_view body_text) {
    const listed_font* font = find(index);
    json body;
    font_drawing drawing;
    api_response refused;
    if (font == nullptr) {
        return refusal(404, no_font);
    }
    // One save of a file at a time, from its version check to its rename; another one meanwhile
    // is refused rather than kept waiting behind file I/O.
    const std::unique_lock saving(saves_.at(font->index), std::try_to_lock);
    if (!saving.owns_lock()) {
        return refusal(409, font->path + " is being saved by another request; reload it.");
    }
    if (!read_body(body_text, body, drawing, refused)) {
        return refused;
    }
    const auto version = body.find("version");
    if (version == body.end() || !version->is_string()) {
        return refusal(400, "The field \"version\" must be the version the font was loaded at.");
    }
    std::string bytes;
    if (!read_font_file(*font, bytes, refused)) {
        return refused;
    }
    if (content_version(bytes) != version->get_ref<const std::string&>()) {
        return refusal(409, font->path + " changed on disk since it was loaded; reload it.");
    }
    definition_document document;
    if (!parse_font_file(*font, bytes, document, refused)) {
        return refused;
    }
    const std::string written = write_definition(document, drawing);
    if (written != bytes) {
        int replace_error = 0;
        platform::replace_step failed = platform::replace_step::create;
        if (!platform::replace_file(font->native_path.c_str(), written, replace_error, failed)) {
            return refusal(500, font->path + " could not be saved: " +
                                    platform::system_error_text(replace_error) + ".");
        }
    }
    const font_lint lint = lint_text(font->path, written);
    return answer(200, {{"saved", true},
                        {"version", content_version(written)},
                        {"ok", lint.ok},
                        {"messages", lint.messages}});
}

api_response editor_session::check(std::string_view index, std::string_view body_text) {
    const listed_font* font = find(index);
    json body;
    font_drawing drawing;
    api_response refused;
    if (font == nullptr) {
        return refusal(404, no_font);
    }
    if (!read_body(body_text, body, drawing, refused)) {
        return refused;
    }
    std::string bytes;
    definition_document document;
    if (!load_font(font, bytes, document, refused)) {
        return refused;
    }
    const auto sample = body.find("sample");
    const std::string sample_text =
        sample != body.end() && sample->is_string() ? sample->get<std::string>() : default_sample;
    // The messages of the text that Save would write, quoting the file's own path and lines.
    const font_lint lint = lint_text(font->path, write_definition(document, drawing));
    if (lint.ok) {
        const preview_size size = measure_preview(*lint.block, sample_text);
        if (!size.fits) {
            return refusal(422, "The sample would make a preview of " + std::to_string(size.width) +
                                    " x " + std::to_string(size.height) +
                                    " pixels, more than the " +
                                    std::to_string(max_preview_characters) +
                                    " characters a preview may hold.");
        }
    }
    return answer(200, {{"ok", lint.ok},
                        {"messages", lint.messages},
                        {"version", content_version(bytes)},
                        {"preview", preview_json(lint, sample_text)}});
}

api_response editor_session::version(std::string_view index) {
    const listed_font* font = find(index);
    std::string bytes;
    api_response refused;
    if (font == nullptr) {
        return refusal(404, no_font);
    }
    if (!read_font_file(*font, bytes, refused)) {
        return refused;
    }
    return answer(200, {{"version", content_version(bytes)}});
}

} // namespace glyphpak::edit
