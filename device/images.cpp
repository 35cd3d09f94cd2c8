/*
 * Builds the configuration and calibration images from a Project into the shared send buffer, and
 * decodes the module image in the shared receive buffer back into a Project. Encoding runs in
 * local helpers that fill a QByteArray and report an ImageStatus. The public Encode functions hand
 * the image to the caller, while BufSetConf and BufSetCalib clear the send buffer and copy the
 * image to position 1 only when it is Ok. Decoding reads the receive buffer by 1-based position.
 * BufGetConfAndCalib first runs BufGetInfo, whose module type and outputs decide the hysteresis
 * field and the output mask used for the table, and EEPROMCheck judges that same buffer. Each
 * entry point runs inside guarded with a name and a fallback result for an unexpected failure.
 */
#include "device/images.h"

#include "device/comm.h"
#include "model/catalogue.h"
#include "model/failure.h"

#include <cmath>
#include <optional>

namespace Vorlix {

namespace {

// ImageLead is position 1 of both sent images; CalibFill fills calibration positions 2 to 9 and
// CalibMarker sits at position 10.
constexpr quint8 ImageLead = 0x20;
constexpr quint8 CalibFill = 0x3F;
constexpr quint8 CalibMarker = 1;

// Beyond this a value cannot be a limit of any range: refused before the unit conversion could
// overflow.
constexpr double ImplausibleMagnitude = 1e12;

// A value in technical units as a byte of device units (nearest, halves to even); nullopt when
// it does not fit.
std::optional<quint8> deviceByte(const Project &record, double value)
{
    // A NaN, an infinity or a magnitude above ImplausibleMagnitude is refused before toDeviceRange
    // sees it.
    if (!std::isfinite(value) || std::fabs(value) > ImplausibleMagnitude)
        return std::nullopt;
    const qint64 counts = record.toDeviceRange(value).toInt64();
    // Counts outside 0 to 255 are refused rather than wrapped, so a value that maps to -1 or 256
    // counts gives nullopt instead of a wrong byte.
    if (counts < 0 || counts > 255)
        return std::nullopt;
    return static_cast<quint8>(counts);
}

// Whole values from 0 to 255 pass unchanged; -1 or 256 give nullopt.
std::optional<quint8> wholeByte(qint64 value)
{
    if (value < 0 || value > 255)
        return std::nullopt;
    return static_cast<quint8>(value);
}

// The positive and the negative part of a signed correction, each a byte.
bool splitSigned(qint64 value, quint8 &positive, quint8 &negative)
{
    // Example: -5 gives positive 0 and negative 5, 7 gives 7 and 0, and 0 gives both 0. A
    // magnitude above 255 fails and leaves both outputs untouched.
    const std::optional<quint8> magnitude = wholeByte(value < 0 ? -value : value);
    if (!magnitude)
        return false;
    positive = value < 0 ? 0 : *magnitude;
    negative = value < 0 ? *magnitude : 0;
    return true;
}

ImageStatus encodeConf(Project &project, QByteArray &image, Steps &at)
{
    at(10);
    // The caller's image becomes ConfImageSize zeros first, so a refusal hands back an all-zero
    // image; the built image replaces it only after every pair fitted.
    image.fill('\0', ConfImageSize);
    SwitchingTable *table = project.table();
    if (!table || table->isEmpty())
        return ImageStatus::NoTable;
    at(20);
    // Merging changes the project's own table and runs before the count check, so MaxImageRanges
    // applies to the merged columns.
    Project::mergeSameColumns(*table, project.outputs());
    at(30);
    const int ranges = table->count();
    if (ranges > MaxImageRanges)
        return ImageStatus::TooManyColumns;
    const qint32 mask = Project::outputMask(project.outputs());
    QByteArray built(ConfImageSize, '\0');
    built[0] = static_cast<char>(ImageLead);
    // Position 2 holds the number of ranges; unused pairs after the last one stay 0.
    built[1] = static_cast<char>(ranges);
    at(40);
    for (int k = 1; k <= ranges; ++k) {
        // Range k begins where column k-1 ends, and range 1 begins at rangeMin. Example: rangeMin
        // 0 and column tops 3, 7 and 10 give limits from 0, 3 and 7; the top 10 is not carried.
        const double begins = k == 1 ? project.rangeMin() : table->item(k - 1).rangeMaxTech();
        const std::optional<quint8> limit = deviceByte(project, begins);
        // Only outputs in the project's mask are kept, and the masked pattern must still fit a
        // byte.
        const std::optional<quint8> pattern = wholeByte(table->item(k).bits() & mask);
        if (!limit || !pattern)
            return ImageStatus::ValueOutOfRange;
        built[2 * k] = static_cast<char>(*limit);       // position 2k + 1
        built[2 * k + 1] = static_cast<char>(*pattern); // position 2k + 2
    }
    image = built;
    return ImageStatus::Ok;
}

ImageStatus encodeCalib(const Project &project, QByteArray &image, Steps &at)
{
    at(10);
    image.fill('\0', CalibImageSize);
    // The module type from HWList decides whether hysteresis is carried; without it position 11
    // holds 0.
    const bool hasHyst = HWList()(project.hwType()).HasHyst != 0;
    at(20);
    std::optional<quint8> hyst = quint8(0);
    if (hasHyst)
        hyst = deviceByte(project, project.hyst());
    at(30);
    // The period travels in units of 4, rounded down, with 0 raised to 1. Example: 10 gives 2, 3
    // gives 1, 1023 gives 255, while 1024 or a negative period is refused.
    const qint64 periodUnits = static_cast<qint64>(std::floor(double(project.period()) / 4.0));
    const std::optional<quint8> period = wholeByte(periodUnits == 0 ? 1 : periodUnits);
    quint8 zero[2] = {};
    quint8 gain[2] = {};
    at(40);
    // Every field is checked before the image is built, so a refusal leaves the zero-filled image
    // from the start.
    if (!hyst || !period || !splitSigned(project.zero(), zero[0], zero[1]) ||
        !splitSigned(project.gain(), gain[0], gain[1]))
        return ImageStatus::ValueOutOfRange;
    at(50);
    QByteArray built(CalibImageSize, '\0');
    built[0] = static_cast<char>(ImageLead);
    for (int position = 2; position <= 9; ++position)
        built[position - 1] = static_cast<char>(CalibFill);
    built[9] = static_cast<char>(CalibMarker);
    // Positions 11 to 16 hold hysteresis, period, then the positive and negative parts of zero and
    // of gain.
    built[10] = static_cast<char>(*hyst);
    built[11] = static_cast<char>(*period);
    built[12] = static_cast<char>(zero[0]);
    built[13] = static_cast<char>(zero[1]);
    built[14] = static_cast<char>(gain[0]);
    built[15] = static_cast<char>(gain[1]);
    image = built;
    return ImageStatus::Ok;
}

// The send buffer, already cleared, receives the image when it was built.
ImageStatus intoSendBuffer(ImageStatus status, const QByteArray &image)
{
    // setBytes writes from position 1; on a refusal nothing is added to the cleared buffer.
    if (status == ImageStatus::Ok)
        SendBuffer().setBytes(1, image);
    return status;
}

} // namespace

bool HoldsModuleImage()
{
    // Only positions 1 and 2 of the receive buffer are compared; the length of the reply is not
    // checked.
    return ReceiveBuffer()[1] == 0x2F && ReceiveBuffer()[2] == 0x63;
}

ImageStatus EncodeConfImage(Project &project, QByteArray &image)
{
    // Shares the guarded name and the table merging of BufSetConf, but leaves the send buffer
    // alone.
    return guarded(QStringLiteral("CHardware.BufSetConf"), ImageStatus::Failed,
                   [&](Steps &at) { return encodeConf(project, image, at); });
}

ImageStatus EncodeCalibImage(const Project &project, QByteArray &image)
{
    return guarded(QStringLiteral("CHardware.BufSetCalib"), ImageStatus::Failed,
                   [&](Steps &at) { return encodeCalib(project, image, at); });
}

std::optional<quint8> DeviceByte(const Project &record, double value)
{
    return deviceByte(record, value);
}

ImageStatus BufSetConf(Project &project)
{
    return guarded(QStringLiteral("CHardware.BufSetConf"), ImageStatus::Failed, [&](Steps &at) {
        // Clearing comes before encoding, so any refusal, including an unexpected failure caught
        // by guarded after this line, leaves the send buffer cleared.
        SendBuffer().clear();
        QByteArray image;
        return intoSendBuffer(encodeConf(project, image, at), image);
    });
}

ImageStatus BufSetCalib(const Project &project)
{
    return guarded(QStringLiteral("CHardware.BufSetCalib"), ImageStatus::Failed, [&](Steps &at) {
        SendBuffer().clear();
        QByteArray image;
        return intoSendBuffer(encodeCalib(project, image, at), image);
    });
}

bool BufGetInfo(Project &module)
{
    return guarded(QStringLiteral("CHardware.BufGetInfo"), false, [&](Steps &at) {
        at(10);
        const ReceiveBufferBytes &in = ReceiveBuffer();
        if (!HoldsModuleImage())
            return false;
        at(20);
        // Positions 9 and 10 give the firmware, 12 the range code and 11 the module code.
        module.setFirmware(in[9], in[10]);
        module.setRangeCode(in[12]);
        at(30);
        // The module type has to be set before the outputs are looked up from HWList at the end.
        module.setHwType(static_cast<qint16>(HWTypeFromModuleCode(in[11])));
        at(40);
        // Range code 1 sets the fixed 0 to 10 range with 8 bits; any other code leaves the
        // record's range and converter bits unchanged.
        if (module.rangeCode() == 1) {
            module.setRangeMin(0.0);
            module.setRangeMax(10.0);
            module.setAdConvBits(8);
        }
        at(50);
        module.setOutputs(HWList()(module.hwType()).Outputs);
        return true;
    });
}

bool EEPROMCheck()
{
    return guarded(QStringLiteral("CHardware.EEPROMCheck"), false, [&](Steps &at) {
        at(10);
        const ReceiveBufferBytes &in = ReceiveBuffer();
        // Position 28 holds the pair count; limits sit at positions 29, 31, 33 and so on, each
        // followed by its pattern.
        const int pairs = in[28];
        if (pairs > MaxImageRanges)
            return false;
        at(20);
        // Starting at -1 lets a first limit of 0 pass, while a repeated or falling limit fails;
        // zero pairs count as usable.
        int previous = -1;
        for (int k = 1; k <= pairs; ++k) {
            const int limit = in[2 * k + 27];
            if (limit <= previous)
                return false;
            previous = limit;
        }
        return true;
    });
}

bool BufGetConfAndCalib(Project &module)
{
    return guarded(QStringLiteral("CHardware.BufGetConfAndCalib"), false, [&](Steps &at) {
        at(10);
        if (!BufGetInfo(module))
            return false;
        ReceiveBufferBytes &in = ReceiveBuffer();
        at(20);
        // Hysteresis at position 22 is read only when the version is at least 1 and the subversion
        // at least 61; otherwise it is set to 0.
        if (module.version() >= 1 && module.subversion() >= 61)
            module.setHystDc(in[22]);
        else
            module.setHyst(0.0);
        at(30);
        // The period comes back in units of 4, so a sent 10 returns as 8. A zero or gain byte of 0
        // means the negative part at the following position applies.
        module.setPeriod(in[23] * 4);
        module.setZero(in[24] != 0 ? in[24] : -in[25]);
        module.setGain(in[26] != 0 ? in[26] : -in[27]);
        at(40);
        // An existing table is reused and emptied; a missing one is created first.
        if (!module.table())
            module.setTable(SwitchingTable());
        SwitchingTable &table = *module.table();
        table.clear();
        at(50);
        int pairs = in[28];
        // EEPROMCheck judges the shared receive buffer, the same bytes read here. When it fails,
        // the first pair is set to limit 0 and pattern 0 in that buffer, so the loop adds nothing
        // and the final column has all outputs off.
        if (!EEPROMCheck()) {
            in[29] = 0;
            in[30] = 0;
            pairs = 1;
        }
        at(60);
        // The mask comes from the outputs BufGetInfo set for the module type.
        const qint32 mask = Project::outputMask(module.outputs());
        int last = 0;
        for (int k = 1; k <= pairs; ++k) {
            const int p = 2 * k + 27;
            const int limit = in[p];
            // A first limit of 0 adds no column, while a first limit above 0 adds an all-off
            // column ending there. From k = 2 on, each column takes the pattern of pair k-1 and
            // ends where range k begins.
            if (limit != 255 && (k > 1 || limit != 0)) {
                const qint32 bits = k == 1 ? 0 : in[p - 1] & mask;
                table.add(TableColumn(bits, module.toHumanRange(Fixed4::fromInt(limit))));
            }
            last = limit;
        }
        at(70);
        // The final range runs to the top. A last pair beginning at 255 would be empty: the final
        // column then takes the pattern of the pair before it, or all outputs off when there is
        // none.
        qint32 finalBits = in[2 * pairs + 28] & mask;
        if (last == 255)
            finalBits = pairs >= 2 ? in[2 * pairs + 26] & mask : 0;
        table.add(TableColumn(finalBits, module.rangeMax()));
        return true;
    });
}

} // namespace Vorlix
