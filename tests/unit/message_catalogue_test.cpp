// The message catalogue against the firmware decoder, which keeps its own table of error texts
// (runtime/ is plain C and includes nothing of the tree): each of its codes must say what the
// list says, and a code the list does not have must be unknown to the decoder too.
#include "glyphpak/log/collecting_reporter.h"
#include "glyphpak/log/failure.h"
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

TEST(MessageCatalogue, EveryTextNamesItsOwnEntry) {
    for (const message_entry& entry : message_catalogue) {
        ASSERT_EQ(entry_of_format(entry.text), &entry) << entry.name;
    }
    // The same words elsewhere are not the list's text.
    const char copy[] = "The list names no font with that index.";
    EXPECT_STREQ(copy, msg::edit_no_font);
    EXPECT_EQ(entry_of_format(copy), nullptr);
}

TEST(FailureValue, CarriesTheListsIdSeverityTextAndPlaceToTheReporter) {
    collecting_reporter out;
    report(out, message(msg::document_rows_cut_off, 3u, 65u).at("a.txt", 7));
    report(out, message(msg::warning_index_reused, 2u));
    ASSERT_EQ(out.messages.size(), 2u);
    EXPECT_EQ(out.messages[0].text, "the file ends before the 3 rows of code 65");
    EXPECT_EQ(out.messages[0].id, message_id::document_rows_cut_off);
    EXPECT_EQ(out.messages[0].severity, message_severity::error);
    EXPECT_EQ(out.messages[0].file, "a.txt");
    EXPECT_EQ(out.messages[0].line, 7u);
    EXPECT_EQ(out.messages[1].text,
              "Warning: font index 2 has been reused - original font will be overwritten");
    EXPECT_EQ(out.messages[1].id, message_id::warning_index_reused);
    EXPECT_EQ(out.messages[1].severity, message_severity::warning);
    EXPECT_EQ(out.messages[1].line, 0u);
}

TEST(FailureValue, AByteOfAFileIsItsPlace) {
    const failure found = message(msg::fill_byte_not_zero, 4ull, 0xA5ull).at_byte("p.bin", 901);
    EXPECT_EQ(found.text, "index 4: the fill byte after the odd block is A5, not 00");
    EXPECT_EQ(found.file, "p.bin");
    EXPECT_EQ(found.offset, 901u);
    EXPECT_EQ(found.line, 0u);
}

} // namespace
} // namespace glyphpak
