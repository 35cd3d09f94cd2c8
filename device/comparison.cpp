/*
 * Runs the module comparison. compareWithModule returns NotCompared while another command runs and
 * otherwise marks the read as a comparison. compareWithinCommand then works inside a command
 * scope: it clears the report, reads and checks the module image, decodes it into a fresh Project,
 * lets WriteComparison fill the report, and refreshes the shown text whatever happened.
 */
#include "device/comparison.h"

#include "device/codecs.h"
#include "device/commandscope.h"
#include "device/comparisonreport.h"
#include "device/flowsupport.h"
#include "device/measurement.h"
#include "device/modulehost.h"
#include "device/transactions.h"
#include "device/transfermonitor.h"
#include "model/clock.h"
#include "model/failure.h"
#include "model/project.h"

namespace Vorlix {

Comparison compareWithModule(IModuleHost &host)
{
    if (ModuleCommandScope::busy(host.Measurement()))
        return Comparison::NotCompared;
    // Held until compareWithinCommand returns, covering the whole read.
    const TransferMonitor::ReadPurpose comparing(TransferActivity::Compare);
    return compareWithinCommand(host);
}

Comparison compareWithinCommand(IModuleHost &host)
{
    return guarded(QStringLiteral("frmMain.Compare"), Comparison::NotCompared, [&](Steps &at) {
        at(10);
        const ModuleCommandScope command(host.Measurement());
        ComparisonReport &report = host.CompareReport();
        at(20);
        report.LogClear();
        Comparison answer = Comparison::NotCompared;
        at(30);
        // Without a checked image the answer stays NotCompared; the refresh below still runs and
        // shows the emptied report.
        if (const std::optional<QByteArray> image = readCheckedImage()) {
            at(50);
            Project module;
            // Decoded into a default Project, so the comparison sees only what the image sets.
            decodeModuleImage(*image, module);
            at(60);
            const bool agree = WriteComparison(report, host.project(), host.projectFileName(),
                                               module, CurrentDateTime());
            answer = agree ? Comparison::Agree : Comparison::Differ;
        }
        at(70);
        report.RefreshLogText();
        return answer;
    });
}

} // namespace Vorlix
