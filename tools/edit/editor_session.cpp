#include "tools/edit/editor_session.h"

#include "glyphpak/definition/document.h"
#include "glyphpak/definition/format.h"
#include "glyphpak/io/file_bytes.h"
#include "glyphpak/log/collecting_reporter.h"
#include "glyphpak/log/failure.h"
#include "glyphpak/package/layout.h"
#include "glyphpak/platform/file_replacement.h"
#include "glyphpak/platform/platform.h"
#include "glyphpak/text/line_reader.h"
#include "tools/edit/editor_platform.h"
#include "tools/edit/font_lint.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>

namespace glyphpak::edit {

namespace {

using json = nlohmann::json;

// The largest body the page sends: a full 256-code font of 127 x 100 pixels is about 3.3 MB.
constexpr std::uint64_t max_number = 1u << 20; // any larger number is out of every range
// Stands in when a check request brings no sample, or one that is not a string.
constexpr char default_sample[] = "The quick brown fox jumps over the lazy dog 0123456789";

std::string dumped(const json& value) {
    // Paths need not be UTF-8; a byte that is not is shown as U+FFFD rather than failing.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

api_response answer(int status, const json& value) {
    return {status, dumped(value)};
}

api_response refusal(int status, const failure& why) {
    return {status, error_body(why.text)};
}

// not_regular and too_large describe the file itself and end in the not_editable sentence. failed
// is a system error, the one outcome for which callers use the error number.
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

// Why a file the list names is not edited, as the font list and a refusal say it.
failure not_editable(const listed_font& font, read_outcome outcome) {
    if (outcome == read_outcome::not_regular) {
        return message(msg::edit_font_not_regular, font.path.c_str());
    }
    return message(msg::edit_font_too_large, font.path.c_str(), largest_definition_size);
}

// JSON object keys are strings, so code 65 is sent under "65", the form read_code takes back. The
// fields are those read_drawing expects, and the version is what save asks for; index and path
// only inform the page.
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
bool read_number(const json& body, const char* name, std::uint32_t& out, api_response& refused) {
    const auto field = body.find(name);
    if (field == body.end() || !field->is_number_integer()) {
        refused = refusal(400, message(msg::edit_field_not_number, name));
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

// Takes decimal digits only, with no sign or space. Seven digits reach at most 9999999, which fits
// 32 bits, so the conversion cannot overflow. The upper limit of 255 is not tested here: "999" is
// read as 999.
bool read_code(const std::string& key, std::uint32_t& code) {
    if (key.empty() || key.size() > 7 || key.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const auto result = std::from_chars(key.data(), key.data() + key.size(), code);
    return result.ec == std::errc{};
}

// The JSON shape (400 when it is not the font the page sends); the drawing's rules are checked
// afterwards (422).
bool read_drawing(const json& body, font_drawing& drawing, api_response& refused) {
    if (!body.is_object()) {
        refused = refusal(400, message(msg::edit_body_not_object));
        return false;
    }
    if (!read_number(body, "first", drawing.first, refused) ||
        !read_number(body, "last", drawing.last, refused) ||
        !read_number(body, "max_width", drawing.max_width, refused) ||
        !read_number(body, "height", drawing.height, refused)) {
        return false;
    }
    const auto kind = body.find("kind");
    if (kind == body.end() || !kind->is_string()) {
        refused = refusal(400, message(msg::edit_field_kind));
        return false;
    }
    const auto glyphs = body.find("glyphs");
    if (glyphs == body.end() || !glyphs->is_object()) {
        refused = refusal(400, message(msg::edit_field_glyphs));
        return false;
    }
    if (!read_kind_word(kind->get_ref<const std::string&>(), drawing.proportional)) {
        refused = refusal(422, message(msg::edit_kind_invalid));
        return false;
    }
    for (const auto& [key, rows] : glyphs->items()) {
        std::uint32_t code = 0;
        if (!read_code(key, code)) {
            refused = refusal(422, message(msg::edit_code_invalid, key.c_str()));
            return false;
        }
        std::vector<std::string>& out = drawing.glyphs[code];
        const bool all_strings =
            rows.is_array() &&
            std::all_of(rows.begin(), rows.end(), [](const json& row) { return row.is_string(); });
        if (!all_strings) {
            refused = refusal(422, message(msg::edit_rows_not_strings, key.c_str()));
            return false;
        }
        for (const json& row : rows) {
            out.push_back(row.get<std::string>());
        }
    }
    collecting_reporter why; // one error
    if (!drawing_writable(drawing, why)) {
        refused = {422, error_body(why.messages.back().text)};
        return false;
    }
    return true;
}

// A font that did not compile has no block to draw, so its preview is an empty object. For one
// that did, check has already measured the picture and refused a sample that does not fit.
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

bool read_font_file(const listed_font& font, std::string& bytes, api_response& refused) {
    int error_number = 0;
    const read_outcome outcome = read_definition_file(font.native_path, bytes, error_number);
    switch (outcome) {
    case read_outcome::read:
        return true;
    case read_outcome::failed:
        refused = refusal(500, message(msg::edit_font_unreadable, font.path.c_str(),
                                       platform::system_error_text(error_number)));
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
    const auto at_list_line = [&](const std::string& text) {
        return message(msg::edit_at_list_line, list_path.c_str(), font.line, text.c_str()).text;
    };
    for (std::string& text : lint.messages) {
        text = at_list_line(text);
    }
    lint.messages.push_back(at_list_line(
        message(msg::edit_font_looked_for, font.path.c_str(), looked_for.c_str()).text));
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
    refused.messages.push_back(not_editable(font, outcome).text);
    return refused;
}

bool parse_font_file(const listed_font& font, const std::string& bytes,
                     definition_document& document, api_response& refused) {
    collecting_reporter why; // one error
    if (!parse_definition(bytes, document, why)) {
        refused = refusal(422, message(msg::edit_font_not_editable, font.path.c_str(),
                                       why.messages.back().text.c_str()));
        return false;
    }
    return true;
}

// The font of the list's entry, read and taken apart; `font` is null for an index not listed.
bool load_font(const listed_font* font, std::string& bytes, definition_document& document,
               api_response& refused) {
    if (font == nullptr) {
        refused = refusal(404, message(msg::edit_no_font));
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
        refused = refusal(400, message(msg::edit_body_not_json));
        return false;
    }
    return read_drawing(body, drawing, refused);
}

} // namespace

// The sentence passes through the JSON library, so quotes and line breaks in it are escaped. The
// server builds its own refusals with this too, which gives the page one shape for every error.
std::string error_body(std::string_view sentence) {
    return dumped(json{{"error", sentence}});
}

// Equal bytes give equal versions, whatever the file's time stamps say. An empty file has the
// version "0-cbf29ce484222325".
std::string content_version(std::string_view bytes) {
    // FNV-1a over the bytes, with the size beside it: a change of the file changes it.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char byte : bytes) {
        hash = (hash ^ static_cast<unsigned char>(byte)) * 0x100000001b3ull;
    }
    // Room for the longest result: 16 digits of size, a dash, 16 digits of hash and the final zero
    // make 34 characters.
    char text[40];
    std::snprintf(text, sizeof text, "%zx-%016llx", bytes.size(),
                  static_cast<unsigned long long>(hash));
    return text;
}

bool editor_session::load_list(const std::string& list_path, reporter& out,
                               const std::string& looked_for) {
    list_path_ = list_path;
    looked_for_ = looked_for;
    std::vector<listed_font> entries;
    if (!read_font_list(list_path, entries, out)) {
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

// Call it after load_list, which fills the table searched here and sets the start index itself. An
// unknown index changes nothing.
bool editor_session::open_at_start(std::uint32_t index) {
    if (fonts_.count(index) == 0) {
        return false;
    }
    start_index_ = index;
    return true;
}

// The whole text must be a number: "12a" is refused, "007" finds font 7, and a value beyond 32
// bits fails the conversion, so a very long run of digits ends as a 404. The result points into
// fonts_, which only load_list changes.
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

// The version is computed from the same bytes the drawing was parsed from; a second read could
// pair an old drawing with a newer version and let a save overwrite that change.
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
        return refusal(404, message(msg::edit_no_font));
    }
    // One save of a file at a time, from its version check to its rename; another one meanwhile
    // is refused rather than kept waiting behind file I/O.
    const std::unique_lock saving(saves_.at(font->index), std::try_to_lock);
    if (!saving.owns_lock()) {
        return refusal(409, message(msg::edit_font_being_saved, font->path.c_str()));
    }
    if (!read_body(body_text, body, drawing, refused)) {
        return refused;
    }
    const auto version = body.find("version");
    if (version == body.end() || !version->is_string()) {
        return refusal(400, message(msg::edit_field_version));
    }
    std::string bytes;
    if (!read_font_file(*font, bytes, refused)) {
        return refused;
    }
    if (content_version(bytes) != version->get_ref<const std::string&>()) {
        return refusal(409, message(msg::edit_font_changed, font->path.c_str()));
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
            return refusal(500, message(msg::edit_font_not_saved, font->path.c_str(),
                                        platform::system_error_text(replace_error)));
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
        return refusal(404, message(msg::edit_no_font));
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
            return refusal(422, message(msg::edit_preview_too_large,
                                        static_cast<unsigned long long>(size.width),
                                        static_cast<unsigned long long>(size.height),
                                        static_cast<unsigned long long>(max_preview_characters)));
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
        return refusal(404, message(msg::edit_no_font));
    }
    if (!read_font_file(*font, bytes, refused)) {
        return refused;
    }
    return answer(200, {{"version", content_version(bytes)}});
}

} // namespace glyphpak::edit
