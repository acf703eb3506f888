// The pack window's commands beyond adding, removing and moving one level.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QWidget;

namespace quorvix {

class CurveView;
class HostServices;
class PackDocument;

// Commands on the pack as a whole, each a QAction with its text and shortcut that the pack
// window adds (and a menu may list): Copy Curve. Each reports in the pack window's message
// line through `say`, never in a box.
class PackCommands : public QObject {
    Q_OBJECT
  public:
    PackCommands(PackDocument& document, HostServices& host, CurveView& curve, QWidget* window,
                 std::function<void(const QString&)> say);

    const QList<QAction*>& actions() const { return actions_; }
    QAction* action(const QString& text) const;

    // Copy Curve: the curve as a picture on the clipboard.
    bool copyCurve();

  private:
    QAction* add(const QString& text, const QKeySequence& key, std::function<void()> run);

    PackDocument& document_;
    HostServices& host_;
    CurveView& curve_;
    QWidget* window_;
    std::function<void(const QString&)> say_;
    QList<QAction*> actions_;
};

} // namespace quorvix
