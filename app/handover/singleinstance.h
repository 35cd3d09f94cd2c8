#pragma once

// Detection of a second running instance: the first instance holds a lock file beside its
// settings.ini (in the user's runtime folder for the user's own settings.ini) for as long as it
// runs. (Two copies sharing one settings file would overwrite each
// other's settings at exit.) The lock of a crashed instance is taken over.

#include <QLockFile>
#include <QString>

namespace Vorlix {

class SingleInstance
{
public:
    explicit SingleInstance(const QString &lockFilePath);

    // True when no other instance holds the lock (this one holds it now).
    bool isFirst() const { return m_first; }

private:
    QLockFile m_lock;
    bool m_first = false;
};

// The lock file that goes with a settings file.
QString instanceLockPath(const QString &settingsFilePath);

} // namespace Vorlix
