/*
 * Keeps one entry per connection from admit() to leave(), with a single lock over the whole list.
 * Ending a connection only marks its entry and calls the end function; the entry stays until
 * leave() removes it. That function runs under the lock, which is not recursive, so it must not
 * call back into the guard.
 */
#include "tools/edit/connection_guard.h"

#include <algorithm>

namespace glyphpak::edit {

connection_guard::connection* connection_guard::find(connection_id id) {
    for (connection& held : connections_) {
        if (held.id == id) {
            return &held;
        }
    }
    return nullptr;
}

void connection_guard::admit(connection_id id, std::uint64_t accepted,
                             guard_clock::time_point now) {
    const std::lock_guard hold(lock_);
    // The entry starts out waiting for a head, so a client that never sends a byte also becomes
    // overdue.
    connections_.push_back({id, accepted, now + limits_.head_deadline, true, false, false});
    // Ended entries no longer count, or those still due to leave would push out further
    // connections.
    const auto waits = [](const connection& held) { return !held.trusted && !held.ended; };
    auto untrusted = static_cast<std::size_t>(std::ranges::count_if(connections_, waits));
    // The oldest untrusted connections go first: a page's request is new and quick, a slow
    // client's is old.
    while (untrusted > limits_.untrusted_connections) {
        connection* oldest = nullptr;
        for (connection& held : connections_) {
            if (waits(held) && (oldest == nullptr || held.accepted < oldest->accepted)) {
                oldest = &held;
            }
        }
        // There is an oldest one here, since the count above the cap includes at least one match.
        // With a cap of 16, a 17th waiting connection ends exactly one.
        oldest->ended = true;
        end_(oldest->id);
        --untrusted;
    }
}

void connection_guard::head_begun(connection_id id, guard_clock::time_point now) {
    const std::lock_guard hold(lock_);
    if (connection* held = find(id)) {
        // Each further request on a kept-open connection starts a fresh deadline.
        held->waiting_for_head = true;
        held->head_due = now + limits_.head_deadline;
    }
}

void connection_guard::head_received(connection_id id) {
    const std::lock_guard hold(lock_);
    if (connection* held = find(id)) {
        held->waiting_for_head = false;
    }
}

void connection_guard::trusted(connection_id id) {
    const std::lock_guard hold(lock_);
    if (connection* held = find(id)) {
        held->trusted = true;
    }
}

void connection_guard::leave(connection_id id) {
    const std::lock_guard hold(lock_);
    std::erase_if(connections_, [id](const connection& held) { return held.id == id; });
}

void connection_guard::end_overdue(guard_clock::time_point now) {
    const std::lock_guard hold(lock_);
    for (connection& held : connections_) {
        // The deadline holds for trusted connections too.
        if (held.waiting_for_head && !held.ended && now >= held.head_due) {
            held.ended = true;
            end_(held.id);
        }
    }
}

std::size_t connection_guard::held() {
    const std::lock_guard hold(lock_);
    return connections_.size();
}

} // namespace glyphpak::edit
