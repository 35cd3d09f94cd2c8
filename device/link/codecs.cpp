/*
 * Encodes a Project into the configuration and calibration images as standalone byte arrays, and
 * decodes a module image, held in a byte view, back into a Project. The encoders return an
 * EncodedImage with a status and the bytes, or an empty array on a refusal; neither changes the
 * table, because merging is the separate mergeEqualColumns. Decoding reads by 1-based position
 * through byteAt, so a short image reads as zeros. decodeModuleImage runs decodeIdentity first
 * because the module type it sets gives the output mask for the table. The remaining functions
 * classify replies by size and leading bytes, compare a read-back module image with the images
 * sent, and find limits off the device grid.
 */
#include "device/link/codecs.h"

#include "model/catalogue.h"
#include "model/failure.h"

#include <cmath>

namespace Vorlix {

namespace {

// ImageLead is position 1 of both encoded images; CalibFill fills calibration positions 2 to 9 and
// CalibMarker sits at position 10.
constexpr char ImageLead = 0x20;
constexpr char CalibFill = 0x3F;
constexpr char CalibMarker = 1;

// Module image positions (1-based).
constexpr int VersionAt = 9;
constexpr int SubversionAt = 10;
constexpr int ModuleCodeAt = 11;
constexpr int RangeCodeAt = 12;
constexpr int HystAt = 22;
constexpr int PeriodAt = 23;
constexpr int ZeroAt = 24;
constexpr int GainAt = 26;
constexpr int PairsAt = 28;

// The range code of the catalogue's input range, 0 to 10 V with 8 bits.
constexpr int CatalogueRangeCode = 1;

// Beyond this a value cannot be a limit of any range: refused before the unit conversion could
// overflow.
constexpr double ImplausibleMagnitude = 1e12;

// The byte at a 1-based position of the image; 0 beyond its end.
int byteAt(QByteArrayView image, int position)
{
    // Example: position 1 reads image[0], while position 0, or position 125 of a 124-byte image,
    // reads 0.
    return position >= 1 && position <= image.size() ? quint8(image[position - 1]) : 0;
}

std::optional<quint8> wholeByte(qint64 value)
{
    if (value < 0 || value > 255)
        return std::nullopt;
    return static_cast<quint8>(value);
}

// The positive and the negative part of a signed correction, each a byte.
bool splitSigned(qint64 value, quint8 &positive, quint8 &negative)
{
    // Example: -5 splits into 0 and 5, and 5 into 5 and 0; a magnitude over 255 fails with both
    // outputs untouched.
    const std::optional<quint8> magnitude = wholeByte(value < 0 ? -value : value);
    if (!magnitude)
        return false;
    positive = value < 0 ? 0 : *magnitude;
    negative = value < 0 ? *magnitude : 0;
    return true;
}

EncodedImage refused(ImageStatus status)
{
    // A refusal carries its status with an empty byte array.
    return {status, QByteArray()};
}

EncodedImage encodeConf(const Project &project, Steps &at)
{
    at(10);
    const SwitchingTable *table = project.table();
    if (!table || table->isEmpty())
        return refused(ImageStatus::NoTable);
    at(30);
    // The table is counted as it stands, so a table over Frame::MaxRanges is refused here even if
    // merging would bring it under.
    const int ranges = table->count();
    if (ranges > Frame::MaxRanges)
        return refused(ImageStatus::TooManyColumns);
    const qint32 mask = Project::outputMask(project.outputs());
    QByteArray built(Frame::ConfigurationSize, '\0');
    built[0] = ImageLead;
    // Position 2 holds the number of ranges; unused pairs stay 0 up to Frame::ConfigurationSize.
    built[1] = static_cast<char>(ranges);
    at(40);
    for (int k = 1; k <= ranges; ++k) {
        // Range k begins at the top of column k-1, and range 1 at rangeMin. Example: rangeMin 0
        // and tops 4 and 10 give limits from 0 and 4.
        const double begins = k == 1 ? project.rangeMin() : table->item(k - 1).rangeMaxTech();
        const std::optional<quint8> limit = deviceByte(project, begins);
        // Only the project's outputs are kept, and the masked pattern must fit a byte.
        const std::optional<quint8> pattern = wholeByte(table->item(k).bits() & mask);
        if (!limit || !pattern)
            return refused(ImageStatus::ValueOutOfRange);
        built[2 * k] = static_cast<char>(*limit);       // position 2k + 1
        built[2 * k + 1] = static_cast<char>(*pattern); // position 2k + 2
    }
    return {ImageStatus::Ok, built};
}

EncodedImage encodeCalib(const Project &project, Steps &at)
{
    at(10);
    // The module type decides whether hysteresis is carried; otherwise its byte is 0.
    const bool hasHyst = hwList()(project.hwType()).HasHyst != 0;
    at(20);
    std::optional<quint8> hyst = quint8(0);
    if (hasHyst)
        hyst = deviceByte(project, project.hyst());
    at(30);
    // The period is carried in units of 4, rounded down, with 0 raised to 1: 10 gives 2 and 2
    // gives 1, while a value above 1023 or below 0 is refused.
    const qint64 periodUnits = static_cast<qint64>(std::floor(double(project.period()) / 4.0));
    const std::optional<quint8> period = wholeByte(periodUnits == 0 ? 1 : periodUnits);
    quint8 zero[2] = {};
    quint8 gain[2] = {};
    at(40);
    // Every field is checked before any byte is built, so a refusal returns no partial image.
    if (!hyst || !period || !splitSigned(project.zero(), zero[0], zero[1]) ||
        !splitSigned(project.gain(), gain[0], gain[1]))
        return refused(ImageStatus::ValueOutOfRange);
    at(50);
    QByteArray built(Frame::CalibrationSize, '\0');
    built[0] = ImageLead;
    for (int position = 2; position <= 9; ++position)
        built[position - 1] = CalibFill;
    built[9] = CalibMarker;
    built[10] = static_cast<char>(*hyst);
    built[11] = static_cast<char>(*period);
    built[12] = static_cast<char>(zero[0]);
    built[13] = static_cast<char>(zero[1]);
    built[14] = static_cast<char>(gain[0]);
    built[15] = static_cast<char>(gain[1]);
    return {ImageStatus::Ok, built};
}

} // namespace

std::optional<quint8> deviceByte(const Project &record, double value)
{
    // NaN, infinities and magnitudes above ImplausibleMagnitude are refused before toDeviceRange;
    // device counts outside 0 to 255 are refused rather than wrapped.
    if (!std::isfinite(value) || std::fabs(value) > ImplausibleMagnitude)
        return std::nullopt;
    const qint64 counts = record.toDeviceRange(value).toInt64();
    if (counts < 0 || counts > 255)
        return std::nullopt;
    return static_cast<quint8>(counts);
}

EncodedImage encodeConfiguration(const Project &project)
{
    return guarded(QStringLiteral("CHardware.BufSetConf"), refused(ImageStatus::Failed),
                   [&](Steps &at) { return encodeConf(project, at); });
}

EncodedImage encodeCalibration(const Project &project)
{
    return guarded(QStringLiteral("CHardware.BufSetCalib"), refused(ImageStatus::Failed),
                   [&](Steps &at) { return encodeCalib(project, at); });
}

bool mergeEqualColumns(Project &project)
{
    // Merges equal neighbouring columns in the project's own table; false when there is no table
    // or mergeSameColumns returns false.
    return guarded(QStringLiteral("CHardware.BufSetConf"), false, [&](Steps &at) {
        at(20);
        SwitchingTable *table = project.table();
        return table && Project::mergeSameColumns(*table, project.outputs());
    });
}

bool isModuleImage(QByteArrayView reply)
{
    // Only the first two bytes are checked; isWholeModuleImage adds the exact size.
    return reply.size() >= 2 && reply[0] == Frame::Start && reply[1] == Frame::ModuleImageLetter;
}

bool isWholeModuleImage(QByteArrayView reply)
{
    return reply.size() == Frame::ModuleImageSize && isModuleImage(reply);
}

bool isAcknowledgement(QByteArrayView reply, char letter)
{
    return reply.size() == Frame::AcknowledgementSize && reply[0] == Frame::Start &&
           reply[1] == letter;
}

std::optional<quint8> decodeMeasurement(QByteArrayView reply)
{
    // A measurement reply needs exactly Frame::MeasurementSize bytes with the start and
    // measurement letter; its third byte is the value.
    if (reply.size() != Frame::MeasurementSize || reply[0] != Frame::Start ||
        reply[1] != Frame::MeasurementLetter)
        return std::nullopt;
    return quint8(reply[2]);
}

bool isFirmwareSupported(int version, int subversion)
{
    // Each part is bounded on its own: 1.62 and 0.40 pass, 1.63 and 0.63 fail, and so does version
    // 2 with any subversion.
    return version <= 1 && subversion <= 62;
}

bool decodeIdentity(QByteArrayView image, Project &module)
{
    return guarded(QStringLiteral("CHardware.BufGetInfo"), false, [&](Steps &at) {
        at(10);
        if (!isModuleImage(image))
            return false;
        at(20);
        // Positions 9 and 10 give the firmware, 12 the range code and 11 the module code.
        module.setFirmware(byteAt(image, VersionAt), byteAt(image, SubversionAt));
        module.setRangeCode(byteAt(image, RangeCodeAt));
        at(30);
        // The module type is set before its outputs are looked up at the end.
        module.setHwType(static_cast<qint16>(hwTypeFromModuleCode(byteAt(image, ModuleCodeAt))));
        at(40);
        // Another range code leaves the record's range and converter bits as they were.
        if (module.rangeCode() == CatalogueRangeCode) {
            module.setRangeMin(0.0);
            module.setRangeMax(10.0);
            module.setAdConvBits(8);
        }
        at(50);
        module.setOutputs(hwList()(module.hwType()).Outputs);
        return true;
    });
}

bool isTablePartUsable(QByteArrayView image)
{
    return guarded(QStringLiteral("CHardware.EEPROMCheck"), false, [&](Steps &at) {
        at(10);
        // Position 28 holds the pair count, and limits sit at 29, 31, 33 and on. previous starts
        // at -1, so a first limit of 0 passes while a repeated or falling limit fails; zero pairs
        // count as usable.
        const int pairs = byteAt(image, PairsAt);
        if (pairs > Frame::MaxRanges)
            return false;
        at(20);
        int previous = -1;
        for (int k = 1; k <= pairs; ++k) {
            const int limit = byteAt(image, 2 * k + 27);
            if (limit <= previous)
                return false;
            previous = limit;
        }
        return true;
    });
}

bool decodeModuleImage(QByteArrayView image, Project &module)
{
    return guarded(QStringLiteral("CHardware.BufGetConfAndCalib"), false, [&](Steps &at) {
        at(10);
        if (!decodeIdentity(image, module))
            return false;
        // The copy is padded to Frame::ModuleImageSize so the fallback below can write positions
        // 29 and 30 even for a short image.
        QByteArray in = image.toByteArray();
        if (in.size() < Frame::ModuleImageSize)
            in.append(QByteArray(Frame::ModuleImageSize - in.size(), '\0'));
        const auto byte = [&in](int position) { return byteAt(in, position); };
        at(20);
        // Hysteresis at position 22 is read only from version 1 with subversion 61 or more;
        // otherwise it is 0.
        if (module.version() >= 1 && module.subversion() >= 61)
            module.setHystDc(byte(HystAt));
        else
            module.setHyst(0.0);
        at(30);
        // The period returns in units of 4, so a sent 10 comes back as 8. A zero or gain byte of 0
        // means the negative part at the next position applies, giving 0 or a negative value.
        module.setPeriod(byte(PeriodAt) * 4);
        module.setZero(byte(ZeroAt) != 0 ? byte(ZeroAt) : -byte(ZeroAt + 1));
        module.setGain(byte(GainAt) != 0 ? byte(GainAt) : -byte(GainAt + 1));
        at(40);
        // An existing table is reused and emptied; a missing one is created.
        if (!module.table())
            module.setTable(SwitchingTable());
        SwitchingTable &table = *module.table();
        table.clear();
        at(50);
        int pairs = byte(PairsAt);
        // With zero pairs, as from a padded short image, the check passes and the final pattern is
        // read from position 28, the count itself, which gives all outputs off.
        if (!isTablePartUsable(in)) {
            // One range from rangeMin with all outputs off: the first pair as 0, 0.
            in[28] = 0;
            in[29] = 0;
            pairs = 1;
        }
        at(60);
        // The mask follows the outputs decodeIdentity set for the module type.
        const qint32 mask = Project::outputMask(module.outputs());
        int last = 0;
        for (int k = 1; k <= pairs; ++k) {
            const int p = 2 * k + 27;
            const int limit = byte(p);
            // A first limit of 0 adds no column, and a first limit above 0 adds an all-off column
            // ending there. From k = 2 on, each column takes the pattern of pair k-1 and ends
            // where range k begins. Example: pairs (0, 3) and (100, 5) give a column with pattern
            // 3 up to limit 100, then the final column with 5.
            if (limit != 255 && (k > 1 || limit != 0)) {
                const qint32 bits = k == 1 ? 0 : byte(p - 1) & mask;
                table.add(TableColumn(bits, module.toHumanRange(Fixed4::fromInt(limit))));
            }
            last = limit;
        }
        at(70);
        // The final range runs to the top. A last pair beginning at 255 would be empty: the final
        // column then takes the pattern of the pair before it, or all outputs off when there is
        // none.
        qint32 finalBits = byte(2 * pairs + 28) & mask;
        if (last == 255)
            finalBits = pairs >= 2 ? byte(2 * pairs + 26) & mask : 0;
        table.add(TableColumn(finalBits, module.rangeMax()));
        return true;
    });
}

namespace {

// Where the images sent lie in the module image (0-based).
constexpr int ConfigurationInImage = 27; // configuration image position 2 -> module image 28
constexpr int CalibrationFrom = 10;      // calibration image positions 11 to 16 ...
constexpr int CalibrationInImage = 21;   // ... -> module image 22 to 27
constexpr int CalibrationFields = 6;

} // namespace

bool moduleHoldsImages(QByteArrayView moduleImage, QByteArrayView configuration,
                       QByteArrayView calibration)
{
    // All three views must have their exact sizes, so an empty or short image never matches.
    if (moduleImage.size() != Frame::ModuleImageSize ||
        configuration.size() != Frame::ConfigurationSize ||
        calibration.size() != Frame::CalibrationSize)
        return false;
    // Configuration positions 2 to 98, the range count and all 48 pairs including unused zeros,
    // must equal module positions 28 to 124, and calibration positions 11 to 16 must equal module
    // 22 to 27. The lead, fill and marker bytes are not compared.
    return moduleImage.sliced(ConfigurationInImage) == configuration.sliced(1) &&
           moduleImage.sliced(CalibrationInImage, CalibrationFields) ==
               calibration.sliced(CalibrationFrom, CalibrationFields);
}

bool limitsOffGrid(const Project &project)
{
    // Checks rangeMin and each column top except the last; the first value whose raw device value
    // is not a multiple of 10000 gives true. No table, or a one-column table whose rangeMin is on
    // the grid, gives false.
    if (!project.table())
        return false;
    const SwitchingTable &table = *project.table();
    const auto offGrid = [&](double value) {
        return project.deviceValue(value).raw() % 10000 != 0;
    };
    if (offGrid(project.rangeMin()))
        return true;
    // The top of the last column is the top of the range and is never sent.
    for (int column = 1; column < table.count(); ++column) {
        if (offGrid(table.item(column).rangeMaxTech()))
            return true;
    }
    return false;
}

} // namespace Vorlix
