/*
 * Makes the access token and checks the header text that must carry it or name this server,
 * keeping no state between calls. cookie_value and bearer_token return an empty string when they
 * find nothing. A caller has to rule that out before same_secret, which finds two empty strings
 * equal. is_own_origin strips the scheme and leaves the rest to is_own_host, so both follow one
 * rule for name and port.
 */
#include "tools/edit/access_check.h"

#include "tools/edit/editor_platform.h"

#include <cctype>

namespace glyphpak::edit {

namespace {

constexpr std::size_t token_bytes = 16;

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The cast matters where char is signed: tolower is undefined for negative values other
        // than EOF.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string make_token() {
    unsigned char random[token_bytes];
    if (!secure_random_bytes(random, sizeof random)) {
        return {};
    }
    static const char digits[] = "0123456789abcdef";
    std::string token;
    for (const unsigned char byte : random) {
        // The high half comes first, so byte 0xa7 becomes "a7" and 16 bytes give 32 digits.
        token += digits[byte >> 4];
        token += digits[byte & 15];
    }
    return token;
}

bool same_secret(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    volatile unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Differing bits are gathered over the whole length with no early exit; volatile keeps the
        // compiler from cutting the loop short.
        difference = static_cast<unsigned char>(difference | (a[i] ^ b[i]));
    }
    return difference == 0;
}

bool is_own_host(std::string_view host, int port) {
    // Built in two steps: GCC 12 at -O3 warns (-Wrestrict) on ":" + std::to_string(...).
    std::string suffix = ":";
    suffix += std::to_string(port);
    // The size test comes first so that the subtraction cannot wrap, and it also refuses an empty
    // name. For port 8080, "localhost:8080" is 14 characters, less 5 for the suffix, leaving the 9
    // of the name.
    if (host.size() <= suffix.size() || host.substr(host.size() - suffix.size()) != suffix) {
        return false;
    }
    const std::string_view name = host.substr(0, host.size() - suffix.size());
    return name == "127.0.0.1" || same_ignoring_case(name, "localhost");
}

bool is_own_origin(std::string_view origin, int port) {
    constexpr std::string_view scheme = "http://";
    return origin.size() > scheme.size() && origin.substr(0, scheme.size()) == scheme &&
           is_own_host(origin.substr(scheme.size()), port);
}

std::string cookie_value(std::string_view header, std::string_view name) {
    while (!header.empty()) {
        const std::size_t end = header.find(';');
        const std::string_view pair = trimmed(header.substr(0, end));
        const std::size_t equals = pair.find('=');
        // The split is at the first equals sign, so a value may hold more of them; the first
        // cookie of that name wins.
        if (equals != std::string_view::npos && pair.substr(0, equals) == name) {
            return std::string(pair.substr(equals + 1));
        }
        if (end == std::string_view::npos) {
            break;
        }
        header.remove_prefix(end + 1);
    }
    return {};
}

std::string bearer_token(std::string_view header) {
    constexpr std::string_view scheme = "Bearer ";
    if (header.size() <= scheme.size() || header.substr(0, scheme.size()) != scheme) {
        return {};
    }
    return std::string(trimmed(header.substr(scheme.size())));
}

} // namespace glyphpak::edit
