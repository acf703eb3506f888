// The level password's alphabet and its check.
#pragma once

#include "host_services.h"

#include <string>
#include <string_view>

namespace quorvix {

class HostServices;

// The characters a level password may use: upper-case consonants without Y, then 1 to 7.
inline constexpr std::string_view PasswordAlphabet = "BCDFGHJKLMNPQRSTVWXZ1234567";
inline constexpr int kPasswordLength = 4;

enum class PasswordVerdict { Ok, BadLength, BadCharacter };

struct PasswordCheck {
    PasswordVerdict verdict = PasswordVerdict::Ok;
    int position = 0; // 1-based position of the first bad character, for BadCharacter
};

// Length is counted in characters (UTF-8 code points), so a non-ASCII character is one bad
// character rather than several.
PasswordCheck examinePassword(std::string_view text);

// The message Save shows for a refused password; empty for Ok.
std::string passwordMessage(PasswordVerdict verdict);

inline constexpr const char* kStopTitle = "Stop!";

// Shows the first failure's message and answers whether the save may go on.
bool checkPassword(const std::string& text, HostServices& host);

} // namespace quorvix
