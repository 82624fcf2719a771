/*
 * Stores header lines until the first other line ends the block for good, counting but not storing
 * those past the limit.
 */
#include "glyphpak/definition/header_block.h"

namespace glyphpak {

header_block::step header_block::take(std::string_view line) {
    if (ended_ || !is_header_line(line)) {
        ended_ = true;
        return step::ended;
    }
    ++met_;
    if (kept_ == max_header_lines) {
        return step::too_many;
    }
    lines_[kept_++].assign(line);
    return step::kept;
}

} // namespace glyphpak
