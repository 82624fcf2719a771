// The message catalogue against the firmware decoder, which keeps its own table of error texts
// (runtime/ is plain C and includes nothing of the tree): each of its codes must say what the
// list says, and a code the list does not have must be unknown to the decoder too.
#include "glyphpak/log/messages.h"
#include "runtime/glyphpak_font.h"

#include <gtest/gtest.h>
#include <string>

namespace glyphpak {
namespace {

constexpr int first_runtime = static_cast<int>(message_id::runtime_no_error);
constexpr int unknown_runtime = static_cast<int>(message_id::runtime_unknown);

TEST(MessageCatalogue, TheDecodersErrorTextsAreTheListsRuntimeMessagesInCodeOrder) {
    // 0 and the codes -1 down to the last the list has, then "unknown error".
    const int codes = unknown_runtime - first_runtime;
    EXPECT_EQ(codes, 1 - GLYPHPAK_E_LAST);
    for (int k = 0; k < codes; ++k) {
        const message_entry& entry = message_catalogue[static_cast<std::size_t>(first_runtime + k)];
        EXPECT_EQ(std::string(glyphpak_error_text(-k)), entry.text) << entry.name;
    }
    const char* unknown = message_catalogue[static_cast<std::size_t>(unknown_runtime)].text;
    EXPECT_EQ(std::string(glyphpak_error_text(-codes)), unknown);
    EXPECT_EQ(std::string(glyphpak_error_text(1)), unknown);
}

TEST(MessageCatalogue, EachMessageIsFoundByItsIdWithItsSeverity) {
    const message_entry& reused = catalogue_entry(message_id::warning_index_reused);
    EXPECT_STREQ(reused.name, "warning_index_reused");
    EXPECT_EQ(reused.severity, message_severity::warning);
    EXPECT_STREQ(reused.text,
                 "Warning: font index %u has been reused - original font will be overwritten");
    EXPECT_EQ(catalogue_entry(message_id::error_fopen).severity, message_severity::error);
    EXPECT_EQ(catalogue_entry(message_id::processing_font).severity, message_severity::progress);
    EXPECT_STREQ(msg::no_such_font, catalogue_entry(message_id::no_such_font).text);
}

} // namespace
} // namespace glyphpak
