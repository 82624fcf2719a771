/*
 * Converts text between UTF-8 and UTF-16 and rewrites long paths so that the classic length limit
 * no longer applies. Each conversion measures first and fills second, and gives an empty string
 * for failure as well as for empty input. When no absolute path can be had, the converted path is
 * returned unchanged.
 */
#include "glyphpak/platform/wide_path_windows.h"

#include <climits>
#include <windows.h>

namespace glyphpak::platform {
namespace {

// A folder's path must leave room for a 8.3 name (12 characters) under the classic limit.
constexpr std::size_t classic_limit = MAX_PATH - 12;

std::wstring converted(UINT code_page, DWORD flags, std::string_view text) {
    if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX)) {
        return {};
    }
    const int length = static_cast<int>(text.size());
    const int wide_length = MultiByteToWideChar(code_page, flags, text.data(), length, nullptr, 0);
    if (wide_length <= 0) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
    MultiByteToWideChar(code_page, flags, text.data(), length, wide.data(), wide_length);
    return wide;
}

} // namespace

std::wstring wide_text(std::string_view utf8) {
    std::wstring wide = converted(CP_UTF8, MB_ERR_INVALID_CHARS, utf8);
    // The strict flag fails the whole text at one bad byte, so a single such byte has all of it
    // read in the ANSI code page.
    return wide.empty() ? converted(CP_ACP, 0, utf8) : wide;
}

std::string utf8_text(std::wstring_view wide) {
    if (wide.empty() || wide.size() > static_cast<std::size_t>(INT_MAX)) {
        return {};
    }
    const int length = static_cast<int>(wide.size());
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        return {};
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, text.data(), size, nullptr, nullptr);
    return text;
}

std::wstring wide_path(const char* utf8) {
    std::wstring path = wide_text(utf8);
    if (path.size() < classic_limit || path.rfind(L"\\\\?\\", 0) == 0) {
        return path;
    }
    // The \\?\ form is taken as it is: absolute, with "\" only and no "." or "..", which
    // GetFullPathNameW gives.
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) {
        return path;
    }
    // The measuring call counts the terminating null and a successful filling call does not, hence
    // the resize below.
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    // A length not below the buffer's size means the absolute path grew between the two calls.
    if (length == 0 || length >= size) {
        return path;
    }
    full.resize(length);
    // The UNC prefix replaces the two leading backslashes: \\server\share\a becomes
    // \\?\UNC\server\share\a.
    if (full.rfind(L"\\\\", 0) == 0) {
        return L"\\\\?\\UNC\\" + full.substr(2); // a share: \\server\share\...
    }
    return L"\\\\?\\" + full;
}

} // namespace glyphpak::platform
