// Where a run's time goes, for the benchmark: a build configured with GLYPHPAK_PHASE_TIMES=ON
// charges the time between the points below to the phase that was running and prints the totals
// on the standard error stream at exit. Every other build compiles the points to nothing, so the
// program's work, output and speed are those of the plain build.
//
// A phase_scope charges its own time only: a read started inside the glyph section is charged to
// reading, and the glyph section goes on being charged once the read is over.
#pragma once

#include <cstddef>

namespace glyphpak {

enum class run_phase {
    other,  // start, the font list, the header lines, the end of the run
    read,   // the reads of definition text into the line reader's buffer
    split,  // the one pass over each block that finds line feeds and pattern characters
    pack,   // the glyph section: lines taken and rows packed from those bits
    write,  // the package's bytes handed to the file
    sync,   // the new package's data made durable before it gets its name
    rename, // the new package renamed over the old one
};
inline constexpr std::size_t run_phase_count = 7;

#if defined(GLYPHPAK_PHASE_TIMES)
class phase_scope {
  public:
    explicit phase_scope(run_phase phase);
    ~phase_scope();
    phase_scope(const phase_scope&) = delete;
    phase_scope& operator=(const phase_scope&) = delete;

  private:
    run_phase outer_;
};
#else
class phase_scope {
  public:
    explicit phase_scope(run_phase) {}
    phase_scope(const phase_scope&) = delete;
    phase_scope& operator=(const phase_scope&) = delete;
};
#endif

} // namespace glyphpak
