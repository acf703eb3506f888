// Opens a pack from arbitrary bytes, edits it as the pack window does and saves it. A pack that
// opens writes back byte for byte while untouched; after every edit, a pack whose levels
// packWriteProblem passes reads back from writePack's text as the same levels (and writes the
// same text again), and a refusal names a level whose listing really does not read back.
//
// The input's last byte says how many of the bytes before it are the edits; the rest is the
// file, so any listing serves as a seed.
#include "board.h"
#include "pack.h"
#include "parse.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace quorvix;

// Takes bytes off the front of the edits; zeros once they run out.
class Edits {
  public:
    explicit Edits(std::string_view bytes) : bytes_(bytes) {}
    bool empty() const { return bytes_.empty(); }
    unsigned byte() {
        if (bytes_.empty())
            return 0;
        const auto b = static_cast<unsigned char>(bytes_.front());
        bytes_.remove_prefix(1);
        return b;
    }
    // A text of up to 15 bytes, as typed or pasted into a field.
    std::string text() {
        const std::size_t length = std::min<std::size_t>(byte() % 16, bytes_.size());
        std::string out(bytes_.substr(0, length));
        bytes_.remove_prefix(length);
        return out;
    }

  private:
    std::string_view bytes_;
};

void check(bool ok) {
    if (!ok)
        std::abort();
}

void checkWrite(const Pack& pack) {
    const std::optional<PackWriteProblem> problem = packWriteProblem(pack);
    const std::string written = writePack(pack);
    const PackReadResult back = readPack(written);
    if (problem) {
        check(problem->index < pack.entries.size() && !problem->reason.empty());
        const Level& level = pack.entries[problem->index].level;
        check(problem->caption == level.caption && levelWriteProblem(level) == problem->reason);
        check(back.error || packLevels(back.pack) != packLevels(pack));
        return;
    }
    check(!back.error);
    check(packLevels(back.pack) == packLevels(pack));
    check(writePack(back.pack) == written);
}

Level editedLevel(Level level, Edits& edits) {
    switch (edits.byte() % 4) {
    case 0: level.caption = edits.text(); break;
    case 1: level.moveLimit = edits.text(); break;
    case 2: level.password = edits.text(); break;
    default:
        for (int cell = 0; cell < Board::kCells && !edits.empty(); ++cell)
            level.board.set(static_cast<int>(edits.byte() % Board::kCells),
                            static_cast<TileCode>(edits.byte() % 6));
        break;
    }
    return level;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t editLength =
        input.empty() ? 0 : std::min<std::size_t>(data[size - 1], size - 1);
    const std::string_view text = input.substr(0, input.empty() ? 0 : size - 1 - editLength);
    Edits edits(input.substr(text.size(), editLength));

    PackReadResult read = readPack(text);
    if (read.error) {
        check(read.error->line > 0);
        return 0;
    }
    Pack& pack = read.pack;
    check(writePack(pack) == text);
    // A handful of edits is what a test of the writer needs; more only slow each input down.
    for (int step = 0; step < 8 && !edits.empty(); ++step) {
        const std::size_t levels = pack.entries.size();
        const unsigned op = edits.byte() % 4;
        const std::size_t at = edits.byte();
        if (op == 1) {
            Level level = levels ? pack.entries[at % levels].level : Level{};
            pack.insert(at % (levels + 1), editedLevel(level, edits));
        } else if (levels == 0) {
            continue;
        } else if (op == 0) {
            pack.setLevel(at % levels, editedLevel(pack.entries[at % levels].level, edits));
        } else if (op == 2) {
            pack.erase(at % levels);
        } else {
            pack.move(at % levels, edits.byte() % levels);
        }
        checkWrite(pack);
    }
    return 0;
}
