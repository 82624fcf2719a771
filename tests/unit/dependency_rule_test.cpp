// The paths of a dependency rule, spelled so that Make, Ninja and CMake read back the same path,
// or refused with what stops them; worked out from their quoting rules: 2N+1 backslashes and a
// space are N backslashes and a space, "\#" and "\:" are "#" and ":", "$$" is "$".
#include "glyphpak/export/dependency_rule.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace glyphpak {
namespace {

TEST(DependencyRule, SpellsEachPathSoThatItIsReadBackTheSame) {
    struct row {
        const char* path;
        const char* written;
    };
    const row rows[] = {
        {"/fonts/a.txt", "/fonts/a.txt"},
        {"/my fonts/a.txt", "/my\\ fonts/a.txt"},
        {"/bs\\ sp/a.txt", "/bs\\\\\\ sp/a.txt"},         // one "\" and a space: 3 and a space
        {"/two\\\\ sp/a.txt", "/two\\\\\\\\\\ sp/a.txt"}, // two "\" and a space: 5 and a space
        {"/ha#sh/a.txt", "/ha\\#sh/a.txt"},
        {"/co:lon/a.txt", "/co\\:lon/a.txt"},
        {"C:/fonts/a:b.txt", "C:/fonts/a\\:b.txt"}, // a drive letter's colon stays as it is
        {"/do$llar/$$.txt", "/do$$llar/$$$$.txt"},
        {"/a\\b/c.txt", "/a\\b/c.txt"}, // a "\" before anything else is itself
        {"/%+,()[]{}@!~-_.\xC3\xA9/x", "/%+,()[]{}@!~-_.\xC3\xA9/x"},
    };
    for (const row& r : rows) {
        std::string written;
        failure refused;
        const bool carried = rule_path(r.path, written, refused);
        EXPECT_EQ(carried, r.written != nullptr) << r.path;
        if (r.written != nullptr) {
            EXPECT_EQ(written, r.written) << r.path;
            EXPECT_EQ(refused.text, "");
        }
    }
}

TEST(DependencyRule, RefusesWhatNoSpellingCarries) {
    struct row {
        const char* path;
        const char* refused;
    };
    const row rows[] = {
        {"/new\nline/a.txt", "a line end (byte 0x0A)"},
        {"/cr\r/a.txt", "a line end (byte 0x0D)"},
        {"/ta\tb/a.txt", "the control byte 0x09"},
        {"/del\x7F/a.txt", "the control byte 0x7F"},
        {"/semi;colon/a.txt", "\";\""},
        {"/a|b", "\"|\""},
        {"/a=b", "\"=\""},
        {"/a&b", "\"&\""},
        {"/a*b", "\"*\""},
        {"/a?b", "\"?\""},
        {"/it's", "\"'\""},
        {"/a\"b", "\"\"\""},
        {"/a`b", "\"`\""},
        {"/a<b>", "\"<\""},
        {"/a^b", "\"^\""},
        {"/bs\\#/a.txt", "a \"\\\" before \"#\""},
        {"/bs\\:/a.txt", "a \"\\\" before \":\""},
        {"/bs\\$/a.txt", "a \"\\\" before \"$\""},
        {"/ends\\", "a \"\\\" at its end"},
    };
    for (const row& r : rows) {
        std::string written = "left over";
        failure refused;
        EXPECT_FALSE(rule_path(r.path, written, refused)) << r.path;
        EXPECT_EQ(refused.text, r.refused) << r.path;
    }
}

TEST(DependencyRule, NamesTheTargetThenOnePrerequisiteALine) {
    std::string rule;
    std::string path;
    failure refused;
    ASSERT_TRUE(dependency_rule("/out/f.h", {"/in/f.lst", "/in/my font.txt"}, rule, path, refused));
    EXPECT_EQ(rule, "/out/f.h: \\\n  /in/f.lst \\\n  /in/my\\ font.txt\n");
    // The first path that cannot be written is named, the target's as any other.
    EXPECT_FALSE(
        dependency_rule("/out/f.h", {"/in/f.lst", "/in/a;b.txt", "/in/c\n"}, rule, path, refused));
    EXPECT_EQ(path, "/in/a;b.txt");
    EXPECT_EQ(refused.text, "\";\"");
    EXPECT_FALSE(dependency_rule("/out/x|y.h", {"/in/f.lst"}, rule, path, refused));
    EXPECT_EQ(path, "/out/x|y.h");
}

} // namespace
} // namespace glyphpak
