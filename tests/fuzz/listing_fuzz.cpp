// Feeds arbitrary bytes to the listing reader. Whatever it accepts must survive a round trip
// through formatListing unchanged.
#include "listing.h"
#include "parse.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorvix;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ParseResult result = parseListing(text);
    if (result.error && result.error->line <= 0)
        std::abort();
    for (const ParsedLevel& parsed : result.levels) {
        const ParseResult again = parseListing(formatListing(parsed.level));
        if (again.error || again.levels.size() != 1 || !(again.levels[0].level == parsed.level))
            std::abort();
    }
    return 0;
}
