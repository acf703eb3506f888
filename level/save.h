// The Save command.
#pragma once

#include "board.h"

#include <string>

namespace quorvix {

class HostServices;

enum class SaveOutcome { Saved, PasswordRefused, ClipboardFailed };

inline constexpr const char* kSavedText = "Saved to Clipboard.";
inline constexpr const char* kSavedTitle = "Done.";
inline constexpr const char* kClipboardFailedText =
    "The clipboard could not be written. The level was not saved.";

// The editor's Save command: checks the password, puts the listing on the clipboard and tells
// the user the outcome. A refused password or a clipboard failure changes nothing else.
SaveOutcome save(HostServices& host, const std::string& caption, const Board& board,
                 const std::string& moveLimit, const std::string& password);

} // namespace quorvix
