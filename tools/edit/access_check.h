// Who may talk to the editor: a request must name the server by its loopback address and port
// (a page of another site that reaches the port through a rebound DNS name sends its own name),
// and carry the access token, as "Authorization: Bearer TOKEN" or in the cookie the page is given.
#pragma once

#include <string>
#include <string_view>

namespace glyphpak::edit {

// 128 bits from the system's cryptographic random source as 32 hexadecimal digits; empty when
// the source fails.
std::string make_token();

// Equal strings, compared in a time that does not depend on where they differ.
bool same_secret(std::string_view a, std::string_view b);

// "127.0.0.1:PORT" or "localhost:PORT" (either case).
bool is_own_host(std::string_view host, int port);

// "http://" and an own host: the Origin a browser sends for the editor's own page.
bool is_own_origin(std::string_view origin, int port);

// The header the editor's page adds to every API request. A page of another origin (another port
// of 127.0.0.1 included, which the cookie's SameSite does not tell apart) can send it only after
// a preflight, and the editor answers no preflight.
inline constexpr char page_header[] = "X-Glyphpak-Edit";

// The value of cookie `name` in a Cookie header, empty when absent.
std::string cookie_value(std::string_view header, std::string_view name);

// The token of "Bearer TOKEN", empty for any other Authorization header.
std::string bearer_token(std::string_view header);

} // namespace glyphpak::edit
