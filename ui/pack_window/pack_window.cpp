#include "pack_window.h"

#include "announcer.h"
#include "curve_view.h"
#include "movelimit.h"
#include "pack_accessible.h"
#include "pack_checker.h"
#include "pack_commands.h"
#include "pack_document.h"
#include "pack_list_model.h"
#include "pack_session.h"
#include "pack_table.h"
#include "problems.h"

#include <QAccessible>
#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

namespace quorvix {

PackWindow::PackWindow(PackDocument& document, PackSession& session,
                       const QList<QAction*>& fileActions, const QList<QAction*>& historyActions,
                       const QList<QAction*>& levelActions, QWidget* editor)
    : QWidget(nullptr, Qt::Window), document_(document), session_(session), editor_(editor) {
    setObjectName(QStringLiteral("PackWindow"));
    setFont(editor->font());
    checker_ = new PackChecker(0, this);
    model_ = new PackListModel(document_, *checker_, this);

    auto* layout = new QVBoxLayout(this);
    notice_ = new QWidget(this);
    auto* noticeLayout = new QHBoxLayout(notice_);
    noticeLayout->setContentsMargins(0, 0, 0, 0);
    noticeText_ =
        new QLabel(QStringLiteral("The file was changed or removed by another program."), notice_);
    noticeText_->setWordWrap(true);
    auto* reload = new QPushButton(QStringLiteral("Reload"), notice_);
    reload->setObjectName(QStringLiteral("Reload"));
    connect(reload, &QPushButton::clicked, &session_, &PackSession::reload);
    noticeLayout->addWidget(noticeText_, 1);
    noticeLayout->addWidget(reload);
    buttons_ << reload;
    notice_->hide();
    layout->addWidget(notice_);
    // Said once, for as long as it lasts: the changes are not kept for a crash.
    auto* unkept = new QLabel(this);
    unkept->setObjectName(QStringLiteral("RecoveryNotice"));
    unkept->setWordWrap(true);
    unkept->hide();
    layout->addWidget(unkept);
    connect(&session_, &PackSession::recoveryStateChanged, unkept, [this, unkept] {
        const QString why = session_.recoveryProblem();
        unkept->setText(
            QStringLiteral("Unsaved changes could not be kept for recovery: %1.").arg(why));
        unkept->setVisible(!why.isEmpty());
    });

    list_ = new PackTable(*model_, this);
    layout->addWidget(list_, 1);

    // Entering the table reads its current row, which Qt tells only when the row changes; Tab
    // leaves the table for the buttons, as everywhere else, and the arrows move in it.
    list_->installEventFilter(this);
    list_->setTabKeyNavigation(false);

    // The curve under the table, scrolled sideways in a long pack.
    curve_ = new CurveView(document_, *checker_, this);
    curveArea_ = new QScrollArea(this);
    curveArea_->setObjectName(QStringLiteral("CurveArea"));
    curveArea_->setWidget(curve_);
    curveArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    curveArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layout->addWidget(curveArea_);
    connect(&document_, &PackDocument::currentChanged, curveArea_, [this] {
        const QRect column = curve_->columnOf(document_.current());
        curveArea_->ensureVisible(column.center().x(), column.center().y(), column.width() * 4, 0);
    });
    setZoom(1);

    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("PackMessage"));
    message_->setWordWrap(true);
    message_->setTextFormat(Qt::PlainText);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    message_->hide();
    layout->addWidget(message_);

    progress_ = new CheckProgress(this);
    progress_->setObjectName(QStringLiteral("CheckProgress"));
    progress_->setAccessibleName(QStringLiteral("Checking levels"));
    progress_->setFormat(QStringLiteral("Checking %v of %m"));
    progress_->hide();
    layout->addWidget(progress_);

    // The level commands are the editor's own actions: the same keys, the same greying.
    auto addActionRow = [&](const QList<QAction*>& actions) {
        auto* row = new QHBoxLayout;
        for (QAction* action : actions) {
            auto* button = new QPushButton(action->text(), this);
            button->setAutoDefault(false);
            if (!action->shortcut().isEmpty())
                button->setToolTip(action->shortcut().toString(QKeySequence::NativeText));
            button->setEnabled(action->isEnabled());
            connect(button, &QPushButton::clicked, action, &QAction::trigger);
            connect(action, &QAction::changed, button,
                    [button, action] { button->setEnabled(action->isEnabled()); });
            // The level the command made current is where the author goes on: the focus too.
            connect(button, &QPushButton::clicked, this, &PackWindow::focusCurrentRow);
            row->addWidget(button);
            buttons_ << button;
            // Delete answers its key in the list only; the others wherever the focus is here.
            if (action->shortcutContext() == Qt::WidgetShortcut)
                list_->addAction(action);
            else
                addAction(action);
        }
        layout->addLayout(row);
    };
    addActionRow(levelActions.mid(0, 3));
    addActionRow(levelActions.mid(3, 2));
    auto* files = new QHBoxLayout;
    for (QAction* action : fileActions) {
        auto* button = new QPushButton(action->text(), this);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        files->addWidget(button);
        buttons_ << button;
        addAction(action);
    }
    layout->addLayout(files);

    commands_ = new PackCommands(document_, *checker_, session_.host(), *curve_, this,
                                 [this](const QString& text) { say(text); });
    // Four to a row.
    auto* more = new QGridLayout;
    const auto first = buttons_.size();
    for (QAction* action : commands_->actions()) {
        addAction(action);
        auto* button = new QPushButton(action->text(), this);
        button->setAutoDefault(false);
        if (!action->shortcut().isEmpty())
            button->setToolTip(action->shortcut().toString(QKeySequence::NativeText));
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::enabledChanged, button, &QWidget::setEnabled);
        more->addWidget(button, int(buttons_.size() - first) / 4, int(buttons_.size() - first) % 4);
        buttons_ << button;
    }
    layout->addLayout(more);

    // The document's undo and redo keys work here too.
    addActions(historyActions);

    connect(list_, &PackTable::levelChosen, &document_, &PackDocument::select);
    connect(list_, &QAbstractItemView::activated, this, [this] {
        editor_->raise();
        editor_->activateWindow();
    });
    connect(&document_, &PackDocument::currentChanged, this, &PackWindow::followCurrent);
    connect(model_, &QAbstractItemModel::modelReset, this, &PackWindow::followCurrent);
    connect(&document_, &PackDocument::stateChanged, this, &PackWindow::updateTitle);
    connect(&session_, &PackSession::diskStateChanged, this, &PackWindow::updateNotice);
    connect(&session_, &PackSession::saved, this, &PackWindow::tellSaved);
    connect(&document_, &PackDocument::notice, this, [this](const QString& text) { say(text); });
    // A message is about the pack as it was: another pack clears it.
    connect(&session_, &PackSession::opened, this, [this] { say(QString()); });

    checksDue_.setSingleShot(true);
    checksDue_.setInterval(0);
    connect(&checksDue_, &QTimer::timeout, this, &PackWindow::askForChecks);
    connect(model_, &QAbstractItemModel::modelReset, &checksDue_, qOverload<>(&QTimer::start));
    connect(&document_, &PackDocument::levelChanged, &checksDue_, qOverload<>(&QTimer::start));
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, &checksDue_,
            qOverload<>(&QTimer::start));
    connect(checker_, &PackChecker::checked, this, &PackWindow::updateProgress);
    progressToTell_.setSingleShot(true);
    progressToTell_.setInterval(1000);
    connect(&progressToTell_, &QTimer::timeout, this, [this] {
        if (progress_->isVisible())
            announce(this, static_cast<CheckProgress*>(progress_)->spokenText());
    });

    resize(880, 780);
    updateTitle();
    followCurrent();
    checksDue_.start();
}

PackWindow::~PackWindow() = default;

void PackWindow::focusCurrentRow() {
    followCurrent();
    if (list_->hasFocus())
        tellCurrentRow();
    else
        list_->setFocus(Qt::OtherFocusReason);
}

void PackWindow::tellCurrentRow() {
    const QModelIndex current = list_->currentIndex();
    if (!current.isValid() || !list_->hasFocus())
        return;
    // The row's first cell, which reads the whole row.
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list_);
    QAccessibleTableInterface* cells = table ? table->tableInterface() : nullptr;
    QAccessibleInterface* first =
        cells ? cells->cellAt(current.row(), PackListModel::Number) : nullptr;
    const int child = first ? table->indexOfChild(first) : -1;
    if (child < 0)
        return;
    QAccessibleEvent event(list_, QAccessible::Focus);
    event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

bool PackWindow::eventFilter(QObject* watched, QEvent* event) {
    // After Qt's own news of the table's focus, the row's.
    if (watched == list_ && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, this, &PackWindow::tellCurrentRow);
    return QWidget::eventFilter(watched, event);
}

QPushButton* PackWindow::button(const QString& text) const {
    for (QPushButton* b : buttons_)
        if (b->text() == text)
            return b;
    return nullptr;
}

void PackWindow::setZoom(int zoom) {
    model_->setZoom(zoom);
    list_->followZoom();
    curve_->setZoom(model_->zoom());
    curveArea_->setFixedHeight(curve_->height() +
                               curveArea_->horizontalScrollBar()->sizeHint().height() +
                               2 * curveArea_->frameWidth());
    // Wider where the columns grew (the screen's edge, where it comes first, is kept by whoever
    // places the window).
    const QMargins around = layout() ? layout()->contentsMargins() : QMargins();
    const int wanted = list_->wantedWidth() + around.left() + around.right();
    if (width() < wanted)
        resize(wanted, height());
}

void PackWindow::say(const QString& text, const QString& spoken) {
    message_->setText(text);
    message_->setVisible(!text.isEmpty());
    message_->setAccessibleName(text);
    announce(this, spoken.isEmpty() ? text : spoken);
}

QString PackWindow::savedText(const std::vector<Level>& levels) {
    // The first few in full; the table shows them all.
    constexpr int kNamed = 5;
    const std::vector<std::vector<std::string>> problems = packProblems(levels);
    QStringList named;
    int count = 0;
    for (std::size_t i = 0; i < problems.size(); ++i) {
        if (problems[i].empty())
            continue;
        if (++count > kNamed)
            continue;
        QStringList words;
        for (const std::string& problem : problems[i])
            words << QString::fromStdString(problem);
        QString caption = QString::fromStdString(levels[i].caption).simplified();
        if (caption.isEmpty())
            caption = QStringLiteral("Level %1").arg(i + 1);
        else if (caption.size() > 40)
            caption = caption.left(39) + QChar(0x2026);
        named << caption + QLatin1Char(' ') + words.join(QStringLiteral(", "));
    }
    if (count == 0)
        return QStringLiteral("Saved.");
    QString text = count == 1 ? QStringLiteral("Saved. 1 level has problems: ")
                              : QStringLiteral("Saved. %1 levels have problems: ").arg(count);
    text += named.join(QStringLiteral("; "));
    if (count > kNamed)
        text += QStringLiteral("; and %1 more").arg(count - kNamed);
    return text + QLatin1Char('.');
}

void PackWindow::tellSaved() {
    const QString text = savedText(packLevels(document_.pack()));
    // Heard with the file's name: "Saved levels.asm."
    QString spoken = text;
    if (spoken.startsWith(QStringLiteral("Saved.")))
        spoken.replace(0, 5, QStringLiteral("Saved ") + document_.displayName());
    say(text, spoken);
}

void PackWindow::followCurrent() {
    if (model_->rowCount() == 0)
        return;
    list_->showLevel(document_.current());
}

void PackWindow::askForChecks() {
    const int rows = model_->rowCount();
    std::vector<std::pair<Board, int>> wanted;
    wanted.reserve(static_cast<std::size_t>(rows) * 2);
    auto add = [&](int row) {
        const Level& level = document_.level(row);
        wanted.emplace_back(level.board, moveLimitRoundedDown(level.moveLimit));
    };
    // The rows on screen first, then the current one, then all in order.
    for (const int row : list_->levelsOnScreen())
        add(row);
    if (rows > 0)
        add(document_.current());
    for (int row = 0; row < rows; ++row)
        add(row);
    checker_->want(wanted);
    updateProgress();
}

void PackWindow::updateProgress() {
    const int rows = model_->rowCount();
    int answered = 0;
    for (int row = 0; row < rows; ++row) {
        const Level& level = document_.level(row);
        const PackChecker::Verdict* verdict =
            checker_->verdict(level.board, moveLimitRoundedDown(level.moveLimit));
        if (verdict && verdict->trapsState != PackChecker::TrapsState::Pending)
            ++answered;
    }
    progress_->setRange(0, rows);
    progress_->setValue(answered);
    if (answered < rows && progress_->isHidden())
        progressToTell_.start();
    progress_->setVisible(answered < rows);
}

void PackWindow::updateTitle() {
    setWindowTitle(QStringLiteral("Level Pack \u2014 %1[*]").arg(document_.displayName()));
    setWindowModified(document_.isModified());
}

void PackWindow::updateNotice() {
    notice_->setVisible(session_.changedOnDisk());
}

} // namespace quorvix
