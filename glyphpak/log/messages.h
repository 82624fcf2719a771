// The message catalogue: every text the tree can print, from the one list in message_list.inc.
// A message has an id, a severity and a printf format, formatted by format_message(); the code
// names a text as msg::<id>, so that the compiler checks each call's arguments against it.
#pragma once

#include "glyphpak/log/reporter.h"

#include <cstddef>
#include <cstdint>

namespace glyphpak {

enum class message_id : std::uint16_t {
#define GLYPHPAK_MESSAGE(id, severity, text) id,
#include "glyphpak/log/message_list.inc"
#undef GLYPHPAK_MESSAGE
};

struct message_entry {
    message_id id;
    message_severity severity;
    const char* name; // the id as written
    const char* text; // the printf format
};

namespace msg {
#define GLYPHPAK_MESSAGE(id, severity, text) inline constexpr char id[] = text;
#include "glyphpak/log/message_list.inc"
#undef GLYPHPAK_MESSAGE
} // namespace msg

// Each entry's text is its msg:: array itself, so that a format names its message by address.
inline constexpr message_entry message_catalogue[] = {
#define GLYPHPAK_MESSAGE(id, severity, text)                                                       \
    {message_id::id, message_severity::severity, #id, msg::id},
#include "glyphpak/log/message_list.inc"
#undef GLYPHPAK_MESSAGE
};

constexpr const message_entry& catalogue_entry(message_id id) {
    return message_catalogue[static_cast<std::size_t>(id)];
}

// The entry whose text is `format` (one of the msg:: arrays), or null for any other text.
const message_entry* entry_of_format(const char* format);

} // namespace glyphpak
