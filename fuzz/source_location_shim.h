// Forced into every translation unit of the fuzz build. clang 14 has no
// __builtin_source_location, so libstdc++'s <source_location> declares nothing under it; the
// clang builtins below give the same call-site line and file.
#pragma once

#include <source_location>

#if !defined(__cpp_lib_source_location)
namespace std {
struct source_location {
    static constexpr source_location current(unsigned line = __builtin_LINE(),
                                             unsigned column = __builtin_COLUMN(),
                                             const char* file = __builtin_FILE(),
                                             const char* function = __builtin_FUNCTION()) noexcept {
        source_location where;
        where.line_ = line;
        where.column_ = column;
        where.file_ = file;
        where.function_ = function;
        return where;
    }
    constexpr unsigned line() const noexcept { return line_; }
    constexpr unsigned column() const noexcept { return column_; }
    constexpr const char* file_name() const noexcept { return file_; }
    constexpr const char* function_name() const noexcept { return function_; }

  private:
    unsigned line_ = 0;
    unsigned column_ = 0;
    const char* file_ = "";
    const char* function_ = "";
};
} // namespace std
#endif
