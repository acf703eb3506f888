/*
 * Runs the Save command in a fixed order: the password is checked first, so a refused one leaves
 * the clipboard untouched, and the success message appears only after the clipboard has taken the
 * listing.
 */
#include "save.h"

#include "host_services.h"
#include "listing.h"
#include "password.h"

namespace quorvix {

SaveOutcome save(HostServices& host, const std::string& caption, const Board& board,
                 const std::string& moveLimit, const std::string& password) {
    // checkPassword has already shown the reason.
    if (!checkPassword(password, host))
        return SaveOutcome::PasswordRefused;
    if (!host.setClipboardText(formatListing(caption, board, moveLimit, password))) {
        host.showMessage(kClipboardFailedText, kStyleInformation, kStopTitle);
        return SaveOutcome::ClipboardFailed;
    }
    host.showMessage(kSavedText, kStyleNone, kSavedTitle);
    return SaveOutcome::Saved;
}

} // namespace quorvix
