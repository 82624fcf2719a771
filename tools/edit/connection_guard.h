// Who may hold the editor's server: every connection has a few seconds to send each request head,
// and only a few connections may wait at once without having shown the access token. A client that
// opens connections and sends nothing, or a header line now and then, so can neither hold a thread
// for long nor crowd out the page's own requests.
//
// The guard only keeps the book; the server shuts down the sockets it names. Times are passed in,
// so that the rules can be tested without waiting.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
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
    explicit connection_guard(guard_limits limits) : limits_(limits) {}

    // A new connection; returns the connections that must end to make room for it (the oldest
    // untrusted ones).
    std::vector<connection_id> admit(connection_id id, guard_clock::time_point now);
    // A request begins (its first byte is there); its head must be complete by the deadline.
    void head_begun(connection_id id, guard_clock::time_point now);
    void head_received(connection_id id);
    // The connection has shown the access token: it no longer counts against the cap.
    void trusted(connection_id id);
    void leave(connection_id id);
    // The connections whose request head is late; each is named once.
    std::vector<connection_id> overdue(guard_clock::time_point now);
    std::size_t held();

  private:
    struct connection {
        connection_id id;
        guard_clock::time_point admitted;
        guard_clock::time_point head_due;
        bool waiting_for_head = false;
        bool trusted = false;
        bool ended = false; // named for shutdown; its thread still has to leave
    };
    connection* find(connection_id id);

    guard_limits limits_;
    std::mutex lock_;
    std::vector<connection> connections_; // in the order admitted
};

} // namespace glyphpak::edit
