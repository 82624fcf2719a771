#include "glyphpak/io/package_file.h"

#include <cerrno>

namespace glyphpak {

bool package_file::open(const std::string& path, const protected_files& others,
                        package_open_error& error) {
    error = package_open_error{};
    const platform::path_facts facts = platform::look_up_path(path.c_str());
    // Checked before anything is created or truncated.
    if (platform::same_file(facts.identity, others.list)) {
        error.refusal = package_refusal::same_as_list;
        return false;
    }
    if (platform::same_file(facts.identity, others.log)) {
        error.refusal = package_refusal::same_as_log;
        return false;
    }
    existing_ = facts.identity;
    if (facts.kind == platform::path_kind::other) {
        return open_in_place(path, error);
    }
    // A package that could not be rewritten in place is refused as before, with the same error.
    if (facts.kind == platform::path_kind::regular &&
        !platform::can_update(path.c_str(), error.error_number)) {
        return false;
    }
    // A writable package in a folder that takes no new file is rewritten in place there.
    if (!platform::create_replacement(path.c_str(), replacement_, error.error_number)) {
        return false;
    }
    written_ = platform::identity_of_stream(replacement_.file);
    return true;
}

bool package_file::open_in_place(const std::string& path, package_open_error& error) {
    // This mode empties an existing regular file at once, so abandoning the run cannot bring its
    // contents back.
    in_place_ = open_file(path.c_str(), "wb+", error.error_number);
    if (!in_place_) {
        return false;
    }
    written_ = platform::identity_of_stream(in_place_.get());
    return true;
}

bool package_file::is_package(const platform::file_identity& identity) const {
    return platform::same_file(identity, existing_) || platform::same_file(identity, written_);
}

bool package_file::finish(int& error_number, platform::replace_step& failed) {
    if (!in_place_) {
        return platform::commit_replacement(replacement_, error_number, failed);
    }
    errno = 0;
    // The handle gives up the file before fclose, which ends the stream even when it fails;
    // otherwise it would be closed twice. Closing writes out buffered bytes, so it can be the
    // first call to fail.
    const bool closed = std::fclose(in_place_.release()) == 0;
    failed = platform::replace_step::close;
    error_number = closed ? 0 : (errno != 0 ? errno : EIO);
    return closed;
}

void package_file::abandon() {
    in_place_.reset();
    // The destructor comes here too, even when open failed or was not called, so a missing
    // replacement must be passed over.
    if (replacement_.file != nullptr) {
        platform::discard_replacement(replacement_);
    }
}

} // namespace glyphpak
