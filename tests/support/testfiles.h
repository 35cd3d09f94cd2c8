#pragma once

// Small file helpers for tests that check files byte for byte.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

namespace Vorlix::Testing {

inline QByteArray readBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

#ifdef VORLIX_FIXTURES_DIR
// A file of tests/fixtures.
inline QString fixtureFile(const QString &name)
{
    return QStringLiteral(VORLIX_FIXTURES_DIR "/") + name;
}
#endif

} // namespace Vorlix::Testing
