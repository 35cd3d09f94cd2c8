#pragma once

// The command line of vorlix-modsim and how it sets up the simulated module.

#include "sim/modulesimulator.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Vorlix {

struct SimConfig
{
    quint8 version = 1;
    quint8 subversion = 62;
    quint8 moduleCode = 2;
    quint8 rangeCode = 1;
    quint8 input = 128;
    QString projectPath; // a project whose table and calibration the module holds at start
    bool pace = false;   // bytes take their character time at 1200 bit/s, 8E1
    QList<SimFault> faults;
    int slowStartMs = ModuleSimulator::DefaultSlowStartMs;
    int splitPauseMs = ModuleSimulator::DefaultSplitPauseMs;
    QString linkPath;     // a symbolic link to the device
    QString frameLogPath; // every command received, in hex, one per line
    // A FIFO (made when missing) that takes lines "unplug", "plug", "fault NAME" and
    // "clear NAME": the module falls silent, a new module takes its place, a fault comes or goes.
    QString controlPath;
    bool unplugged = false; // no module answers until "plug"
};

// Character time of the module link: 11 bits at 1200 bit/s.
constexpr double SimCharacterMs = 11.0 * 1000.0 / 1200.0;

// arguments include the program name, as QCoreApplication::arguments() gives them. False with a
// message in error on a bad option; helpText, when asked for with --help, is filled and
// wantsHelp set.
bool ParseSimArguments(const QStringList &arguments, SimConfig &config, QString &error,
                       bool *wantsHelp = nullptr, QString *helpText = nullptr);

// "1.62" -> version 1, subversion 62.
bool ParseFirmware(const QString &text, quint8 &version, quint8 &subversion);

// Everything but the project file.
void ConfigureSimulator(ModuleSimulator &simulator, const SimConfig &config);

// Loads a project file and gives the module its table and calibration; false with a message in
// error when the file is no project or does not fit the module's images.
bool LoadSimProject(ModuleSimulator &simulator, const QString &path, QString &error);

// A module as the command line describes it, with its project: the one at start and each new
// one plugged in through the control FIFO. With --control, `number` (from 1) goes into positions
// 3 and 4 of its image, which the system does not use, so that every module is a different one.
bool SetUpSimulator(ModuleSimulator &simulator, const SimConfig &config, int number,
                    QString &error);

} // namespace Vorlix
