/*
 * Looks code pages up by name, and characters up within a page, by linear search over constant
 * tables. The pages handed out are entries of code_pages itself, so their addresses identify them
 * and can be compared.
 */
#include "glyphpak/encoding/code_pages.h"

namespace glyphpak {
namespace {

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

// The lowest code wins if two share a code point. Pass a real code point: no_code_point would
// match the first undefined code.
std::optional<std::uint32_t> code_page::code(std::uint32_t code_point) const {
    for (std::uint32_t code = 0; code < table->size(); ++code) {
        if ((*table)[code] == code_point) {
            return code;
        }
    }
    return std::nullopt;
}

const code_page* find_code_page(std::string_view name) {
    for (const code_page& page : code_pages) {
        if (same_name(page.name, name)) {
            return &page;
        }
    }
    return nullptr;
}

// Relies on latin1 being the first entry of code_pages.
const code_page& latin1() {
    return code_pages[0];
}

std::string code_page_names() {
    std::string names;
    for (const code_page& page : code_pages) {
        if (!names.empty()) {
            names += ", ";
        }
        names += page.name;
    }
    return names;
}

} // namespace glyphpak
