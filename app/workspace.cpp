#include "workspace.h"

#include "accessible_roles.h"
#include "editor_actions.h"
#include "form1.h"
#include "form2.h"
#include "pack_checker.h"
#include "pack_document.h"
#include "pack_session.h"
#include "pack_window.h"

#include <algorithm>

namespace quorvix {

Workspace::Workspace(HostServices& host, std::size_t checkBudget)
    : host_(host), checkBudget_(checkBudget) {
    installAccessibleRoles();
    document_ = std::make_unique<PackDocument>(Level{"Level1_0", Board{}, "4", "GKMW"});
    packs_ = std::make_unique<PackSession>(*document_, host_);
    editor_ = std::make_unique<Form1>(host_, *document_, *packs_, checkBudget);
    packs_->setDialogParent(editor_.get());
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

void Workspace::showPackWindow() {
    if (!packWindow_) {
        const EditorActions& actions = editor_->actions();
        packWindow_ = std::make_unique<PackWindow>(*document_, *packs_, actions.packActions(),
                                                   actions.historyActions(), editor_.get());
        // A level the list's search gives up on is searched again as the editor searches it.
        packWindow_->checker()->setRetryBudget(checkBudget_);
        // It opens beside the editor, where it hides nothing of either window.
        const QRect frame = editor_->frameGeometry();
        packWindow_->move(frame.right() + 8, frame.top());
    }
    packWindow_->show();
}

} // namespace quorvix
