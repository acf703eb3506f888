/*
 * Puts into words what is wrong with a level or with every level of a pack. Each check in
 * levelProblems appends its own phrase without stopping the others, so one level can collect
 * several, in a fixed order. packProblems first works out which captions repeat, since a single
 * level cannot show that, and hands each level its place.
 */
#include "problems.h"

#include "movelimit.h"
#include "pack.h"
#include "password.h"
#include "paste.h"
#include "utf8.h"

namespace quorvix {

namespace {

std::string quoted(const std::string& value) {
    return "\"" + excerpt(value) + "\"";
}

} // namespace

std::vector<std::string> levelProblems(const Level& level, const LevelPlace& place) {
    std::vector<std::string> problems;
    const PasswordCheck check = examinePassword(level.password);
    // Both password refusals open with this text; with an Ok verdict it goes unused.
    const std::string password = "password " + quoted(level.password) + " would be refused by Save";
    if (check.verdict == PasswordVerdict::BadLength)
        problems.push_back(password + ": it must have " + std::to_string(kPasswordLength) +
                           " characters");
    else if (check.verdict == PasswordVerdict::BadCharacter)
        problems.push_back(password + ": character " + std::to_string(check.position) +
                           " is not one of " + std::string(PasswordAlphabet));
    // The optional is empty when the text is no whole number, so that case must come before the
    // range test reads *limit.
    const std::optional<std::int16_t> limit = moveLimitWhole(level.moveLimit);
    if (!limit)
        problems.push_back("move limit " + quoted(level.moveLimit) + " is not a whole number");
    else if (*limit < 1 || *limit > kLargestMoveLimit)
        problems.push_back("move limit " + quoted(level.moveLimit) +
                           " is out of range: it must be 1 to " +
                           std::to_string(kLargestMoveLimit));
    if (!level.board.hasBlocks())
        problems.push_back("no blocks at all");
    if (const std::string caption = captionProblem(level.caption); !caption.empty())
        problems.push_back(caption);
    // Zero means no earlier use, which is why callers count lines and levels from 1.
    if (place.earlierCaption > 0)
        problems.push_back("caption also used " +
                           std::string(place.byLine ? "on line " : "by level ") +
                           std::to_string(place.earlierCaption));
    return problems;
}

std::vector<std::vector<std::string>> packProblems(const std::vector<Level>& levels) {
    // byLine is false here, so a repeat reads "by level N" rather than "on line N".
    std::vector<LevelPlace> places(levels.size(), LevelPlace{0, false});
    // Starting at k = 1 leaves the first user of a caption without a complaint. A group {1, 4, 6}
    // gives the levels at indices 4 and 6 the number 2, the first one's index counted from 1.
    for (const std::vector<std::size_t>& group : duplicateCaptions(levels))
        for (std::size_t k = 1; k < group.size(); ++k)
            places[group[k]].earlierCaption = static_cast<int>(group[0]) + 1;
    std::vector<std::vector<std::string>> problems;
    problems.reserve(levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i)
        problems.push_back(levelProblems(levels[i], places[i]));
    return problems;
}

} // namespace quorvix
