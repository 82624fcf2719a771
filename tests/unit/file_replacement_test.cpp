// The one way files are replaced, where a test needs the steps apart: something that arrives at
// the path between the creation of the new file and its commit.
#include "glyphpak/platform/file_replacement.h"
#include "support/test_support.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace glyphpak {
namespace {

// Splits a file replacement into its two steps, create_replacement and commit_replacement, and
// lets something appear at the path in between. Each test begins a replacement that must not
// overwrite, puts a file, a link or nothing at the path, and then commits. The commit has to fail
// with EEXIST at the rename step if the path is taken, and the folder is listed afterwards to show
// that no working file is left behind.
std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> names_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // The iterator gives entries in no fixed order; sorting makes the list comparable with a
    // literal one.
    std::sort(names.begin(), names.end());
    return names;
}

// Creates the new file for `path` that must not overwrite, with "new bytes" in it.
void begin_without_overwrite(const std::string& path, platform::replacement_file& replacement) {
    // Starts at a value other than 0, so the check below proves that the call sets it on success.
    int error_number = -1;
    ASSERT_TRUE(platform::create_replacement(path.c_str(), replacement, error_number,
                                             {.follow_link = false, .overwrite = false}));
    EXPECT_EQ(error_number, 0);
    ASSERT_GE(std::fputs("new bytes", replacement.file), 0);
}

TEST(FileReplacement, WithoutOverwriteAFileThatArrivedMeanwhileIsKept) {
    const testing::scratch_dir dir;
    const std::string path = (dir.path() / "out.txt").string();
    platform::replacement_file replacement;
    begin_without_overwrite(path, replacement);
    // Has to come after the creation and before the commit; only then does the commit itself meet
    // the file.
    dir.write("out.txt", "arrived meanwhile");

    int error_number = 0;
    // Preset to a step other than the expected one, so that reading rename shows the commit
    // reported it.
    platform::replace_step failed = platform::replace_step::create;
    EXPECT_FALSE(platform::commit_replacement(replacement, error_number, failed));
    EXPECT_EQ(error_number, EEXIST);
    EXPECT_EQ(failed, platform::replace_step::rename);
    EXPECT_EQ(file_text(path), "arrived meanwhile");
    // The new file is gone: nothing but what arrived.
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"out.txt"});
    // A failed commit also gives up the stream, so the caller has nothing left to close.
    EXPECT_EQ(replacement.file, nullptr);
}

TEST(FileReplacement, WithoutOverwriteThePathIsTakenWhenNothingArrives) {
    const testing::scratch_dir dir;
    const std::string path = (dir.path() / "out.txt").string();
    platform::replacement_file replacement;
    begin_without_overwrite(path, replacement);

    int error_number = -1;
    platform::replace_step failed = platform::replace_step::create;
    EXPECT_TRUE(platform::commit_replacement(replacement, error_number, failed));
    EXPECT_EQ(error_number, 0);
    EXPECT_EQ(file_text(path), "new bytes");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"out.txt"});
}

#ifndef _WIN32
// The link's target does not exist. A check that followed the link would find the path free, so
// the link itself has to count as occupying it.
TEST(FileReplacement, WithoutOverwriteALinkThatArrivedMeanwhileIsKept) {
    const testing::scratch_dir dir;
    const std::string path = (dir.path() / "out.txt").string();
    platform::replacement_file replacement;
    begin_without_overwrite(path, replacement);
    std::filesystem::create_symlink("elsewhere.txt", path);

    int error_number = 0;
    platform::replace_step failed = platform::replace_step::create;
    EXPECT_FALSE(platform::commit_replacement(replacement, error_number, failed));
    EXPECT_EQ(error_number, EEXIST);
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(std::filesystem::read_symlink(path), "elsewhere.txt");
    // The absence of "elsewhere.txt" also shows that nothing was written through the link.
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"out.txt"});
}
#endif

} // namespace
} // namespace glyphpak
