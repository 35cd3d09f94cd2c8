/*
 * Turns module session results into document changes. A calibration and a written table each
 * become one named undo step, while a read module replaces the project. Each of them leaves the
 * document modified.
 */
#include "app/document/sessiondocument.h"

#include "app/document/projectdocument.h"
#include "app/document/projectundo.h"
#include "device/session/modulesession.h"
#include "model/project.h"

namespace Vorlix {

void takeCalibration(ProjectDocument &document, const CalibrationValues &values)
{
    {
        const ProjectDocument::EditStep step(document, UndoText::Calibration);
        Project calibrated = document.project();
        applyCalibration(calibrated, values);
        document.setCalibration(calibrated.period(), calibrated.gain(), calibrated.zero(),
                                calibrated.hyst());
    }
    // This runs after the step's scope has closed, so the step is pushed first; while an edit is
    // open, setModified leaves the clean state alone.
    document.setModified(true);
}

void takeWrittenTable(ProjectDocument &document, const SwitchingTable &table)
{
    {
        const ProjectDocument::EditStep step(document, UndoText::WriteMerge);
        document.setTable(table);
    }
    document.setModified(true);
}

void takeReadModule(ProjectDocument &document, const Project &module)
{
    // Saving goes to the same file; description and save time are those of a new record.
    document.replace(module);
    document.setModified(true);
}

void applySessionResults(ModuleSession &session, ProjectDocument &document)
{
    // The document is the connection context, so the connections end when it is destroyed; the
    // lambdas hold it by reference.
    QObject::connect(
        &session, &ModuleSession::calibrationTaken, &document,
        [&document](const CalibrationValues &values) { takeCalibration(document, values); });
    QObject::connect(
        &session, &ModuleSession::tableSent, &document,
        [&document](const SwitchingTable &table) { takeWrittenTable(document, table); });
    QObject::connect(&session, &ModuleSession::moduleRead, &document,
                     [&document](const Project &module) { takeReadModule(document, module); });
}

} // namespace Vorlix
