#pragma once

// ProjectDocument: the window's current project (udcCurrentProject) with its file state, the file
// it was opened from or saved to and whether it has unsaved changes. Everything that changes the
// current project goes through here, and the views follow the signals.
//
// The setters change the project only: whoever edits also marks the document modified, as the
// edit rules say (a programmatic change of the module type, for one, does not).

#include "model/project.h"

#include <QObject>
#include <QString>

namespace Vorlix {

class ProjectDocument : public QObject
{
    Q_OBJECT

public:
    explicit ProjectDocument(QObject *parent = nullptr);

    const Project &project() const { return m_project; }
    const QString &fileName() const { return m_fileName; }
    bool isModified() const { return m_modified; }

    // A new, opened or read project takes the place of the current one.
    void replace(const Project &project);
    // The switching table after an edit or a Write's merge.
    void setTable(const SwitchingTable &table);
    // The range and outputs chosen in the module parameter lists; the table stays.
    void setParameters(qint16 outputs, double rangeMin, double rangeMax);
    void setHwType(qint16 type);
    // The comment: marks the project modified, also when the text is unchanged.
    void setDescription(const QString &text);
    void setCalibration(qint32 period, qint32 gain, qint32 zero, double hyst);

    void setFileName(const QString &fileName);
    void setModified(bool modified);
    // A save has written the project to `fileName` at the shown moment.
    void setSaved(const QString &fileName, const QString &dateTimeText);

Q_SIGNALS:
    void replaced();
    void tableChanged();
    // The range or the outputs changed: the editor shows the table again.
    void parametersChanged();
    void modifiedChanged(bool modified);
    void fileNameChanged();

private:
    Project m_project;
    QString m_fileName;
    bool m_modified = false;
};

} // namespace Vorlix
