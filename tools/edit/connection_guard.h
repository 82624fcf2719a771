// Who may hold the editor's server: every connection has a few seconds to send each request head,
// and only a few connections may wait at once without having shown the access token. A client that
// opens connections and sends nothing, or a header line now and then, so can neither hold a thread
// for long nor crowd out the page's own requests.
//
// The guard keeps the book and ends a connection through the function it is given, while it holds
// its lock: a connection leaves the guard before its socket is closed, so the socket that is ended
// is always the connection's own, never a later one that the system gave the same number. Times
// are passed in, so that the rules can be tested without waiting.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace glyphpak::edit {

using guard_clock = std::chrono::steady_clock;

struct guard_limits {
    // The time from a request's first byte to the end of its head.
    std::chrono::milliseconds head_deadline{5000};
    // Connections held at once that have not yet sent a valid token.
    std::size_t untrusted_connections = 16;
};

class connection_guard {
  public:
    using connection_id = std::uintptr_t; // the socket
    using end_function = std::function<void(connection_id)>;
    connection_guard(guard_limits limits, end_function end)
        : limits_(limits), end_(std::move(end)) {}

    // A new connection, the `accepted`-th one the server took (each connection's thread starts in
    // its own time, so the order is the accept's, not the call's); past the cap the untrusted
    // ones accepted first end, which may be this one.
    void admit(connection_id id, std::uint64_t accepted, guard_clock::time_point now);
    // A request begins (its first byte is there); its head must be complete by the deadline.
    void head_begun(connection_id id, guard_clock::time_point now);
    void head_received(connection_id id);
    // The connection has shown the access token: it no longer counts against the cap.
    void trusted(connection_id id);
    void leave(connection_id id);
    // Ends the connections whose request head is late, each once.
    void end_overdue(guard_clock::time_point now);
    std::size_t held();

  private:
    struct connection {
        connection_id id;
        std::uint64_t accepted;
        guard_clock::time_point head_due;
        bool waiting_for_head = false;
        bool trusted = false;
        bool ended = false; // named for shutdown; its thread still has to leave
    };
    connection* find(connection_id id);

    guard_limits limits_;
    end_function end_;
    std::mutex lock_;
    std::vector<connection> connections_;
};

} // namespace glyphpak::edit
