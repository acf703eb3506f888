// The editor's menu bar: File, Edit, Level, Pack, View and Help.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <utility>

class QAction;
class QMenu;
class QMenuBar;

namespace quorvix {

class EditorActions;
class Form1;
class HostServices;
class RecentFiles;
class Zoom;

// The editor's menu bar, made of the program's existing actions (the editor's, the pack's
// level commands, the zoom's), so that a menu entry, its key and the context menu stay one
// command. Adds its own View and Help entries and Open Recent. A command added to the program
// appears in the menu with one line in the table in editor_menus.cpp.
class EditorMenus : public QObject {
    Q_OBJECT
  public:
    EditorMenus(Form1& editor, EditorActions& actions, Zoom& zoom, RecentFiles& recent,
                HostServices& host);

    QMenuBar* menuBar() const { return bar_; }
    // The File menu's Open Recent: the packs, newest first, then Clear List.
    QMenu* recentMenu() const { return recent_; }
    QAction* showPackWindow() const { return showPack_; }
    QAction* howToPlay() const { return howToPlay_; }
    QAction* keyboardShortcuts() const { return shortcuts_; }
    QAction* about() const { return about_; }
    // What acts from every window of the program: the file commands, Exit, zoom and help.
    QList<QAction*> programActions() const;
    // The whole list of keys the Keyboard Shortcuts box shows, a line each.
    QString shortcutList();
    // Gives every menu its entries now, as opening it does.
    void fill();
    // The pack window's own commands on the whole pack (Go to Level…, Sort Pack, ...), at the
    // end of the Pack menu.
    void addToPackMenu(const QList<QAction*>& actions);
    // Opens a recent pack, or says that it is gone and drops it from the list.
    void openRecent(const QString& path);

  signals:
    void packWindowRequested();

  private:
    void fillRecent();

    Form1& editor_;
    EditorActions& actions_;
    Zoom& zoom_;
    RecentFiles& recentFiles_;
    HostServices& host_;
    QMenuBar* bar_;
    QMenu* recent_;
    QAction* showPack_;
    QAction* howToPlay_;
    QAction* shortcuts_;
    QAction* about_;
    QList<std::pair<QMenu*, QList<QAction*>>> pending_; // menus not opened yet
};

} // namespace quorvix
