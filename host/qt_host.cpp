/*
 * Serves the program's host calls with Qt Widgets, which need a live QApplication. A wait runs a
 * local event loop and publishes it in pause_, so that code called from that loop can wake it
 * through leavePause. Nothing here clears ending_ once it is set: later waits return at once and a
 * second endProgram does nothing.
 */
#include "qt_host.h"

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QImage>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <cmath>

namespace quorvix {

QtHost::QtHost() {
    clock_.start();
}

void QtHost::showMessage(const std::string& text, int style, const std::string& title) {
    QMessageBox box(
        style == 64 ? QMessageBox::Information : QMessageBox::NoIcon, QString::fromStdString(title),
        QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
        QMessageBox::Ok, QApplication::activeWindow());
    // Messages quote pasted text, which must not be taken for markup.
    box.setTextFormat(Qt::PlainText);
    // Runs a nested event loop, so timers and other events are still delivered while the box is
    // open.
    box.exec();
}

bool QtHost::setClipboardText(const std::string& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    const QString wanted = QString::fromStdString(text);
    clipboard->setText(wanted, QClipboard::Clipboard);
    // The platform may refuse ownership silently; reading back tells.
    return clipboard->text(QClipboard::Clipboard) == wanted;
}

bool QtHost::setClipboardPng(const std::string& png) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    QImage image;
    // Decoding comes before the clipboard is touched, so bytes that do not decode leave its
    // content as it was.
    if (!clipboard || !image.loadFromData(reinterpret_cast<const uchar*>(png.data()),
                                          static_cast<int>(png.size()), "PNG"))
        return false;
    clipboard->setImage(image, QClipboard::Clipboard);
    return true;
}

double QtHost::clockSeconds() {
    return static_cast<double>(clock_.nsecsElapsed()) / 1e9;
}

void QtHost::pumpEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtHost::waitForEvents(double seconds) {
    if (ending_)
        return;
    // Rounding up keeps a tiny wait from turning into a mere poll: 0.0004 s is 0.4 ms and becomes
    // 1, where truncation would give 0.
    const int ms = static_cast<int>(std::ceil(seconds * 1000.0));
    if (ms <= 0) {
        pumpEvents();
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    // A handler run by this loop may wait in turn. Saving the outer loop and putting it back keeps
    // pause_ on the innermost one, and null after the outermost wait, so it does not point at a
    // loop that has gone out of scope.
    QEventLoop* outer = pause_;
    pause_ = &loop;
    loop.exec();
    pause_ = outer;
}

void QtHost::leavePause() {
    ending_ = true;
    if (pause_)
        pause_->quit();
}

void QtHost::endProgram() {
    if (ending_)
        return;
    // Sets ending_ first, so a call that comes back in here while the windows hide stops at the
    // check above.
    leavePause();
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows)
        w->hide();
    // Leaves every running event loop, nested pauses included.
    QCoreApplication::exit(0);
}

} // namespace quorvix
