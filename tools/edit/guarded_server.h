// The editor's HTTP server: the library's server, with the connection guard in front of each
// connection and a thread of its own per connection, so that one slow client holds one thread and
// never the page's requests. The library still parses every request; this only decides how long
// a connection may take and how many may wait.
#pragma once

#include "tools/edit/connection_guard.h"

#include <atomic>
#include <condition_variable>
#include <httplib.h>
#include <list>
#include <mutex>
#include <thread>

namespace glyphpak::edit {

class guarded_server : public httplib::Server {
  public:
    explicit guarded_server(guard_limits limits);
    ~guarded_server() override;
    guarded_server(const guarded_server&) = delete;
    guarded_server& operator=(const guarded_server&) = delete;

    // Called from a request handler: the connection of the request being handled has shown the
    // access token.
    void trust_current_connection();
    // The connections held now (for the tests' look at what is left).
    std::size_t connections_held() { return guard_.held(); }

  private:
    bool process_and_close_socket(socket_t sock) override;
    void watch_deadlines();

    connection_guard guard_;
    std::atomic<bool> closing_{false};
    std::mutex watch_lock_;
    std::condition_variable watch_wake_;
    std::thread watcher_;
};

} // namespace glyphpak::edit
