#pragma once

// What the window's module session hands back goes into the project document, each as one
// undoable step, marked modified: the calibration values taken, the table a Write sent (equal
// neighbours merged), the module's contents a Read brought (the file name stays).

namespace Vorlix {

class ModuleSession;
class Project;
class ProjectDocument;
class SwitchingTable;
struct CalibrationValues;

void takeCalibration(ProjectDocument &document, const CalibrationValues &values);
void takeWrittenTable(ProjectDocument &document, const SwitchingTable &table);
void takeReadModule(ProjectDocument &document, const Project &module);

// Applies every result of the session's commands to the document as above.
void applySessionResults(ModuleSession &session, ProjectDocument &document);

} // namespace Vorlix
