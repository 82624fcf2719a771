#include "tools/edit/editor_server.h"

#include "glyphpak/log/failure.h"
#include "tools/edit/access_check.h"
#include "tools/edit/editor_platform.h"
#include "tools/edit/editor_session.h"
#include "tools/edit/guarded_server.h"
#include "tools/edit/page_assets.h"
#include "tools/tool_command.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace glyphpak::edit {

namespace {

constexpr char command_name[] = "edit";
constexpr char loopback[] = "127.0.0.1";
constexpr std::size_t max_body = 4 * 1024 * 1024;
constexpr char json_type[] = "application/json";
constexpr auto stop_poll = std::chrono::milliseconds(50);
constexpr auto stop_grace = std::chrono::seconds(3);
// A stop waits for the connections a browser keeps open; one idle second ends them.
constexpr time_t keep_alive_seconds = 1;
// Each request head must arrive within this time, and this many connections may wait at once
// without having shown the token; the oldest of them is dropped for a new one.
constexpr guard_limits connection_limits{std::chrono::seconds(5), 16};

struct server_identity {
    std::string token;
    int port = 0;
    std::string cookie_name; // one per port: two editors on one machine keep their own cookies
};

void set_common_headers(httplib::Response& res) {
    // Nothing of the page may come from elsewhere, run inline or be framed by another site; the
    // address with the token is never sent on as a referrer.
    res.set_header("Content-Security-Policy",
                   "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
                   "connect-src 'self'; form-action 'none'; frame-ancestors 'none'; "
                   "base-uri 'none'");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Referrer-Policy", "no-referrer");
    res.set_header("Cache-Control", "no-store");
}

void send_json(httplib::Response& res, const api_response& answer) {
    res.status = answer.status;
    res.set_content(answer.body, json_type);
}

void refuse(httplib::Response& res, int status, const failure& why) {
    send_json(res, {status, error_body(why.text)});
}

enum class token_carrier { none, bearer, cookie };

token_carrier carries_token(const httplib::Request& req, const server_identity& identity) {
    const std::string bearer = bearer_token(req.get_header_value("Authorization"));
    if (!bearer.empty()) {
        return same_secret(bearer, identity.token) ? token_carrier::bearer : token_carrier::none;
    }
    const std::string cookie = cookie_value(req.get_header_value("Cookie"), identity.cookie_name);
    return !cookie.empty() && same_secret(cookie, identity.token) ? token_carrier::cookie
                                                                  : token_carrier::none;
}

bool is_page(const httplib::Request& req) {
    return req.path == "/" || req.path == "/index.html";
}

bool is_api(const httplib::Request& req) {
    return req.path.rfind("/api/", 0) == 0;
}

// An API request comes from the editor's own page, or from a program that is no browser page:
// a browser names another page's origin and site, and the cookie alone, which a browser also
// sends for a page of another port, is not enough without the page's header. A token in the
// Authorization header is itself a header no other page can send without a preflight.
bool from_own_page(const httplib::Request& req, token_carrier carrier, int port) {
    if (req.has_header("Origin") && !is_own_origin(req.get_header_value("Origin"), port)) {
        return false;
    }
    if (req.has_header("Sec-Fetch-Site") &&
        req.get_header_value("Sec-Fetch-Site") != "same-origin") {
        return false;
    }
    return carrier != token_carrier::cookie || req.get_header_value(page_header) == "1";
}

// Runs before any route: the Host check for every request, the token for all but the icon.
httplib::Server::HandlerResponse check_access(const httplib::Request& req, httplib::Response& res,
                                              const server_identity& identity,
                                              guarded_server& server) {
    set_common_headers(res);
    if (!is_own_host(req.get_header_value("Host"), identity.port)) {
        refuse(res, 403, message(msg::edit_not_own_host));
        return httplib::Server::HandlerResponse::Handled;
    }
    if (req.path == "/favicon.ico") {
        return httplib::Server::HandlerResponse::Unhandled;
    }
    const token_carrier carrier = carries_token(req, identity);
    if (carrier != token_carrier::none) {
        server.trust_current_connection();
        if (is_api(req) && !from_own_page(req, carrier, identity.port)) {
            refuse(res, 403, message(msg::edit_not_own_page));
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    }
    if (is_page(req) && req.has_param("token") &&
        same_secret(req.get_param_value("token"), identity.token)) {
        // The page gets the token as a cookie that scripts cannot read and other sites cannot
        // send, and the address loses it, so it stays out of the history.
        res.set_header("Set-Cookie", identity.cookie_name + "=" + identity.token +
                                         "; Path=/; HttpOnly; SameSite=Strict");
        res.set_redirect("/", 303);
        return httplib::Server::HandlerResponse::Handled;
    }
    if (is_page(req)) {
        res.status = 403;
        res.set_content(std::string(page_refused_html), "text/html; charset=utf-8");
    } else {
        refuse(res, 403, message(msg::edit_no_valid_token));
    }
    return httplib::Server::HandlerResponse::Handled;
}

failure fallback_sentence(int status) {
    switch (status) {
    case 400:
        return message(msg::edit_malformed);
    case 404:
        return message(msg::edit_nothing_here);
    case 405:
        return message(msg::edit_wrong_method);
    case 413:
        return message(msg::edit_body_too_large);
    default:
        return message(msg::edit_request_failed, status);
    }
}

// The body as it arrives, in pieces, so that one sent in chunks (which the library's own limit
// does not count) is refused with 413 as soon as it passes the limit, like one with a length.
bool read_body(const httplib::Request& req, const httplib::ContentReader& content,
               std::string& body, httplib::Response& res) {
    // A stated length over the limit is refused before a byte of the body is read.
    bool too_large =
        req.has_header("Content-Length") &&
        std::strtoull(req.get_header_value("Content-Length").c_str(), nullptr, 10) > max_body;
    const bool read =
        !too_large && content([&body, &too_large](const char* data, std::size_t length) {
            if (length > max_body - body.size()) {
                too_large = true;
                return false;
            }
            body.append(data, length);
            return true;
        });
    if (too_large) {
        // The rest of the body is never read: the connection ends with the answer.
        res.set_header("Connection", "close");
        refuse(res, 413, fallback_sentence(413));
        return false;
    }
    if (!read) {
        refuse(res, 400, fallback_sentence(400));
        return false;
    }
    return true;
}

void add_routes(httplib::Server& server, editor_session& session) {
    server.Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(page_html), "text/html; charset=utf-8");
    });
    server.Get("/index.html", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(page_html), "text/html; charset=utf-8");
    });
    server.Get("/editor.css", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(page_css), "text/css; charset=utf-8");
    });
    server.Get("/editor.js", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(page_script), "text/javascript; charset=utf-8");
    });
    server.Get("/favicon.ico", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(favicon_bytes(), "image/x-icon");
    });
    server.Get("/api/list", [&session](const httplib::Request&, httplib::Response& res) {
        send_json(res, session.list());
    });
    // Any run of digits is routed; the session answers 404 for an index the list does not name.
    server.Get(R"(/api/font/(\d+))",
               [&session](const httplib::Request& req, httplib::Response& res) {
                   send_json(res, session.font(req.matches[1].str()));
               });
    server.Put(R"(/api/font/(\d+))", [&session](const httplib::Request& req, httplib::Response& res,
                                                const httplib::ContentReader& content) {
        std::string body;
        if (read_body(req, content, body, res)) {
            send_json(res, session.save(req.matches[1].str(), body));
        }
    });
    server.Post(R"(/api/check/(\d+))",
                [&session](const httplib::Request& req, httplib::Response& res,
                           const httplib::ContentReader& content) {
                    std::string body;
                    if (read_body(req, content, body, res)) {
                        send_json(res, session.check(req.matches[1].str(), body));
                    }
                });
    server.Get(R"(/api/version/(\d+))",
               [&session](const httplib::Request& req, httplib::Response& res) {
                   send_json(res, session.version(req.matches[1].str()));
               });
}

void configure(guarded_server& server, editor_session& session, const server_identity& identity) {
    server.set_payload_max_length(max_body);
    server.set_keep_alive_timeout(keep_alive_seconds);
    server.set_pre_routing_handler(
        [&identity, &server](const httplib::Request& req, httplib::Response& res) {
            return check_access(req, res, identity, server);
        });
    // Every refusal has a sentence, also those the library answers itself (413, 404, 400).
    server.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
            if (res.body.empty()) {
                set_common_headers(res);
                refuse(res, res.status, fallback_sentence(res.status));
            }
            return httplib::Server::HandlerResponse::Handled;
        }));
    server.set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
            refuse(res, 500, message(msg::edit_failed));
        });
    add_routes(server, session);
}

int bind(httplib::Server& server, int port) {
    if (port == 0) {
        return server.bind_to_any_port(loopback);
    }
    return server.bind_to_port(loopback, port) ? port : -1;
}

} // namespace

int run_editor(const server_options& options) {
    editor_session session;
    tool::stderr_reporter out(command_name);
    if (!session.load_list(options.list_path, out, options.looked_for)) {
        return tool::exit_usage;
    }
    if (options.font != 0 && !session.open_at_start(static_cast<std::uint32_t>(options.font))) {
        tool::say(command_name,
                  message(msg::edit_no_such_index, options.list_path.c_str(), options.font));
        return tool::exit_usage;
    }
    server_identity identity;
    identity.token = make_token();
    if (identity.token.empty()) {
        tool::say(command_name, message(msg::edit_no_token));
        return tool::exit_usage;
    }
    guarded_server server(connection_limits);
    configure(server, session, identity);
    install_stop_handlers();
    identity.port = bind(server, options.port);
    if (identity.port <= 0) {
        tool::say(command_name, message(msg::edit_cannot_listen, loopback, options.port));
        return tool::exit_usage;
    }
    identity.cookie_name = "glyphpak_edit_" + std::to_string(identity.port);
    const std::string url = "http://" + std::string(loopback) + ":" +
                            std::to_string(identity.port) + "/?token=" + identity.token;
    std::printf("%s\n",
                message(msg::edit_listening, options.list_path.c_str(), url.c_str()).text.c_str());
    std::fflush(stdout);
    if (options.open_browser && !open_browser(url)) {
        tool::say(command_name, message(msg::edit_no_browser));
    }

    std::atomic<bool> listening_ended{false};
    std::thread watcher([&server, &listening_ended] {
        while (!stop_requested() && !listening_ended) {
            std::this_thread::sleep_for(stop_poll);
        }
        // A stop asked for before the server's loop has begun would go unseen by that loop.
        while (!server.is_running() && !listening_ended) {
            std::this_thread::sleep_for(stop_poll);
        }
        server.stop();
        // A request that does not end (a client that never finishes sending) must not keep the
        // editor running after a stop: past the grace period it ends without waiting for it.
        // Every save is a rename, so no file is left half written.
        const auto deadline = std::chrono::steady_clock::now() + stop_grace;
        while (!listening_ended) {
            if (std::chrono::steady_clock::now() >= deadline) {
                std::fflush(stdout);
                std::_Exit(tool::exit_ok);
            }
            std::this_thread::sleep_for(stop_poll);
        }
    });
    const bool listened = server.listen_after_bind();
    listening_ended = true;
    watcher.join();
    if (!listened && !stop_requested()) {
        tool::say(command_name, message(msg::edit_server_stopped));
        return tool::exit_usage;
    }
    return tool::exit_ok;
}

} // namespace glyphpak::edit
