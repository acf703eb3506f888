/*
 * Decides whether a level password has the right length and only allowed characters, and tells the
 * user about the first failure. checkPassword runs examinePassword, turns its verdict into text
 * with passwordMessage and shows that through the host. The length is tested before the
 * characters, so a text that fails both is reported as a length problem.
 */
#include "password.h"

#include "host_services.h"
#include "listing.h"

namespace quorvix {

namespace {

bool isContinuationByte(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

} // namespace

PasswordCheck examinePassword(std::string_view text) {
    int length = 0;
    for (unsigned char c : text)
        length += !isContinuationByte(c);
    if (length != kPasswordLength)
        return {PasswordVerdict::BadLength, 0};

    int position = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (isContinuationByte(c))
            continue;
        // Counts characters, not bytes: "BCé1" passes the length test with its five bytes and is
        // refused at position 3.
        ++position;
        // Any byte above 0x7F starts a non-ASCII character, which is never in the alphabet.
        if (c > 0x7F || PasswordAlphabet.find(static_cast<char>(c)) == std::string_view::npos)
            return {PasswordVerdict::BadCharacter, position};
    }
    return {};
}

std::string passwordMessage(PasswordVerdict verdict) {
    switch (verdict) {
    case PasswordVerdict::Ok: return {};
    case PasswordVerdict::BadLength: return "Invalid Password";
    case PasswordVerdict::BadCharacter:
        return std::string("Invalid Password, Possible Characters") + kCrLf + "B C D F G H J K L" +
               kCrLf + "M N P Q R S T V W" + kCrLf + "X Z 1 2 3 4 5 6 7";
    }
    return {};
}

bool checkPassword(const std::string& text, HostServices& host) {
    PasswordCheck check = examinePassword(text);
    if (check.verdict == PasswordVerdict::Ok)
        return true;
    host.showMessage(passwordMessage(check.verdict), kStyleInformation, kStopTitle);
    return false;
}

} // namespace quorvix
