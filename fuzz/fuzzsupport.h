#pragma once

// What every fuzz target shares: reports go nowhere (a failure report is an answer of the code
// under test, not a finding), the Czech settings the program is built for, and a private folder
// for targets that need the bytes in a file.

#include "model/failure.h"
#include "model/strings.h"
#include "model/userinterface.h"
#include "model/userlocale.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace Vorlix::Fuzzing {

class SilentUserInterface final : public IUserInterface
{
public:
    MsgAnswer msgBox(const QString &, MsgButtons buttons, MsgIcon, const QString &) override
    {
        return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
    }
};

struct Environment
{
    Environment()
    {
        setUserLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        setDecimalSeparator(QStringLiteral(","));
    }
    // Writes the bytes into a file of the private folder and gives its name.
    QString file(const QString &name, const uint8_t *data, size_t size)
    {
        const QString path = folder.filePath(name);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            std::abort();
        return path;
    }

    int argc = 1;
    char name[12] = "vorlix-fuzz";
    char *argv[2] = {name, nullptr};
    // The failure reports are sent to the application object, where the filter takes them.
    QCoreApplication application{argc, argv};
    SilentUserInterface ui;
    FailureReportFilter reports{ui};
    QTemporaryDir folder;
};

// A broken promise of the code under test: a crash the fuzzer keeps.
inline void check(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace Vorlix::Fuzzing
