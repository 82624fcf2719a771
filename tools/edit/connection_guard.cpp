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

void connection_guard::admit(connection_id id, guard_clock::time_point now) {
    const std::lock_guard hold(lock_);
    std::size_t untrusted = 0;
    for (const connection& held : connections_) {
        untrusted += !held.trusted && !held.ended ? 1 : 0;
    }
    // The oldest untrusted connections go first: a page's request is new and quick, a slow
    // client's is old.
    for (connection& held : connections_) {
        if (untrusted < limits_.untrusted_connections) {
            break;
        }
        if (!held.trusted && !held.ended) {
            held.ended = true;
            end_(held.id);
            --untrusted;
        }
    }
    connections_.push_back({id, now, now + limits_.head_deadline, true, false, false});
}

void connection_guard::head_begun(connection_id id, guard_clock::time_point now) {
    const std::lock_guard hold(lock_);
    if (connection* held = find(id)) {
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
