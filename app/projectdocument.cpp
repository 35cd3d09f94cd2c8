#include "app/projectdocument.h"

namespace Vorlix {

ProjectDocument::ProjectDocument(QObject *parent)
    : QObject(parent)
{}

void ProjectDocument::replace(const Project &project)
{
    m_project = project;
    Q_EMIT replaced();
}

void ProjectDocument::setTable(const SwitchingTable &table)
{
    m_project.setTable(table);
    Q_EMIT tableChanged();
}

void ProjectDocument::setParameters(qint16 outputs, double rangeMin, double rangeMax)
{
    m_project.setOutputs(outputs);
    m_project.setRangeMin(rangeMin);
    m_project.setRangeMax(rangeMax);
    Q_EMIT parametersChanged();
}

void ProjectDocument::setHwType(qint16 type)
{
    m_project.setHwType(type);
}

void ProjectDocument::setDescription(const QString &text)
{
    m_project.setDescription(text);
    setModified(true);
}

void ProjectDocument::setCalibration(qint32 period, qint32 gain, qint32 zero, double hyst)
{
    m_project.setPeriod(period);
    m_project.setGain(gain);
    m_project.setZero(zero);
    m_project.setHyst(hyst);
}

void ProjectDocument::setFileName(const QString &fileName)
{
    if (fileName == m_fileName)
        return;
    m_fileName = fileName;
    Q_EMIT fileNameChanged();
}

void ProjectDocument::setModified(bool modified)
{
    if (modified == m_modified)
        return;
    m_modified = modified;
    Q_EMIT modifiedChanged(modified);
}

void ProjectDocument::setSaved(const QString &fileName, const QString &dateTimeText)
{
    m_project.setDateTimeText(dateTimeText);
    setFileName(fileName);
    setModified(false);
}

} // namespace Vorlix
