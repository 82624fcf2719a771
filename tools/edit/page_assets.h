// The editor's page, compiled into the program from tools/edit/page/ (nothing is fetched from
// the network), and its icon.
#pragma once

#include <string>
#include <string_view>

namespace glyphpak::edit {

extern const std::string_view page_html;
extern const std::string_view page_css;
extern const std::string_view page_script;
extern const std::string_view page_refused_html; // shown without a valid token

// A 16 x 16 icon (a "g" in ink on paper) in the .ico format.
std::string favicon_bytes();

} // namespace glyphpak::edit
