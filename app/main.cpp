#include "clipboard_keeper.h"
#include "qt_host.h"
#include "workspace.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvix Level Editor"));
    QApplication::setDesktopFileName(QStringLiteral("org.quorvix.LevelEditor"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/64x64/org.quorvix.LevelEditor.png")));
    quorvix::QtHost host;
    quorvix::Workspace workspace(host);
    workspace.start(QApplication::arguments());
    const int status = app.exec();
    // The windows are hidden by now; the saved listing must outlive the process.
    quorvix::keepClipboardAfterExit();
    return status;
}
