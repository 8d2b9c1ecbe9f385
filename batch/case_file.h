// A beamroll-batch case file: one JSON object whose members are the input
// form's fields as the texts a user would type (README lists them), read and
// checked here into CaseFile. Nothing here knows the form's field numbers.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/os.h"

namespace batch {

struct CaseFile {
    std::string vehicle;  // the menu key
    std::optional<std::vector<std::pair<std::string, std::string>>> axles;  // spacing, load
    std::vector<std::array<std::string, 3>> spans;  // length, relative EI, dead load
    std::optional<std::string> factor, position, impact, output;
    std::string startSwitch;
};

// A case file is a few hundred bytes; far larger is not one.
constexpr size_t kLargestCase = 1 << 20;

// A case file's JSON; nullopt and `error` when it is malformed.
std::optional<CaseFile> parseCase(const nlohmann::json& j, std::string& error);

// Reads and parses the case file at `path`; nullopt and `error` (naming the
// file) when it cannot be read or is not a case.
std::optional<CaseFile> readCaseFile(platform::Os& os, const std::string& path, std::string& error);

// A text of the case file as a message shows it: on one line (control
// characters as \xNN) and at most 40 bytes, so that a message stays one
// short line whatever the file holds.
std::string shownText(std::string_view text);

// The length of the UTF-8 sequence that starts with byte b (1 for a stray byte).
size_t utf8Length(unsigned char b);

}  // namespace batch
