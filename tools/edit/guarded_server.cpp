#include "tools/edit/guarded_server.h"

#include <chrono>
#include <utility>

namespace glyphpak::edit {

namespace {

constexpr auto deadline_poll = std::chrono::milliseconds(100);

// The connection whose request this thread is handling: each connection has a thread of its own.
thread_local socket_t current_connection = INVALID_SOCKET;
// Where this thread's connection came in the accepts.
thread_local std::uint64_t current_accepted = 0;

// One thread per connection, joined when it has ended or when the server stops. The guard caps
// the connections that have not shown the token; those that have are the page's own.
class thread_per_connection : public httplib::TaskQueue {
  public:
    void enqueue(std::function<void()> work) override {
        const std::lock_guard hold(lock_);
        join_ended();
        connection_thread& started = threads_.emplace_back();
        // The library calls this from its accept loop, one connection after another.
        started.thread = std::thread([work = std::move(work), &started, accepted = ++accepted_] {
            current_accepted = accepted;
            work();
            started.ended = true;
        });
    }
    void shutdown() override {
        const std::lock_guard hold(lock_);
        for (connection_thread& running : threads_) {
            running.thread.join();
        }
        threads_.clear();
    }
    void on_idle() override {
        const std::lock_guard hold(lock_);
        join_ended();
    }

  private:
    struct connection_thread {
        std::thread thread;
        std::atomic<bool> ended{false};
    };
    void join_ended() {
        for (auto it = threads_.begin(); it != threads_.end();) {
            if (it->ended) {
                it->thread.join();
                it = threads_.erase(it);
            } else {
                ++it;
            }
        }
    }
    std::mutex lock_;
    std::uint64_t accepted_ = 0;
    std::list<connection_thread> threads_; // a list: a running thread refers to its element
};

// Only this editor may listen on its port: another program of the same user may not share it
// (which the library's default, SO_REUSEPORT, would allow, splitting the connections between the
// two). SO_REUSEADDR only lets a restarted editor take its port at once; Windows needs the
// exclusive flag for the same.
void own_port_only(socket_t sock) {
    int yes = 1;
#ifdef _WIN32
    setsockopt(sock, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes),
               sizeof(yes));
#else
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
#endif
}

// Shut down, not closed: the connection's own thread closes the socket after it has left the guard.
void end_connection(connection_guard::connection_id id) {
    httplib::detail::shutdown_socket(static_cast<socket_t>(id));
}

} // namespace

guarded_server::guarded_server(guard_limits limits) : guard_(limits, end_connection) {
    new_task_queue = [] { return new thread_per_connection; };
    set_socket_options(own_port_only);
    // The idle loop joins the threads of ended connections now and then.
    set_idle_interval(0, 200000);
    watcher_ = std::thread([this] { watch_deadlines(); });
}

guarded_server::~guarded_server() {
    {
        const std::lock_guard hold(watch_lock_);
        closing_ = true;
    }
    watch_wake_.notify_all();
    watcher_.join();
}

void guarded_server::trust_current_connection() {
    if (current_connection != INVALID_SOCKET) {
        guard_.trusted(static_cast<connection_guard::connection_id>(current_connection));
    }
}

void guarded_server::watch_deadlines() {
    std::unique_lock hold(watch_lock_);
    while (!closing_) {
        watch_wake_.wait_for(hold, deadline_poll);
        guard_.end_overdue(guard_clock::now());
    }
}

bool guarded_server::process_and_close_socket(socket_t sock) {
    const auto id = static_cast<connection_guard::connection_id>(sock);
    guard_.admit(id, current_accepted, guard_clock::now());
    current_connection = sock;
    // As the library's own loop, with the guard told when each request begins and when its head
    // has been read.
    const bool served = httplib::detail::process_server_socket(
        svr_sock_, sock, keep_alive_max_count_, keep_alive_timeout_sec_, read_timeout_sec_,
        read_timeout_usec_, write_timeout_sec_, write_timeout_usec_,
        [this, id](httplib::Stream& stream, bool close_connection, bool& connection_closed) {
            guard_.head_begun(id, guard_clock::now());
            return process_request(stream, close_connection, connection_closed,
                                   [this, id](httplib::Request&) { guard_.head_received(id); });
        });
    current_connection = INVALID_SOCKET;
    guard_.leave(id);
    httplib::detail::shutdown_socket(sock);
    httplib::detail::close_socket(sock);
    return served;
}

} // namespace glyphpak::edit
