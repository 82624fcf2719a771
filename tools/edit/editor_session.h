// What the editor's JSON API does, apart from HTTP: the fonts of one list, each definition file
// read, checked, compiled for its messages and saved only through the list's own entries. Every
// answer is a status and a JSON body; the server only routes requests here.
#pragma once

#include "glyphpak/log/reporter.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace glyphpak::edit {

struct api_response {
    int status = 200;
    std::string body; // JSON
};

struct listed_font {
    std::uint32_t index = 0;
    std::string path;        // as the list builds it ("\" between folders), as messages quote it
    std::string native_path; // as it is opened
    unsigned long line = 0;  // the list's line that names it
};

class editor_session {
  public:
    // Reads the list once; its entries are the only files ever read or written. Returns false
    // after reporting why the list cannot be opened or read. `looked_for` says where the list's
    // names are looked for, for a font that cannot be read.
    bool load_list(const std::string& list_path, reporter& out, const std::string& looked_for = {});
    // Makes `index` the font the page opens at start (the list's first entry until then).
    // Returns false when the list names no font with that index.
    bool open_at_start(std::uint32_t index);

    api_response list();
    api_response font(std::string_view index);
    // Saves a drawing that was loaded at the body's "version".
    api_response save(std::string_view index, std::string_view body);
    // The compiler's messages and the preview for a drawing that is not saved.
    api_response check(std::string_view index, std::string_view body);
    // The version of the file on disk now, so that the page sees a change made elsewhere.
    api_response version(std::string_view index);

    std::size_t font_count() const { return fonts_.size(); }

  private:
    const listed_font* find(std::string_view index) const;

    // Set by load_list and only read afterwards, so requests share them without a lock. No lock
    // is held across file I/O but a font's own save, which no request waits for.
    std::string list_path_;
    std::string looked_for_;
    std::map<std::uint32_t, listed_font> fonts_;
    std::map<std::uint32_t, std::mutex> saves_;
    std::uint32_t start_index_ = 0; // 0 while the list names no font
};

// The sentence body of a refusal: {"error": sentence}.
std::string error_body(std::string_view sentence);

// A file's version: changes whenever its bytes do.
std::string content_version(std::string_view bytes);

} // namespace glyphpak::edit
