#pragma once

// What a quality manager reads from a production record: how many modules passed (written and
// verified) per day, per bench and per port, why the others failed, and which firmware and module
// types went through. Pure: the report draws it, tests check it.

#include "device/record/recordentry.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace Vorlix {

struct RecordYield
{
    QString label; // the day ("2026-12-13"), the bench or the port
    int modules = 0;
    int passed = 0;

    // Passed of all, 0 to 1; 0 without modules.
    double yield() const { return modules > 0 ? double(passed) / modules : 0.0; }
    bool operator==(const RecordYield &other) const = default;
};

struct RecordCount
{
    QString label;
    int count = 0;

    bool operator==(const RecordCount &other) const = default;
};

struct RecordStatistics
{
    int modules = 0;
    int passed = 0;
    QDateTime first; // the earliest and the latest module; invalid without modules
    QDateTime last;
    QList<RecordYield> byDay;   // by the local day, oldest first
    QList<RecordYield> byBench; // by name
    QList<RecordYield> byPort;  // by name
    // The failed modules by their result's text, most first (equal counts by text).
    QList<RecordCount> failures;
    // The firmware versions and module types seen, most first (equal counts by text); "?" for
    // a module that did not tell.
    QList<RecordCount> firmware;
    QList<RecordCount> types;

    int failed() const { return modules - passed; }
    double yield() const { return modules > 0 ? double(passed) / modules : 0.0; }
};

RecordStatistics recordStatistics(const QList<RecordEntry> &entries);

} // namespace Vorlix
