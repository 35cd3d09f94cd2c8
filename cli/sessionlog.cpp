#include "cli/sessionlog.h"

#include "device/link/link.h"

#include <QDateTime>
#include <QFileInfo>

#include <cstring>

namespace Vorlix {

CliLogFile::CliLogFile(QString fileName)
    : m_fileName(std::move(fileName))
{}

CliLogFile::~CliLogFile()
{
    if (!m_pending.isEmpty())
        write(QStringLiteral("\n"));
}

bool CliLogFile::open(QString *error)
{
    if (m_fileName.isEmpty())
        return true;
    const QFileInfo info(m_fileName);
    // Opening a pipe would wait for a reader; a folder cannot take lines.
    if (info.exists() && !info.isFile()) {
        *error = QStringLiteral("--log-file: %1 není soubor").arg(m_fileName);
        return false;
    }
    m_file.setFileName(m_fileName);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        *error = QStringLiteral("--log-file: soubor %1 nelze otevřít: %2")
                     .arg(m_fileName, m_file.errorString());
        return false;
    }
    return true;
}

void CliLogFile::write(const QString &text)
{
    if (!m_file.isOpen())
        return;
    m_pending += text;
    const qsizetype end = m_pending.lastIndexOf(QLatin1Char('\n'));
    if (end < 0)
        return;
    const QStringList lines = m_pending.left(end).split(QLatin1Char('\n'));
    m_pending.remove(0, end + 1);
    const QString time = QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += (time + QLatin1Char(' ') + line + QLatin1Char('\n')).toUtf8();
    // At once: a run that is killed keeps what it said so far.
    m_file.write(bytes);
    m_file.flush();
}

namespace {

// The tap in place; Qt's handler is a plain function.
LinkFrameTap *installedTap = nullptr;

} // namespace

LinkFrameTap::LinkFrameTap(Sink sink)
    : m_sink(std::move(sink))
{
    Q_ASSERT(!installedTap);
    installedTap = this;
    m_previous = qInstallMessageHandler(&LinkFrameTap::handle);
}

LinkFrameTap::~LinkFrameTap()
{
    qInstallMessageHandler(m_previous);
    installedTap = nullptr;
}

void LinkFrameTap::handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    LinkFrameTap *tap = installedTap;
    if (tap && type == QtDebugMsg && context.category &&
        std::strcmp(context.category, lcLink().categoryName()) == 0) {
        tap->m_sink(QString::fromLatin1(context.category) + QStringLiteral(": ") + message);
        return;
    }
    // Qt hands out its default handler as the previous one when none was installed.
    if (tap && tap->m_previous)
        tap->m_previous(type, context, message);
}

} // namespace Vorlix
