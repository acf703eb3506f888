#include "workspace.h"

#include "accessible_roles.h"
#include "editor_actions.h"
#include "editor_menus.h"
#include "form1.h"
#include "form2.h"
#include "level_actions.h"
#include "pack_checker.h"
#include "pack_commands.h"
#include "pack_document.h"
#include "pack_session.h"
#include "pack_table.h"
#include "pack_window.h"
#include "recent_files.h"
#include "zoom.h"

#include "screen_fit.h"
#include "settings.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>

#include <algorithm>

namespace quorvix {

namespace {

// The editor's inner height at zoom 1: the test window first opens below it as the design has
// it, lower by however much taller the editor is (its menu bar, a zoom).
constexpr int kDesignHeight = 151, kDesignWidth = 411;

const char* const kPackWindowPlace = "packWindow/geometry";

} // namespace

Workspace::Workspace(HostServices& host, std::size_t checkBudget)
    : host_(host), checkBudget_(checkBudget) {
    installAccessibleRoles();
    document_ = std::make_unique<PackDocument>(Level{"Level1_0", Board{}, "4", "GKMW"});
    packs_ = std::make_unique<PackSession>(*document_, host_);
    editor_ = std::make_unique<Form1>(host_, *document_, *packs_, checkBudget);
    packs_->setDialogParent(editor_.get());
    zoom_ = std::make_unique<Zoom>();
    recent_ = std::make_unique<RecentFiles>();
    menus_ = new EditorMenus(*editor_, editor_->actions(), *zoom_, *recent_, host_);
    editor_->setMenuBar(menus_->menuBar());
    editor_->setZoom(zoom_->factor());
    connect(zoom_.get(), &Zoom::changed, this, &Workspace::applyZoom);
    connect(menus_, &EditorMenus::packWindowRequested, this, &Workspace::showPackWindow);
    // Open Pack, the command line and Open Recent all end here.
    connect(packs_.get(), &PackSession::opened, this, [this] { recent_->add(document_->path()); });
    connect(editor_.get(), &Form1::testRequested, this, &Workspace::showTestWindow);
    connect(packs_.get(), &PackSession::opened, this, &Workspace::showPackWindow);
}

Workspace::~Workspace() {
    savePackWindowPlace();
    // No handler of an unloaded test window can still be running now.
    for (const QPointer<Form2>& w : unloaded_)
        delete w.data();
}

void Workspace::start(const QStringList& arguments) {
    // Where the design puts it when it fits there, else the nearest place that does.
    QScreen* screen = QGuiApplication::screenAt(editor_->geometry().topLeft());
    limitZoom();
    keepOnScreenOnceFramed(editor_.get(), screen ? screen : QGuiApplication::primaryScreen(),
                           false);
    editor_->show();
    // Offered at every start; what it would stand in place of is said in the question.
    const QString opening = arguments.size() > 1 ? arguments.at(1) : QString();
    if (!packs_->offerRecovery(opening) && !opening.isEmpty())
        editor_->openFile(opening);
}

void Workspace::showTestWindow() {
    // During a turn's pause Test waits behind the requests held there, so that a Close held
    // before it cannot hide the window it shows.
    if (form2_ && form2_->turnRunning()) {
        form2_->afterTurn([this] { showTestWindow(); });
        return;
    }
    if (!form2_) {
        form2_ = std::make_unique<Form2>(*document_, editor_->tileImages(), host_, editor_.get());
        connect(form2_.get(), &Form2::unloadRequested, this, &Workspace::unloadTestWindow);
        // Its first place is just below the editor, which the menu bar made taller.
        form2_->setZoom(zoom_->factor());
        form2_->setGeometry(form2_->geometry().translated(0, editor_->height() - kDesignHeight));
        keepOnScreenOnceFramed(form2_.get(), screenOf(editor_.get()), false);
        form2_->addActions(menus_->programActions());
    }
    form2_->showAndActivate();
}

void Workspace::unloadTestWindow() {
    if (!form2_)
        return;
    form2_->markUnloaded();
    form2_->hide();
    // Its own handler may be what called this: it is deleted once control is back in the
    // event loop, or with the workspace.
    Form2* gone = form2_.release();
    unloaded_.erase(std::remove(unloaded_.begin(), unloaded_.end(), nullptr), unloaded_.end());
    unloaded_.emplace_back(gone);
    gone->deleteLater();
}

void Workspace::applyZoom(int factor) {
    editor_->setZoom(factor);
    QScreen* screen = screenOf(editor_.get());
    keepOnScreen(editor_.get(), screen, false);
    if (form2_) {
        form2_->setZoom(factor);
        keepOnScreen(form2_.get(), screen, false);
    }
    if (packWindow_) {
        packWindow_->setZoom(factor);
        fitPackTable(screen);
        keepOnScreen(packWindow_.get(), screen, true);
    }
}

void Workspace::fitPackTable(QScreen* screen) {
    if (!screen)
        return;
    // Fewer rows on a screen too low for the table's own: the commands below it stay on it.
    PackTable* table = packWindow_->list();
    const QMargins frame = frameMargins(packWindow_.get());
    // As keepOnScreen counts it: a title bar more, whichever way the window manager places it.
    const int room = screen->availableGeometry().height() - 2 * frame.top() - frame.bottom();
    const int excess = packWindow_->minimumSizeHint().height() - room;
    if (excess <= 0)
        return;
    const int fewest = table->horizontalHeader()->sizeHint().height() +
                       3 * table->verticalHeader()->defaultSectionSize() + 2 * table->frameWidth();
    table->setMinimumHeight(std::max(fewest, table->minimumHeight() - excess));
    if (packWindow_->layout())
        packWindow_->layout()->activate();
}

void Workspace::limitZoom() {
    QScreen* screen = screenOf(editor_.get());
    if (!screen)
        return;
    const QSize room = screen->availableGeometry().size().shrunkBy(frameMargins(editor_.get()));
    const int bar = editor_->menuBar()->height() / editor_->zoom();
    int largest = Zoom::kLargest;
    while (largest > Zoom::kSmallest && (kDesignWidth * largest > room.width() ||
                                         (kDesignHeight + bar) * largest > room.height()))
        --largest;
    zoom_->setLargest(largest);
}

bool Workspace::eventFilter(QObject* watched, QEvent* event) {
    // Hidden by its close button or by the program's end: where it was is kept.
    if (watched == packWindow_.get() && event->type() == QEvent::Hide)
        ProgramSettings().setValue(QLatin1String(kPackWindowPlace), packWindow_->geometry());
    return QObject::eventFilter(watched, event);
}

void Workspace::savePackWindowPlace() {
    if (packWindow_ && packWindow_->isVisible())
        ProgramSettings().setValue(QLatin1String(kPackWindowPlace), packWindow_->geometry());
}

void Workspace::showPackWindow() {
    if (!packWindow_) {
        const EditorActions& actions = editor_->actions();
        packWindow_ = std::make_unique<PackWindow>(*document_, *packs_, actions.packActions(),
                                                   actions.historyActions(), actions.levels().all(),
                                                   editor_.get());
        // A level the list's search gives up on is searched again as the editor searches it.
        packWindow_->checker()->setRetryBudget(checkBudget_);
        // The editor's commands act from here too; Ctrl+V here is the window's own Paste Levels.
        packWindow_->addActions(menus_->programActions());
        packWindow_->setZoom(zoom_->factor());
        menus_->addToPackMenu(packWindow_->commands()->actions());
        packWindow_->addActions({actions.copyPicture(), actions.setMaxToShortest(),
                                 actions.suggestLevel(), actions.showWhatIf(), actions.test()});
        // It opens where it was left (its inner area as it was, which puts the frame back where
        // the window manager put it), else beside the editor, where it hides nothing of either.
        const QRect place = ProgramSettings().value(QLatin1String(kPackWindowPlace)).toRect();
        QScreen* screen = screenOf(editor_.get());
        if (screen && screen->availableGeometry().contains(place)) {
            packWindow_->setGeometry(place);
            packWindow_->installEventFilter(this);
            // Unless a larger zoom or another screen makes it too large there now.
            fitPackTable(screen);
            packWindow_->resize(packWindow_->size().expandedTo(packWindow_->minimumSizeHint()));
            const QMargins frame = frameMargins(packWindow_.get());
            if (screen->availableGeometry().contains(packWindow_->geometry().marginsAdded(frame))) {
                packWindow_->show();
                return;
            }
        }
        const QRect frame = editor_->frameGeometry();
        packWindow_->move(frame.right() + 8, frame.top());
        packWindow_->installEventFilter(this);
    }
    // Wholly on the editor's screen, shortened where it must be.
    fitPackTable(screenOf(editor_.get()));
    keepOnScreenOnceFramed(packWindow_.get(), screenOf(editor_.get()), true);
    packWindow_->show();
}

} // namespace quorvix
