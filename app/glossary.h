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
//   missing key (-100, -200)     iniKeyFind() (model/profilefile.h)
//   TakeOverRecord               ProjectDocument::replace()
//   ShowProject, TinyViewRefresh the window's handlers of ProjectDocument::replaced(),
//   SetCombos                    tableChanged() and parametersChanged()
//   SetDeviceInfoFrame           frmMain::SetDeviceInfoFrame(), on ModuleSession::identityRead
//   ShowComparisonWindow         ModuleCommandsHost::showComparison(), on comparisonShown
//   Timer (the measurement tick) LiveMeasurement::timer()
//
// The table editor (editor/). The controls keep the spec's names as their classes (pucSwitches,
// pucCheckGrid, pucSplitter, pucTinyView, frmInputBox), and so do their child controls (Text1,
// lblVelicina, cmdOK ...) and event handlers (CheckGrid_OnChange, CheckGrid_MouseUp,
// Splitter_MoveRequest, ScrollBar_Scroll, ScrollBar_Change, tmrTimer_Timer, Text1_GotFocus,
// Text1_KeyPress, Text1_Validate, cmdOK_Click, cmdStorno_Click); the failure-report labels stay
// ("pucSwitches.Split", "pucCheckGrid.Redraw" ...). Their methods, properties and events:
//   pucSwitches.Show(project, ExitIfEmpty)  pucSwitches::showDocument(exitIfEmpty), the view of
//                                the ProjectDocument set with setDocument()
//   GetData / SetData            getData() (pucSwitches and TableOperations) / setData()
//   ChangeInnerWidth             changeInnerWidth()
//   Split / Merge / split at value  split() / merge() / splitAtValue()
//   OnOutputsChange, OnRangesChange  every edit is a step of the document
//                                (ProjectDocument::editTable()); its signal tableChanged()
//   OnViewOffsetChange           signal viewOffsetChanged()
//   OnResize                     signal resized()
//   (zoom)                       signal zoomChanged(double)
//   InitSize / SetSize           initSize() / updateSizes()
//   LoadTable / UnloadTable      loadTable() / unloadTable(); RebuildColumns -> rebuildColumns()
//   ShowViewRanges               showViewRanges()
//   Bind (the editing rules)     TableOperations::bind()
//   moving a limit, storing a pattern  TableOperations::moveLimit(), storePattern()
//   TableValidityTest            TableOperations::isValidTable()
//   Tech2Twip, Twip2Tech         techToTwip(), twipToTech() (TableOperations, TableMetrics)
//   Twip2TechPrecise             twipToTechPrecise()
//   SetCaption (a limit's text)  TableOperations::limitCaption()
//   GetMaxControlWidth           TableMetrics::maxControlWidth()
//   nearest(x)                   nearest() and the other free functions of editor/tablegeometry.h
//                                (gridSpan, limitSpan, clampSplitOffset, clampLimitShift,
//                                contextMenuState, tinyFrameBox, tinyLimitX, tinyViewWindow ...)
//   pucCheckGrid.Rows, RowHeight rows(), rowHeight() / setRowHeight()
//   StateFlags, StateFlagsStr    stateFlags() / setStateFlags(), stateFlagsStr()
//   CellPrefix                   cellPrefix() / setCellPrefix()
//   AddRows, RemoveRows, Clear   addRows(), removeRows(), clear()
//   GetClickIndex                rowAt()
//   Redraw, RedrawAll, DrawCell  redraw(), redrawAll(), drawCell()
//   OnChange(StateFlags, ChangeBit)  signal cellToggled(stateFlags, changeBit)
//   OnChangeAll(StateFlags)      signal stateFlagsChanged(stateFlags)
//   MouseDown, MouseUp           signals mousePressed(), mouseReleased()
//   pucSplitter.Caption, CaptionHeight, MinCaptionLength  caption(), captionHeight(),
//                                minCaptionLength() (and their setters)
//   Redraw, DrawCaption          redraw(), drawCaption()
//   MoveRequest(shiftX, shiftY)  signal moveRequested(shiftX, shiftY)
//   StartDrag, DragMove, EndDrag signals dragStarted(), dragMoved(), dragFinished()
//   (a double click)             signal doubleClicked()
//   pucTinyView.Update(...)      pucTinyView::updateView(...); a click: positionRequested()
//   frmInputBox.InitAndShow      frmInputBox::initAndShow()
//   LocalGetValidString          frmInputBox::validString()
//   ScreenTwipScale, IsDarkPalette ...  screenTwipScale(), isDarkPalette(), panelBack(),
//                                bandBack(), panelText(), liveColour()
//
// The functions of model/ and device/ that older notes name with a capital, and their names now
// (the failure-report labels such as "Strings.SplitStr" and "Shared.IniKeyGet" stay as they are).
// Ui(), Log(), Busy(), ProgramSettingsRecord() and their setters are gone: the window and the
// command-line session own their user interface, log, busy pointer and settings and hand them to
// the commands in a ModuleContext.
//   FloatToIniChars -> floatToIniChars            SeriesResultOf -> seriesResultOf
//   AppendStrCRLFIn -> appendStrCrlfIn            AppendWhole -> appendWhole
//   ApplyCalibration -> applyCalibration          BackupFolderFor -> backupFolderFor
//   BackupModuleContents -> backupModuleContents  Bin2Dec -> binToDec
//   Busy -> (gone)                                CatchAtEventLoop -> catchAtEventLoop
//   CheckFile -> checkFile                        CleanString -> cleanString
//   ClearBit -> clearBit                          CodePageNames -> codePageNames
//   ConsoleUserInterface -> consoleUserInterface  CreateSystemSerialPort -> createSystemSerialPort
//   CsvField -> csvField                          CsvLine -> csvLine
//   CurrentDateTime -> currentDateTime            CzechDateTimeText -> czechDateTimeText
//   Dec2Bin -> decToBin                           DecimalSeparator -> decimalSeparator
//   DefaultSettingsFilePath -> defaultSettingsFilePathDefineHWList -> defineHwList
//   Delimiter -> delimiter                        DeviceForPortName -> deviceForPortName
//   DeviceInfoFrameTexts -> deviceInfoFrameTexts  ErrFormat -> errFormat
//   ErrShow -> errShow                            ExchangeSize -> exchangeSize
//   FirstRecordColumns -> firstRecordColumns      FixedText -> fixedText
//   FloatToIniText -> floatToIniText              FromCodePage -> fromCodePage
//   GetBit -> getBit                              GetPathOnly -> getPathOnly
//   HWList -> hwList                              HWTypeFromModuleCode -> hwTypeFromModuleCode
//   HasSwitchingTable -> hasSwitchingTable        IniBytesToFloat -> iniBytesToFloat
//   IniBytesToWhole -> iniBytesToWhole            IniFloatGet -> iniFloatGet
//   IniFloatSet -> iniFloatSet                    IniKeyFind -> iniKeyFind
//   IniKeyGet -> iniKeyGet                        IniKeySet -> iniKeySet
//   IniTextToFloat -> iniTextToFloat              IniTextToWhole -> iniTextToWhole
//   IniValueBytes -> iniValueBytes                IsCharInGroup -> isCharInGroup
//   IsHWCompatible -> isHwCompatible
//   IsStaleLockFile -> isStaleLockFile            IsUserSettingsFile -> isUserSettingsFile
//   Log -> (gone)                                 LogAddMessage -> logAddMessage
//   LogClear -> logClear                          MakeProductionRecord -> makeProductionRecord
//   MakeRecordEntry -> makeRecordEntry            ModuleLineSettings -> moduleLineSettings
//   ModuleQueueSizes -> moduleQueueSizes          ModuleTimeouts -> moduleTimeouts
//   MsgBox -> msgBox                              NegBit -> negBit
//   NullBusyPointer -> nullBusyPointer            NullMessageLog -> nullMessageLog
//   NumRelatedCharsOnly -> numRelatedCharsOnly    NumberText -> numberText
//   OutputsTable -> outputsTable                  OutputsTableIndex -> outputsTableIndex
//   ParseCsv -> parseCsv                          ParseModeText -> parseModeText
//   PortName -> portName                          ProgramSettingsRecord -> (gone)
//   PruneBackups -> pruneBackups                  Raise -> raiseFailure
//   RangeTable -> rangeTable                      RangeTableIndex -> rangeTableIndex
//   ReadMendedCsv -> readMendedCsv                ReadPortPreferences -> readPortPreferences
//   RecordColumnName -> recordColumnName          RecordColumnNamed -> recordColumnNamed
//   RecordColumns -> recordColumns                RecordField -> recordField
//   RecordKindOf -> recordKindOf                  RecordSpoolFileFor -> recordSpoolFileFor
//   RecordTableName -> recordTableName            RefreshLogText -> refreshLogText
//   RemoveStaleLockFile -> removeStaleLockFile    ReportFileBytes -> reportFileBytes
//   ReportGuarded -> reportGuarded                ResetUserLocale -> resetUserLocale
//   RoundHalfEven -> roundHalfEven                RunGuarded -> runGuarded
//   SaveReportFile -> saveReportFile              SeriesLine -> seriesLine
//   SeriesOutputsText -> seriesOutputsText        SeriesResultForKey -> seriesResultForKey
//   SeriesResultForText -> seriesResultForText    SeriesResultKey -> seriesResultKey
//   SeriesResultText -> seriesResultText          SeriesSummaryLines -> seriesSummaryLines
//   SeriesTimeText -> seriesTimeText              SetBit -> setBit
//   SetBusyPointer -> (gone)                      SetClock -> setClock
//   SetDecimalSeparator -> setDecimalSeparator    SetMessageLog -> (gone)
//   SetRecordField -> setRecordField              SetUserInterface -> (gone)
//   SetUserLocale -> setUserLocale                SettingsDirectoryFor -> settingsDirectoryFor
//   SilenceQtOwnWarnings -> silenceQtOwnWarnings  SplitStr -> splitStr
//   StandardErrorDescription -> standardErrorDescriptionStr2ArrCopy -> strToArrCopy
//   StrCRLFIn -> strCrlfIn                        StrCRLFOut -> strCrlfOut
//   ToCodePage -> toCodePage                      ToCodePageChar -> toCodePageChar
//   TransferActivityText -> transferActivityText  TrendPolyline -> trendPolyline
//   Ui -> (gone)                                  UserDateTimeFromText -> userDateTimeFromText
//   UserDateTimeText -> userDateTimeText          UserLocale -> userLocale
//   UserLongTimeFormat -> userLongTimeFormat      UserShortDateFormat -> userShortDateFormat
//   WithModuleControls -> withModuleControls      WriteComparison -> writeComparison
//   WriteFileComparison -> writeFileComparison    WriteFileWhole -> writeFileWhole
//   WritePortPreferences -> writePortPreferences
