/*
 * Charges elapsed time to one phase at a time. A single static object holds the current phase and
 * the moment its stretch began; scopes switch it on entry and back on exit, so they must nest. Its
 * destructor prints the sums.
 */
#include "glyphpak/timing/phase_times.h"

#if defined(GLYPHPAK_PHASE_TIMES)
#include <array>
#include <chrono>
#include <cstdio>

namespace glyphpak {

namespace {

using run_clock = std::chrono::steady_clock;

// Indexed by run_phase value, so the order must match the enumerators.
constexpr const char* phase_names[run_phase_count] = {"other", "read", "split", "pack",
                                                      "write", "sync", "rename"};

// The totals, printed when the program ends; the time before the first scope counts as "other"
// from the moment the program's static data is set up.
struct phase_totals {
    std::array<run_clock::duration, run_phase_count> spent{};
    std::array<unsigned long, run_phase_count> entered{};
    run_phase current = run_phase::other;
    run_clock::time_point since = run_clock::now();
    run_clock::time_point start = since;

    // One clock reading ends a stretch and starts the next, so the phases add up to the total.
    void switch_to(run_phase next) {
        const run_clock::time_point now = run_clock::now();
        spent[static_cast<std::size_t>(current)] += now - since;
        since = now;
        current = next;
    }

    ~phase_totals() {
        // Charges the stretch still open and moves since to the end point of the total.
        switch_to(current);
        const double total = std::chrono::duration<double, std::milli>(since - start).count();
        for (std::size_t p = 0; p < run_phase_count; ++p) {
            std::fprintf(stderr, "phase %-6s %9.3f ms %8lu\n", phase_names[p],
                         std::chrono::duration<double, std::milli>(spent[p]).count(), entered[p]);
        }
        std::fprintf(stderr, "phase total  %9.3f ms\n", total);
    }
};

phase_totals totals;

} // namespace

// The outer phase is saved before switch_to overwrites it; going back to it later adds no entry.
phase_scope::phase_scope(run_phase phase) : outer_(totals.current) {
    ++totals.entered[static_cast<std::size_t>(phase)];
    totals.switch_to(phase);
}

phase_scope::~phase_scope() {
    totals.switch_to(outer_);
}

} // namespace glyphpak
#endif
