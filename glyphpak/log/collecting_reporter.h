// A reporter that keeps every message, with its own copy of the texts: for the tests, and for a
// caller that shows the messages later (the editor).
#pragma once

#include "glyphpak/log/reporter.h"

#include <optional>
#include <source_location>
#include <string>
#include <vector>

namespace glyphpak {

struct collected_message {
    std::string text;
    message_severity severity = message_severity::progress;
    std::string file;
    unsigned long line = 0;
    std::source_location where;
    std::optional<message_id> id;
};

class collecting_reporter final : public reporter {
  public:
    void report(const report_message& message) override {
        messages.push_back({std::string(message.text), message.severity, std::string(message.file),
                            message.line, message.where, message.id});
    }

    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const collected_message& message : messages) {
            out.push_back(message.text);
        }
        return out;
    }
    void clear() { messages.clear(); }

    std::vector<collected_message> messages;
};

} // namespace glyphpak
