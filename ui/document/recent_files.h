// The packs opened last, newest first, kept between runs.
#pragma once

#include <QObject>
#include <QStringList>

namespace quorvix {

// Up to kMost absolute file paths, newest first and each once, read from the settings when made
// and written there on every change.
class RecentFiles : public QObject {
    Q_OBJECT
  public:
    static constexpr int kMost = 8;

    explicit RecentFiles(QObject* parent = nullptr);

    const QStringList& paths() const { return paths_; }
    // `path` (made absolute) goes to the top; the oldest beyond kMost drops off.
    void add(const QString& path);
    void remove(const QString& path);
    void clear();

  signals:
    void changed();

  private:
    void store();

    QStringList paths_;
};

} // namespace quorvix
