// Where the program keeps what it remembers between runs.
#pragma once

#include <QSettings>

namespace quorvix {

// The program's settings file (zoom, recent packs, the pack window's place): one per user,
// under the desktop's configuration folder (XDG_CONFIG_HOME on Linux).
class ProgramSettings : public QSettings {
  public:
    ProgramSettings() : QSettings(QStringLiteral("quorvix"), QStringLiteral("level-editor")) {}
};

} // namespace quorvix
