#include "glyphpak/platform/platform.h"
#include "tools/edit/editor_platform.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

// clang-format off
#include <io.h>
#include <windows.h>
#include <bcrypt.h>
// clang-format on

namespace glyphpak::edit {

namespace {

std::atomic<bool> stop_event{false};

// Runs on a thread of its own that the console starts for Ctrl-C, Ctrl-Break or the window being
// closed; the server's loop sees the flag and ends, after any save in progress.
BOOL WINAPI record_stop(DWORD) {
    stop_event = true;
    return TRUE;
}

std::wstring wide(const std::string& utf8) {
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(),
                        length);
    return text;
}

} // namespace

bool secure_random_bytes(unsigned char* out, std::size_t size) {
    return BCryptGenRandom(nullptr, out, static_cast<ULONG>(size),
                           BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
}

void install_stop_handlers() {
    SetConsoleCtrlHandler(record_stop, TRUE);
}

bool stop_requested() {
    return stop_event;
}

bool open_browser(const std::string& url) {
    // The URL is the editor's own (http://127.0.0.1:PORT/...); the shell starts the user's
    // browser for it, with no command line in between. The shell is loaded only here: linked,
    // it brings the window system's libraries into every start of the program, and under Wine
    // their start-up fails now and then (status 0xC0000142) before the program runs at all.
    using shell_execute = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
    const HMODULE shell = LoadLibraryW(L"shell32.dll");
    if (shell == nullptr) {
        return false;
    }
    // Through the generic function pointer type, which may be cast to any other.
    using any_function = void (*)();
    const auto execute = reinterpret_cast<shell_execute>(
        reinterpret_cast<any_function>(GetProcAddress(shell, "ShellExecuteW")));
    const HINSTANCE result = execute == nullptr ? nullptr
                                                : execute(nullptr, L"open", wide(url).c_str(),
                                                          nullptr, nullptr, SW_SHOWNORMAL);
    FreeLibrary(shell);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

} // namespace glyphpak::edit
