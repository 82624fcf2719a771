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

// The value of cookie `name` in a Cookie header, empty when absent.
std::string cookie_value(std::string_view header, std::string_view name);

// The token of "Bearer TOKEN", empty for any other Authorization header.
std::string bearer_token(std::string_view header);

} // namespace glyphpak::edit
