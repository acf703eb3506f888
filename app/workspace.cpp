#include "workspace.h"

#include "accessible_roles.h"
#include "editor_actions.h"
#include "editor_menus.h"
#include "form1.h"
#include "form2.h"
#include "level_actions.h"
#include "pack_checker.h"
#include "pack_document.h"
#include "pack_session.h"
#include "pack_window.h"
#include "recent_files.h"
#include "zoom.h"

#include <QMenuBar>

#include <algorithm>

namespace quorvix {

namespace {

// The editor's inner height at zoom 1: the test window first opens below it as the design has
// it, lower by however much taller the editor is (its menu bar, a zoom).
constexpr int kDesignHeight = 151;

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
    // No handler of an unloaded test window can still be running now.
    for (const QPointer<Form2>& w : unloaded_)
        delete w.data();
}

void Workspace::start(const QStringList& arguments) {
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
    if (form2_)
        form2_->setZoom(factor);
    if (packWindow_)
        packWindow_->setZoom(factor);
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
        packWindow_->addActions({actions.copyPicture(), actions.setMaxToShortest(),
                                 actions.suggestLevel(), actions.showWhatIf(), actions.test()});
        // It opens beside the editor, where it hides nothing of either window.
        const QRect frame = editor_->frameGeometry();
        packWindow_->move(frame.right() + 8, frame.top());
    }
    packWindow_->show();
}

} // namespace quorvix
