// The program put together: the document, its file session and the three windows.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <cstddef>
#include <memory>
#include <vector>

class QScreen;

namespace quorvix {

class EditorMenus;
class Form1;
class Form2;
class HostServices;
class PackDocument;
class PackSession;
class PackWindow;
class RecentFiles;
class Zoom;

// The program's windows around the one document: makes the document, its file session and the
// editor, and the test window and the pack window when they are first asked for; it is the only
// place that knows all three, and the windows meet only through the document and its signals.
class Workspace : public QObject {
    Q_OBJECT
  public:
    // `checkBudget`: bytes the live check's search may hold.
    explicit Workspace(HostServices& host, std::size_t checkBudget = std::size_t(1) << 30);
    ~Workspace() override;

    Form1& editor() const { return *editor_; }
    PackDocument& document() const { return *document_; }
    PackSession& packs() const { return *packs_; }
    EditorMenus& menus() const { return *menus_; }
    Zoom& zoom() const { return *zoom_; }
    RecentFiles& recentFiles() const { return *recent_; }
    // Null until the first Test.
    Form2* testWindow() const { return form2_.get(); }
    // Null until a pack is open.
    PackWindow* packWindow() const { return packWindow_.get(); }

    // Shows the editor, then offers what a run that ended without saving left behind, saying
    // what it would stand in place of; unless that opens, opens the file named in `arguments`
    // (after the program's name), as Open Pack does.
    void start(const QStringList& arguments);

    // The editor's Test: the test window, loaded at its first place when there is none.
    void showTestWindow();
    // The window system closed the test window: it goes, and the next Test loads a new one.
    void unloadTestWindow();

    // View > Show Pack Window, and a pack opened: the pack window, made when first shown.
    void showPackWindow();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void applyZoom(int factor);
    // The largest zoom at which the editor fits on its screen.
    void limitZoom();
    // The pack window's table shortened so that the window fits on `screen`'s height.
    void fitPackTable(QScreen* screen);
    void savePackWindowPlace();
    HostServices& host_;
    std::size_t checkBudget_;
    std::unique_ptr<PackDocument> document_;
    std::unique_ptr<PackSession> packs_;
    std::unique_ptr<Form1> editor_;
    std::unique_ptr<Zoom> zoom_;
    std::unique_ptr<RecentFiles> recent_;
    EditorMenus* menus_ = nullptr; // the editor's
    std::unique_ptr<Form2> form2_;
    std::unique_ptr<PackWindow> packWindow_;
    std::vector<QPointer<Form2>> unloaded_; // deleted once back in the event loop
};

} // namespace quorvix
