#include "glyphpak/platform/platform.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace glyphpak::platform {

local_time now_local() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm parts{};
    localtime_r(&now.tv_sec, &parts);
    // tm counts years from 1900 and months from 0, so 125 and 0 become 2025 and 1; 987654321
    // nanoseconds become 987 milliseconds.
    return local_time{
        static_cast<unsigned>(parts.tm_year + 1900), static_cast<unsigned>(parts.tm_mon + 1),
        static_cast<unsigned>(parts.tm_wday),        static_cast<unsigned>(parts.tm_mday),
        static_cast<unsigned>(parts.tm_hour),        static_cast<unsigned>(parts.tm_min),
        static_cast<unsigned>(parts.tm_sec),         static_cast<unsigned>(now.tv_nsec / 1000000)};
}

// Asked once (per thread): every log record carries them, and each question is a system call.
// The program never forks.
unsigned long process_id() {
    static const unsigned long id = static_cast<unsigned long>(getpid());
    return id;
}

unsigned long thread_id() {
#ifdef SYS_gettid
    static thread_local const unsigned long id = static_cast<unsigned long>(syscall(SYS_gettid));
#else
    static thread_local const unsigned long id = static_cast<unsigned long>(getpid());
#endif
    return id;
}

// The text may sit in a buffer that a later strerror call reuses, so it should be used or copied
// at once.
const char* system_error_text(int error_number) {
    return std::strerror(error_number);
}

int open_append_file(const char* name) {
    // Without O_NONBLOCK, opening a FIFO could wait for a reader; and only a regular file is a
    // log: a FIFO would stall the run once its buffer fills, a device would swallow the records.
    const int handle = open(name, O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (handle < 0) {
        return -1;
    }
    struct stat facts {};
    const int flags = fcntl(handle, F_GETFL);
    if (fstat(handle, &facts) != 0 || !S_ISREG(facts.st_mode) || flags < 0 ||
        fcntl(handle, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(handle);
        return -1;
    }
    return handle;
}

void write_append_file(int handle, const char* data, std::size_t size) {
    // A failed log write is ignored; the message already reached standard output.
    [[maybe_unused]] ssize_t written = write(handle, data, size);
}

void close_append_file(int handle) {
    close(handle);
}

void open_closed_standard_streams() {
    // Goes upwards because open hands out the lowest free number: with 0 and 2 closed, 0 is filled
    // first, then 2.
    for (int handle = 0; handle <= 2; ++handle) {
        if (fcntl(handle, F_GETFD) < 0 && errno == EBADF) {
            // The lowest free number is this one, the lower ones being open by now.
            const int null_device = open("/dev/null", O_RDWR);
            if (null_device >= 0 && null_device != handle) {
                close(null_device);
            }
        }
    }
}

void ignore_broken_pipes() {
    // Writes then fail with EPIPE. An ignored signal stays ignored across exec, so started
    // programs inherit this.
    std::signal(SIGPIPE, SIG_IGN);
}

void ignore_file_size_limit_signal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

std::FILE* open_regular_file(const std::string& native_path, bool& not_regular, int& error_number) {
    not_regular = false;
    error_number = 0;
    const int handle = open(native_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0) {
        error_number = errno;
        return nullptr;
    }
    struct stat facts {};
    if (fstat(handle, &facts) != 0) {
        error_number = errno;
        close(handle);
        return nullptr;
    }
    if (!S_ISREG(facts.st_mode)) {
        not_regular = true;
        close(handle);
        return nullptr;
    }
    // A regular file is read as usual once it is open.
    const int flags = fcntl(handle, F_GETFL);
    if (flags >= 0) {
        fcntl(handle, F_SETFL, flags & ~O_NONBLOCK);
    }
    std::FILE* file = fdopen(handle, "rb");
    if (file == nullptr) {
        error_number = errno;
        close(handle);
    }
    return file;
}

std::uint8_t* allocate_bytes(std::size_t size) {
#ifdef MADV_HUGEPAGE
    // Transparent huge pages come only to aligned 2 MB ranges of memory that asks for them.
    constexpr std::size_t huge_page = std::size_t{2} << 20;
    if (size >= huge_page) {
        const std::size_t rounded = (size + huge_page - 1) / huge_page * huge_page;
        void* bytes = std::aligned_alloc(huge_page, rounded);
        if (bytes != nullptr) {
            // The whole huge pages, and the last piece too when it is nearly whole (a few
            // hundred small pages' faults cost more than zeroing what it leaves unused); a
            // smaller rest stays in small pages, so that the memory held stays within an eighth
            // of a huge page of the file's size. Only a hint: without it, small pages throughout.
            const bool last_too = rounded - size <= huge_page / 8;
            madvise(bytes, last_too ? rounded : size / huge_page * huge_page, MADV_HUGEPAGE);
        }
        return static_cast<std::uint8_t*>(bytes);
    }
#endif
    return static_cast<std::uint8_t*>(std::malloc(size == 0 ? 1 : size));
}

void release_bytes(std::uint8_t* bytes) {
    std::free(bytes);
}

bool cut_file(std::FILE* file, std::uint64_t size, int& error_number) {
    // fstat does not count bytes still in the stream's buffer, so the caller has to flush before
    // cutting.
    struct stat facts {};
    const int handle = fileno(file);
    if (fstat(handle, &facts) != 0) {
        error_number = errno;
        return false;
    }
    // ftruncate would pad a shorter file with zeros, so this cuts but never extends: 100 bytes cut
    // to 60 become 60, cut to 150 stay 100.
    if (!S_ISREG(facts.st_mode) || static_cast<std::uint64_t>(facts.st_size) <= size) {
        return true;
    }
    if (ftruncate(handle, static_cast<off_t>(size)) != 0) {
        error_number = errno;
        return false;
    }
    return true;
}

namespace {

file_identity identity_of(const struct stat& facts) {
    return file_identity{static_cast<std::uint64_t>(facts.st_dev),
                         static_cast<std::uint64_t>(facts.st_ino), true};
}

} // namespace

path_facts look_up_path(const char* path) {
    struct stat facts {};
    if (stat(path, &facts) != 0) {
        struct stat link {};
        // stat also gives ENOENT for a link whose target is gone; lstat finds the link itself,
        // which makes the kind other. errno is tested before lstat can change it.
        const bool missing = errno == ENOENT && lstat(path, &link) != 0;
        return path_facts{missing ? path_kind::missing : path_kind::other, {}};
    }
    return path_facts{S_ISREG(facts.st_mode) ? path_kind::regular : path_kind::other,
                      identity_of(facts)};
}

file_identity identity_of_stream(std::FILE* file) {
    struct stat facts {};
    // The default identity has known false, so same_file matches it with nothing, not even another
    // unknown one.
    if (file == nullptr || fstat(fileno(file), &facts) != 0) {
        return {};
    }
    return identity_of(facts);
}

bool can_update(const char* path, int& error_number) {
    // Without O_CREAT and O_TRUNC the probe creates no file and leaves the contents alone.
    const int handle = open(path, O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (handle < 0) {
        error_number = errno;
        return false;
    }
    close(handle);
    error_number = 0;
    return true;
}

bool write_console_text(std::string_view) {
    return false;
}

std::string native_path(std::string_view list_path) {
    std::string path(list_path);
    for (char& c : path) {
        // fonts\a.ttf becomes fonts/a.ttf; a POSIX file name that itself contains a backslash
        // therefore cannot be given in a list.
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

std::FILE* open_file(const char* path, const char* mode) {
    return std::fopen(path, mode);
}

std::vector<std::string> utf8_arguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

} // namespace glyphpak::platform
