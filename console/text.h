// Blanks around texts: the one rule every room uses to drop them. `blanks`
// lists the characters that count as blank (spaces by default; the
// sequential-input items also drop tabs).
#pragma once

#include <string_view>

namespace console {

inline constexpr std::string_view kSpaces = " ";
inline constexpr std::string_view kSpacesAndTabs = " \t";

inline std::string_view withoutTrailingBlanks(std::string_view text, std::string_view blanks = kSpaces) {
    size_t end = text.find_last_not_of(blanks);
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

inline std::string_view withoutBlanks(std::string_view text, std::string_view blanks = kSpaces) {
    size_t start = text.find_first_not_of(blanks);
    return start == std::string_view::npos ? std::string_view()
                                           : withoutTrailingBlanks(text.substr(start), blanks);
}

}  // namespace console
