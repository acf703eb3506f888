#include "clipboard_keeper.h"
#include "form1.h"
#include "pack_session.h"
#include "qt_host.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvix Level Editor"));
    QApplication::setDesktopFileName(QStringLiteral("org.quorvix.LevelEditor"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/64x64/org.quorvix.LevelEditor.png")));
    quorvix::QtHost host;
    quorvix::Form1 editor(host);
    editor.show();
    // What a run that ended without saving left behind is offered first; else a file named on
    // the command line opens as Open Pack opens it.
    const QStringList args = QApplication::arguments();
    if (!editor.packs()->offerRecovery() && args.size() > 1)
        editor.openFile(args.at(1));
    const int status = app.exec();
    // The windows are hidden by now; the saved listing must outlive the process.
    quorvix::keepClipboardAfterExit();
    return status;
}
