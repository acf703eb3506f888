// The editor's menu bar.
#include "editor_menus.h"

#include "editor_actions.h"
#include "form1.h"
#include "host_services.h"
#include "level_actions.h"
#include "pack_document.h"
#include "pack_session.h"
#include "recent_files.h"
#include "zoom.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

namespace quorvix {

namespace {

// Windows' own keys that no menu entry carries.
const char* const kWindowKeys[] = {
    "Editor board: arrow keys move the marked cell, Space paints it",
    "Shift+F10 or Menu: the context menu",
    "Test window: arrow keys tilt, Backspace or Ctrl+Z takes a tilt back",
    "Test window: Ctrl+P Play Solution, Ctrl+H Show Hint, Esc Close",
    "Test window: Shift+F10 or Menu opens its menu on the board",
    "Pack list: Delete deletes the level, Ctrl+D duplicates it",
};

// Goes to showMessage() as it stands, so its breaks are already "\r\n"; the shortcut list is built
// with "\n" and converted just before it is shown.
const char* const kRules =
    "Paint a level on the board, then press Test and tilt it with the arrow keys or the "
    "direction buttons.\r\n\r\n"
    "Every stone and block slides as far as it can that way; walls never move, and tiles stop "
    "at a wall, the edge of the board or another tile.\r\n\r\n"
    "Like blocks that touch, side by side or one above the other, vanish, all of them together. "
    "Blocks that only touch at a corner stay. After blocks vanish the tiles slide again the "
    "same way, until nothing more vanishes.\r\n\r\n"
    "\"Max:\" counts the moves left: every tilt spends one, and at 0 the board no longer tilts. "
    "The same direction can't be used twice in a row. The level is cleared when no block is "
    "left; stones may stay.";

// Joins all of an action's shortcuts in the platform's own spelling: two keys read as one entry
// with "or" between them. An action without a shortcut gives an empty string, which is why
// shortcutList() skips such actions first.
QString keyText(const QAction* action) {
    QStringList keys;
    for (const QKeySequence& key : action->shortcuts())
        keys << key.toString(QKeySequence::NativeText);
    return keys.join(QStringLiteral(" or "));
}

} // namespace

// The editor is the QObject parent and so deletes this object; the other arguments are kept as
// references and have to live as long as it does. Open Recent and the View and Help actions are
// made before the table, which copies their pointers.
EditorMenus::EditorMenus(Form1& editor, EditorActions& actions, Zoom& zoom, RecentFiles& recent,
                         HostServices& host)
    : QObject(&editor), editor_(editor), actions_(actions), zoom_(zoom), recentFiles_(recent),
      host_(host) {
    bar_ = new QMenuBar(&editor);
    bar_->setObjectName(QStringLiteral("MenuBar"));
    bar_->setAccessibleName(QStringLiteral("Menu bar"));
    // In the window, where the layout leaves room for it, also on desktops with a global menu.
    bar_->setNativeMenuBar(false);
    recent_ = new QMenu(QStringLiteral("Open &Recent"), bar_);
    recent_->setObjectName(QStringLiteral("RecentMenu"));
    connect(recent_, &QMenu::aboutToShow, this, &EditorMenus::fillRecent);
    // Filled once by hand as well, so that the submenu has its Clear List entry before it is ever
    // opened.
    fillRecent();
    showPack_ = new QAction(QStringLiteral("Show Pack Window"), this);
    showPack_->setObjectName(QStringLiteral("showPackWindowAction"));
    connect(showPack_, &QAction::triggered, this, &EditorMenus::packWindowRequested);
    // stateChanged tells only of later changes, so the same lambda is called once below to set the
    // state for the document as it is now.
    auto followPack = [this] { showPack_->setEnabled(editor_.document()->isPack()); };
    connect(editor.document(), &PackDocument::stateChanged, this, followPack);
    followPack();
    howToPlay_ = new QAction(QStringLiteral("How to Play"), this);
    connect(howToPlay_, &QAction::triggered, this,
            [this] { host_.showMessage(kRules, kStyleInformation, "How to Play"); });
    shortcuts_ = new QAction(QStringLiteral("Keyboard Shortcuts"), this);
    shortcuts_->setShortcut(QKeySequence::HelpContents);
    connect(shortcuts_, &QAction::triggered, this, [this] {
        host_.showMessage(
            shortcutList().replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toStdString(),
            kStyleInformation, "Keyboard Shortcuts");
    });
    about_ = new QAction(QStringLiteral("About Quorvix Level Editor"), this);
    connect(about_, &QAction::triggered, this, [this] {
        host_.showMessage("Quorvix Level Editor\r\nVersion 0.1\r\n\r\nPaint, save and test "
                          "levels of the 8 x 8 tile puzzle.\r\n(c) 2026",
                          kStyleInformation, "About Quorvix Level Editor");
    });

    // The table picks these by position, so the indices there depend on the order of
    // packActions(): the File menu shows New (1) above Open (0).
    const QList<QAction*>& files = actions.packActions(); // Open, New, Save, Save As
    const LevelActions& levels = actions.levels();
    // nullptr: a separator.
    const std::pair<const char*, QList<QAction*>> table[] = {
        {"&File",
         {files[1], files[0], recent_->menuAction(), files[2], files[3], nullptr, actions.exit()}},
        {"&Edit",
         {actions.undo(), actions.redo(), nullptr, actions.pasteLevel(), actions.copyPicture()}},
        {"&Level",
         {actions.saveToClipboard(), actions.test(), nullptr, actions.setMaxToShortest(),
          actions.suggestLevel(), actions.suggestUnique(), actions.showWhatIf()}},
        {"&Pack",
         {levels.newLevel(), levels.duplicateLevel(), levels.deleteLevel(), nullptr,
          levels.moveUp(), levels.moveDown()}},
        {"&View", {zoom.zoomIn(), zoom.zoomOut(), zoom.actualSize(), nullptr, showPack_}},
        {"&Help", {howToPlay_, shortcuts_, nullptr, about_}},
    };
    // A menu gets its entries when it first opens: the keys work without them, as every
    // action is the window's own too, and the editor starts sooner.
    for (const auto& [title, entries] : table) {
        QMenu* menu = bar_->addMenu(QLatin1String(title));
        // The + 1 skips the leading "&", so "&Pack" gives the name "PackMenu", by which
        // addToPackMenu() finds the menu. Each title in the table has to begin with "&" for this.
        menu->setObjectName(QLatin1String(title + 1) + QStringLiteral("Menu"));
        // Every menu is connected to the same fill(), which serves all waiting menus at once:
        // opening Help first fills File too.
        pending_.append({menu, entries});
        connect(menu, &QMenu::aboutToShow, this, &EditorMenus::fill);
    }
    for (QAction* action : programActions()) {
        // With the window context one action can be added to several windows, and its key acts in
        // whichever of them is active.
        action->setShortcutContext(Qt::WindowShortcut);
        editor.addAction(action);
    }
    // Level commands with a narrower shortcut context are not added to the window, where their key
    // could act outside the widget it is meant for. They still get their entry in the Pack menu.
    for (QAction* action : levels.all())
        if (action->shortcutContext() == Qt::WindowShortcut)
            editor.addAction(action);
    connect(&recentFiles_, &RecentFiles::changed, this, &EditorMenus::fillRecent);
}

// The list is a copy, so appending to it leaves the actions' own packActions() as it was. The
// level commands are not in it; the constructor adds those separately.
QList<QAction*> EditorMenus::programActions() const {
    QList<QAction*> list = actions_.packActions();
    list << actions_.exit() << zoom_.zoomIn() << zoom_.zoomOut() << zoom_.actualSize() << showPack_
         << shortcuts_;
    return list;
}

// Builds the submenu anew each time. QMenu::clear() deletes the entries the menu owns, and their
// connections go with them, so nothing is left pointing at an old path.
void EditorMenus::fillRecent() {
    recent_->clear();
    for (const QString& path : recentFiles_.paths()) {
        // "&" in a file name is no mnemonic.
        QString text = QDir::toNativeSeparators(path);
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* open = recent_->addAction(text);
        // Captures the path as it is stored, not the entry's text, whose separators and doubled
        // "&" are for display only.
        connect(open, &QAction::triggered, this, [this, path] { openRecent(path); });
    }
    if (!recentFiles_.paths().isEmpty())
        recent_->addSeparator();
    QAction* clear = recent_->addAction(QStringLiteral("Clear List"));
    clear->setObjectName(QStringLiteral("clearRecentAction"));
    // With no recent packs Clear List is still shown, greyed and without a separator above it.
    clear->setEnabled(!recentFiles_.paths().isEmpty());
    connect(clear, &QAction::triggered, &recentFiles_, &RecentFiles::clear);
    recent_->setEnabled(true);
}

// The file is looked for when its entry is chosen, not when the list is filled, so a pack deleted
// in between is still noticed. A folder of that name counts as gone too.
void EditorMenus::openRecent(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        recentFiles_.remove(path);
        host_.showMessage((QStringLiteral("%1 no longer exists; it is taken off the list.")
                               .arg(QDir::toNativeSeparators(path)))
                              .toStdString(),
                          kStyleInformation, "Open Recent");
        return;
    }
    editor_.packs()->openFile(path);
}

void EditorMenus::addToPackMenu(const QList<QAction*>& actions) {
    QMenu* pack = bar_->findChild<QMenu*>(QStringLiteral("PackMenu"));
    // Without actions nothing is added, not even the separator, which would otherwise end the
    // menu.
    if (!pack || actions.isEmpty())
        return;
    // The menu's own entries have to be in place first. Were they still waiting, a later fill()
    // would put New, Duplicate and the rest below the ones added here.
    fill();
    pack->addSeparator();
    // In the menu the keys act in the editor too, unless the editor's own command has them
    // (Ctrl+V pastes one level there).
    for (QAction* action : actions) {
        // A taken key costs the action its whole entry, not only its shortcut. An action without a
        // shortcut is never taken; of one with several, only the first is compared, against all
        // the keys of each editor action.
        bool taken = false;
        for (const QAction* own : static_cast<const QWidget&>(editor_).actions())
            taken = taken || (!action->shortcut().isEmpty() &&
                              own->shortcuts().contains(action->shortcut()));
        if (!taken)
            pack->addAction(action);
    }
}

// Adds the entries in the table's order, with a separator for each nullptr. Clearing the list at
// the end makes further calls harmless: addToPackMenu(), shortcutList() and each opening of a menu
// may all call it.
void EditorMenus::fill() {
    for (const auto& [menu, entries] : std::as_const(pending_))
        for (QAction* action : entries)
            if (action)
                menu->addAction(action);
            else
                menu->addSeparator();
    pending_.clear();
}

QString EditorMenus::shortcutList() {
    // A menu that was never opened has no entries yet, and its keys would be missing from the
    // list.
    fill();
    QStringList lines;
    for (QAction* menuAction : bar_->actions()) {
        QMenu* menu = menuAction->menu();
        if (!menu)
            continue;
        // Reads one level deep: Open Recent counts as a single entry without a key, so the files
        // in it are not listed.
        for (QAction* action : menu->actions())
            if (!action->shortcuts().isEmpty())
                lines << QStringLiteral("%1: %2").arg(keyText(action), action->text());
    }
    for (const char* line : kWindowKeys)
        lines << QLatin1String(line);
    return lines.join(QLatin1Char('\n'));
}

} // namespace quorvix
