// Feeds arbitrary bytes to the listing reader and to Paste Level's reader on top of it. Whatever
// the listing reader accepts must survive a round trip through formatListing unchanged; what
// Paste Level takes must fit the editor's fields and paste back the same, and what it refuses
// must name a line in a short message.
#include "listing.h"
#include "parse.h"
#include "paste.h"
#include "utf8.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using namespace quorvix;

// A message quotes at most 40 characters of a value (four bytes each at most), with room for
// the longest reason around it.
constexpr std::size_t kLongestMessage = 40 * 4 + 200;

void checkPaste(std::string_view text) {
    const PastedLevel pasted = readPastedLevel(text);
    if (!pasted.ok()) {
        if (!pasted.error.starts_with("line ") || pasted.error.starts_with("line 0") ||
            pasted.error.size() > kLongestMessage)
            std::abort();
        return;
    }
    const Level& level = pasted.level;
    if (utf16Length(level.caption) > kCaptionField ||
        utf16Length(level.moveLimit) > kMoveLimitField ||
        utf16Length(level.password) > kPasswordField || !captionProblem(level.caption).empty())
        std::abort();
    const PastedLevel again = readPastedLevel(formatListing(level));
    if (!again.ok() || !(again.level == level))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ParseResult result = parseListing(text);
    if (result.error && result.error->line <= 0)
        std::abort();
    for (const ParsedLevel& parsed : result.levels) {
        const ParseResult again = parseListing(formatListing(parsed.level));
        if (again.error || again.levels.size() != 1 || !(again.levels[0].level == parsed.level))
            std::abort();
    }
    checkPaste(text);
    return 0;
}
