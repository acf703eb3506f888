/*
 * Parses level listings line by line and stops at the first line that doesn't fit. Between levels
 * it skips blank and comment lines; within a level the label, board rows, move limit and password
 * must follow each other directly. LineReader supplies the lines and their numbers, readBoardLine
 * fills one row or returns a message, and parseListing ties that message to the line.
 */
#include "parse.h"

namespace quorvix {

namespace {

constexpr int kBoardLines = Board::kSide;
constexpr int kItemsPerLine = Board::kSide / 2;

// Walks through the text without copying it, so the text must outlive the reader and the lines it
// returns. The line number is that of the line last returned, counted from 1, and 0 before the
// first.
class LineReader {
  public:
    explicit LineReader(std::string_view text) : text_(text) {}

    bool atEnd() const { return pos_ >= text_.size(); }
    int lineNumber() const { return line_; }

    // The next line without its LF or CR LF; advances the line number.
    std::string_view next() {
        std::size_t end = text_.find('\n', pos_);
        std::string_view line =
            text_.substr(pos_, end == std::string_view::npos ? std::string_view::npos : end - pos_);
        // A final LF leaves the position at the end of the text, so no empty line follows it; a
        // last line without LF is returned like the others.
        pos_ = end == std::string_view::npos ? text_.size() : end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        ++line_;
        return line;
    }

    std::string_view peek() const {
        // The copy advances in place of this reader, whose position and line number stay as they
        // were.
        LineReader copy = *this;
        return copy.next();
    }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 0;
};

// An empty line counts as a separator, and a ';' may have blanks before it.
bool isSeparator(std::string_view line) {
    for (char c : line)
        if (c != ' ' && c != '\t')
            return c == ';';
    return true;
}

constexpr std::string_view kDb = ".db ";

// Reads ".db $dd,$dd,$dd,$dd" into the cells of one row.
std::optional<std::string> readBoardLine(std::string_view line, Board& board, int row) {
    // substr shortens to what is there, so a line of fewer than four characters fails the
    // comparison instead of throwing.
    if (line.substr(0, kDb.size()) != kDb)
        return "expected a board line starting with \".db \"";
    std::string_view rest = line.substr(kDb.size());
    for (int k = 0; k < kItemsPerLine; ++k) {
        const std::string item = "item " + std::to_string(k + 1) + " of the board line";
        // Reached when the line ends right after the prefix or a comma: ".db $00,$11," stops at k
        // = 2 and reports 2 items. Without that last comma the check after the item reports the
        // same number.
        if (rest.empty())
            return "expected 4 items, found " + std::to_string(k);
        if (rest[0] != '$')
            return "expected '$' at the start of " + item;
        // Both digits must exist before they are indexed below.
        if (rest.size() < 3)
            return "expected two digits 0 to 5 after '$' in " + item;
        for (int half = 0; half < 2; ++half) {
            char c = rest[1 + half];
            if (c < '0' || c > '5')
                return "expected two digits 0 to 5 after '$' in " + item;
            // The digit check keeps the code within the six tiles. Row 1, k = 2, half = 1 gives
            // cell 8 + 4 + 1 = 13. Cells set before a later error remain in the board, but
            // parseListing then drops that level.
            board.set(Board::kSide * row + 2 * k + half, static_cast<TileCode>(c - '0'));
        }
        rest.remove_prefix(3);
        if (k + 1 < kItemsPerLine) {
            if (rest.empty())
                return "expected 4 items, found " + std::to_string(k + 1);
            if (rest[0] != ',')
                return "expected ',' after " + item;
            rest.remove_prefix(1);
        }
    }
    if (!rest.empty())
        return rest[0] == ',' ? std::string("expected 4 items, found more")
                              : std::string("expected the end of the line after 4 items");
    return std::nullopt;
}

} // namespace

ParseResult parseListing(std::string_view text) {
    ParseResult result;
    LineReader reader(text);
    // Returns a copy of the result, so levels completed before the error are still in it.
    auto fail = [&](int line, std::string message) {
        result.error = ParseError{line, std::move(message)};
        return result;
    };

    while (!reader.atEnd()) {
        if (isSeparator(reader.peek())) {
            reader.next();
            continue;
        }
        ParsedLevel parsed;
        std::string_view label = reader.next();
        // Taken after next(), so it is the label's own line; readPack cuts the file by this
        // number.
        parsed.line = reader.lineNumber();
        if (label.empty() || label.back() != ':')
            return fail(parsed.line, "expected a label line ending in ':'");
        parsed.level.caption = std::string(label.substr(0, label.size() - 1));

        for (int row = 0; row < kBoardLines; ++row) {
            if (reader.atEnd())
                return fail(reader.lineNumber() + 1, "expected board line " +
                                                         std::to_string(row + 1) +
                                                         " of 8, found the end of the input");
            std::string_view line = reader.next();
            if (auto problem = readBoardLine(line, parsed.level.board, row))
                return fail(reader.lineNumber(), *problem);
        }

        if (reader.atEnd())
            return fail(reader.lineNumber() + 1,
                        "expected the move-limit line, found the end of the input");
        std::string_view limit = reader.next();
        if (limit.substr(0, kDb.size()) != kDb)
            return fail(reader.lineNumber(), "expected a move-limit line starting with \".db \"");
        // The text after the prefix is kept unchecked and may be empty.
        parsed.level.moveLimit = std::string(limit.substr(kDb.size()));

        if (reader.atEnd())
            return fail(reader.lineNumber() + 1,
                        "expected the password line, found the end of the input");
        std::string_view password = reader.next();
        if (password.substr(0, kDb.size()) != kDb)
            return fail(reader.lineNumber(), "expected a password line starting with \".db \"");
        password.remove_prefix(kDb.size());
        if (password.empty() || password.front() != '"')
            return fail(reader.lineNumber(), "expected '\"' before the password");
        // A lone '"' would pass as both the opening and the closing quote, hence the length check.
        if (password.size() < 2 || password.back() != '"') {
            // Save ends a listing without a line break, so listings joined as they are put the
            // next level's label here.
            if (password.find('"', 1) != std::string_view::npos && password.back() == ':')
                return fail(reader.lineNumber(),
                            "a level's label follows the password on the same line: put a line "
                            "break between levels");
            return fail(reader.lineNumber(), "expected '\"' after the password");
        }
        // Only the outer quotes are removed, so a quote inside the password survives: "a"b" yields
        // a"b.
        parsed.level.password = std::string(password.substr(1, password.size() - 2));

        result.levels.push_back(std::move(parsed));
    }
    return result;
}

} // namespace quorvix
