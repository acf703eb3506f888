// The Level Pack window.
#pragma once

#include <QTimer>
#include <QWidget>

#include "level.h"

#include <vector>

class QAction;
class QLabel;
class QProgressBar;
class QScrollArea;
class QPushButton;

namespace quorvix {

class CurveView;
class PackChecker;
class PackCommands;
class PackDocument;
class PackListModel;
class PackSession;
class PackTable;

// "Level Pack": the table of the pack's levels with their pictures and check results, the
// commands that add, remove and move levels, and the file commands. Choosing a row shows its
// level in the editor.
class PackWindow : public QWidget {
    Q_OBJECT
  public:
    // `fileActions` get a button each; `historyActions` (undo, redo) answer their keys here too;
    // `levelActions` (New, Duplicate, Delete, Move Up, Move Down) get a button each and their
    // keys; choosing a row with Enter or a double click raises `editor`.
    PackWindow(PackDocument& document, PackSession& session, const QList<QAction*>& fileActions,
               const QList<QAction*>& historyActions, const QList<QAction*>& levelActions,
               QWidget* editor);
    ~PackWindow() override;

    PackTable* list() const { return list_; }
    PackListModel* model() const { return model_; }
    PackChecker* checker() const { return checker_; }
    QProgressBar* progress() const { return progress_; }
    QWidget* diskNotice() const { return notice_; }
    QPushButton* button(const QString& text) const;
    CurveView* curve() const { return curve_; }
    // The commands on the whole pack (Copy Curve ...), for a menu to list too.
    PackCommands* commands() const { return commands_; }
    // The message line: what the last command did, the problems Save found.
    QLabel* message() const { return message_; }
    // The pictures' zoom (1 or more): the table's pictures and row height and the curve follow
    // it, all from PackListModel::thumbnailSize.
    void setZoom(int zoom);
    // Shows `text` in the message line until the next, and tells a screen reader `spoken`
    // (the same text when empty).
    void say(const QString& text, const QString& spoken = {});
    // What Save says after writing the file: "Saved." and the levels with problems.
    static QString savedText(const std::vector<Level>& levels);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // After a command on the levels: the focus on the list, at its current row.
    void focusCurrentRow();
    // Tells a screen reader the list's current row, as the focused item.
    void tellCurrentRow();
    void askForChecks();
    void updateProgress();
    void updateTitle();
    void followCurrent();
    void updateNotice();
    void tellSaved();

    PackDocument& document_;
    PackSession& session_;
    QWidget* editor_;
    PackChecker* checker_ = nullptr;
    PackListModel* model_ = nullptr;
    PackTable* list_ = nullptr;
    CurveView* curve_ = nullptr;
    PackCommands* commands_ = nullptr;
    QLabel* message_ = nullptr;
    QScrollArea* curveArea_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QWidget* notice_ = nullptr;
    QLabel* noticeText_ = nullptr;
    QList<QPushButton*> buttons_;
    QTimer checksDue_;      // one request for checks after a burst of edits or scrolling
    QTimer progressToTell_; // checks still running a moment after they started are told
};

} // namespace quorvix
