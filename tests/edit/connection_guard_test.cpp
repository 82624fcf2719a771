// The editor's connection rules with a clock of the test's own: the head deadline, the cap on
// connections without the token, and that each connection is ended once.
#include "tools/edit/connection_guard.h"

#include <gtest/gtest.h>
#include <vector>

namespace glyphpak::edit {
namespace {

using namespace std::chrono_literals;

struct guard_fixture : ::testing::Test {
    std::vector<connection_guard::connection_id> ended;
    connection_guard guard{guard_limits{5000ms, 3},
                           [this](connection_guard::connection_id id) { ended.push_back(id); }};
    guard_clock::time_point start = guard_clock::now();
};

TEST_F(guard_fixture, a_head_late_by_its_deadline_ends_once) {
    guard.admit(7, 7, start);
    guard.head_begun(7, start + 1s);
    guard.end_overdue(start + 5999ms);
    EXPECT_TRUE(ended.empty());
    guard.end_overdue(start + 6000ms);
    guard.end_overdue(start + 9000ms);
    EXPECT_EQ(ended, (std::vector<connection_guard::connection_id>{7}));
}

TEST_F(guard_fixture, a_head_received_in_time_is_not_ended_and_the_next_has_its_own_deadline) {
    guard.admit(7, 7, start);
    guard.head_begun(7, start);
    guard.head_received(7);
    guard.end_overdue(start + 60s);
    EXPECT_TRUE(ended.empty());
    guard.head_begun(7, start + 60s);
    guard.end_overdue(start + 64s);
    EXPECT_TRUE(ended.empty());
    guard.end_overdue(start + 65s);
    EXPECT_EQ(ended, (std::vector<connection_guard::connection_id>{7}));
}

TEST_F(guard_fixture, past_the_cap_the_oldest_untrusted_connections_end) {
    guard.admit(1, 1, start);
    guard.admit(2, 2, start);
    guard.trusted(2);
    guard.admit(3, 3, start);
    guard.admit(4, 4, start);
    EXPECT_TRUE(ended.empty()); // three untrusted: 1, 3, 4
    guard.admit(5, 5, start);
    guard.admit(6, 6, start);
    // The trusted one stays; the ended ones no longer count.
    EXPECT_EQ(ended, (std::vector<connection_guard::connection_id>{1, 3}));
    EXPECT_EQ(guard.held(), 6u);
}

TEST_F(guard_fixture, the_accepts_order_decides_not_the_order_of_the_calls) {
    guard.admit(20, 2, start);
    guard.admit(40, 4, start);
    guard.admit(30, 3, start);
    // Accepted first, admitted last: it is the oldest, and the one that ends.
    guard.admit(10, 1, start);
    EXPECT_EQ(ended, (std::vector<connection_guard::connection_id>{10}));
    guard.admit(50, 5, start);
    EXPECT_EQ(ended, (std::vector<connection_guard::connection_id>{10, 20}));
}

TEST_F(guard_fixture, a_connection_that_left_is_never_ended) {
    guard.admit(1, 1, start);
    guard.head_begun(1, start);
    guard.leave(1);
    guard.end_overdue(start + 10s);
    EXPECT_TRUE(ended.empty());
    EXPECT_EQ(guard.held(), 0u);
}

} // namespace
} // namespace glyphpak::edit
