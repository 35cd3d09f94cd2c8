#pragma once

// Glossary: the names of the form program users and older notes know, and where they live now.
// The window and editor glue keep the old names where they map controls and handlers (frmMain,
// cmdDownload_Click, pucSwitches, cboRange_Click ...) and in the failure-report labels users see
// ("CHardware.Save", "frmMain.SetDeviceInfoFrame" ...); below the window the code uses Qt names.
//
//   udcCurrentProject            ProjectDocument::project() (the window: frmMain::document())
//   CHardware                    Project (model/project.h), a copyable value
//   CTableColumn                 TableColumn (bits, rangeMaxTech)
//   CTableColumn.rangeMax        the editor's limit positions: TableOperations::limitPosition()
//   DataTable                    Project::table()
//   InitDataTable / AddToTable   Project::initTable() / Project::addColumn()
//   MergeSameTableData           Project::mergeSameColumns()
//   GetDeviceCompRange           Project::toDeviceRange()
//   GetHumanCompRange            Project::toHumanRange()
//   HWType, Outputs, ADConvBits  Project::hwType(), outputs(), adConvBits()
//   Period, Gain, Zero, Hyst     Project::period(), gain(), zero(), hyst()
//   HystDC                       Project::hystDc()
//   Description, DateTime        Project::description(), dateTimeText()
//   Version, Subversion          Project::version(), subversion()
//   Filename                     ProjectDocument::fileName()
//   Updated                      ProjectDocument::isModified() / setModified()
//   OnChange                     ProjectDocument::modifiedChanged(bool), fileNameChanged()
//   Load / Save                  readProjectFile() / writeProjectFile() (model/projectfile.h)
//   Load's -1 / 0 / 1            LoadResult::NotAProject / Repaired / Intact
//   LoadCalibData, SaveCalibData readProjectCalibration(), writeProjectCalibration()
//   LoadDescription, SaveDescr.  readProjectDescription(), writeProjectDescription()
//   LoadDateAndTime, SaveDate... readProjectDateTime(), writeProjectDateTime()
//   missing key (-100, -200)     IniKeyFind() (model/profilefile.h)
//   TakeOverRecord               ProjectDocument::replace()
//   ShowProject, TinyViewRefresh the window's handlers of ProjectDocument::replaced(),
//   SetCombos                    tableChanged() and parametersChanged()
//   SetDeviceInfoFrame           ModuleCommandsHost::showIdentity()
//   (ModuleController::identityRead) ShowComparisonWindow ModuleCommandsHost::showComparison()
//   (comparisonShown)
