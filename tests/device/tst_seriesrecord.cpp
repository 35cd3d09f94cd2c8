// The pure parts of a series: the line per module, the record's CSV fields, the summary, the byte
// comparison of the read-back image and the limits that are off the module's grid.

#include "device/link/codecs.h"
#include "device/record/csvformat.h"
#include "device/record/recordentry.h"
#include "device/record/seriesrecord.h"
#include "model/project.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <sys/stat.h>

using namespace Vorlix;

// Registers SeriesResult with the meta-type system, which QTest::addColumn and QFETCH need to
// carry it in data rows.
Q_DECLARE_METATYPE(Vorlix::SeriesResult)

namespace {

// Builds an entry with a fixed time, port and identity so the expected strings can be written out
// in full; the time has a fixed offset of 3600 s, which the record shows as +01:00 while the line
// shows only 10:15:02.
SeriesEntry entry(int number, SeriesResult result)
{
    SeriesEntry e;
    e.number = number;
    e.time = QDateTime(QDate(2026, 12, 13), QTime(10, 15, 2), QTimeZone(3600));
    e.port = QStringLiteral("/dev/ttyUSB0");
    e.identity = {QStringLiteral("1.62"), QStringLiteral("PX-26C"), QStringLiteral("0 - 10 V"),
                  QStringLiteral("6"), QStringLiteral("8 bitů")};
    e.result = result;
    return e;
}

// Every column gets pattern 1; only the limits differ between the rows that use this.
Project projectWithLimits(const QList<double> &limits)
{
    Project project;
    project.initTable();
    for (const double limit : limits)
        project.table()->add(TableColumn(1, limit));
    return project;
}

} // namespace

class TestSeriesRecord : public QObject
{
    Q_OBJECT

private slots:
    void line_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("outputs");
        QTest::addColumn<SeriesResult>("result");
        QTest::addColumn<bool>("snapped");
        QTest::addColumn<QString>("expected");
        // The outputs count picks the word form: 6 and 8 give výstupů, 4 gives výstupy; snapped
        // adds the note on the module's grid to the verified text.
        QTest::newRow("verified")
            << 3 << "6" << SeriesResult::Verified << false
            << "3  fw 1.62  PX-26C  0 - 10 V  6 výstupů  zapsáno a ověřeno  2026-12-13 10:15:02";
        QTest::newRow("snapped, four outputs")
            << 12 << "4" << SeriesResult::Verified << true
            << "12  fw 1.62  PX-26C  0 - 10 V  4 výstupy  zapsáno a ověřeno, meze posunuty na "
               "rastr modulu  2026-12-13 10:15:02";
        QTest::newRow("differs")
            << 1 << "8" << SeriesResult::Differs << false
            << "1  fw 1.62  PX-26C  0 - 10 V  8 výstupů  zapsáno, ověření nesouhlasí  "
               "2026-12-13 10:15:02";
    }
    void line()
    {
        QFETCH(int, number);
        QFETCH(QString, outputs);
        QFETCH(SeriesResult, result);
        QFETCH(bool, snapped);
        QFETCH(QString, expected);
        SeriesEntry e = entry(number, result);
        e.identity.outputs = outputs;
        e.limitsSnapped = snapped;
        QCOMPARE(seriesLine(e), expected);
    }

    void csvField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        // Text with a comma, a quote, LF or CR is enclosed in quotes with inner quotes doubled;
        // plain and empty text passes unchanged.
        QTest::newRow("plain") << "PX-26C"
                               << "PX-26C";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("comma") << "0 - 2,5 V"
                               << "\"0 - 2,5 V\"";
        QTest::newRow("quote") << "a \"b\""
                               << "\"a \"\"b\"\"\"";
        QTest::newRow("line end") << "a\nb"
                                  << "\"a\nb\"";
        QTest::newRow("carriage return") << "a\rb"
                                         << "\"a\rb\"";
    }
    void csvField()
    {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QCOMPARE(Vorlix::csvField(text), field);
    }

    // A module of the series as the record keeps it: the series' texts, the bench, the operator
    // and the project file with its checksum.
    void recordEntry()
    {
        SeriesEntry e = entry(2, SeriesResult::Incompatible);
        // The range holds a comma, yet recordField below returns it raw, without the quotes
        // csvField would add.
        e.identity.range = QStringLiteral("0 - 2,5 V");
        e.codes = QStringList{QStringLiteral("E017"), QStringLiteral("E032")};
        e.backupFile = QStringLiteral("/b/modul.prj");
        QTemporaryDir dir;
        // The project file has a non-ASCII name and the content abc, so its checksum is known in
        // advance.
        const QString project = dir.filePath(QStringLiteral("čerpadlo.prj"));
        QFile file(project);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("abc");
        file.close();
        const RecordSource source = RecordSource::forProjectFile(project);
        // Bench and operator come from RecordSource, not from the test, so they are checked only
        // as non-empty and then expected as read.
        QVERIFY(!source.bench.isEmpty());
        QVERIFY(!source.operatorName.isEmpty());
        const RecordEntry record = makeRecordEntry(e, source);
        QStringList fields;
        for (const RecordColumn column : recordColumns())
            fields.append(recordField(record, column));
        // Fields follow recordColumns(): the time with its offset, the codes joined by a blank,
        // the result once as display text and once as key, then bench, operator, project path and
        // the file's checksum.
        QCOMPARE(fields,
                 (QStringList{"2026-12-13T10:15:02+01:00", "/dev/ttyUSB0", "1.62", "PX-26C",
                              "0 - 2,5 V", "6", "nekompatibilní modul", "E017 E032", "/b/modul.prj",
                              "incompatible", source.bench, source.operatorName, project,
                              // SHA-256 of "abc"
                              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"}));
        // The key maps back to its result, and a verified display text, grid note included, maps
        // back through seriesResultForText.
        QVERIFY(seriesResultForKey(QStringLiteral("incompatible")) == SeriesResult::Incompatible);
        QVERIFY(seriesResultForText(seriesResultText(SeriesResult::Verified, true)) ==
                SeriesResult::Verified);
        // A display text is not a key, so the key lookup finds nothing.
        QVERIFY(!seriesResultForKey(QStringLiteral("nekompatibilní modul")));
    }

    void summary()
    {
        SeriesSummary summary;
        // An empty summary counts zeros in every line and still counts as passed.
        QCOMPARE(seriesSummaryLines(summary),
                 (QStringList{"Modulů celkem: 0", "Zapsáno a ověřeno: 0", "Chyba: 0"}));
        QVERIFY(summary.allPassed());
        // Two verified, two differing and one unacknowledged: 5 in all, 2 passed and 3 errors,
        // broken down only by the failure kinds that occurred.
        for (const SeriesResult result :
             {SeriesResult::Verified, SeriesResult::Differs, SeriesResult::NotAcknowledged,
              SeriesResult::Verified, SeriesResult::Differs})
            summary.add(entry(1, result));
        QVERIFY(!summary.allPassed());
        QCOMPARE(
            seriesSummaryLines(summary),
            (QStringList{"Modulů celkem: 5", "Zapsáno a ověřeno: 2", "Chyba: 3",
                         "     modul nepotvrdil zápis: 1", "     zapsáno, ověření nesouhlasí: 2"}));
    }

    // The read-back image must hold both images sent, byte for byte, and nothing else decides.
    void moduleHoldsImages_data()
    {
        QTest::addColumn<int>("position"); // 1-based position of the module image to change
        QTest::addColumn<bool>("holds");
        QTest::newRow("as sent") << 0 << true;
        // Positions 9 and 21 lie outside both copied stretches, so flipping them still holds; 22
        // to 27 are the copied calibration bytes and 28 to 124 the configuration bytes.
        QTest::newRow("identity differs") << 9 << true;
        QTest::newRow("unused byte") << 21 << true;
        QTest::newRow("hysteresis") << 22 << false;
        QTest::newRow("gain, negative part") << 27 << false;
        QTest::newRow("number of ranges") << 28 << false;
        QTest::newRow("first pattern") << 30 << false;
        QTest::newRow("last pair") << 124 << false;
    }
    void moduleHoldsImages()
    {
        QFETCH(int, position);
        QFETCH(bool, holds);
        // Two columns, the first at 64 steps of 10/255, with hysteresis and a negative gain set so
        // both images are encoded from this one project.
        Project project = projectWithLimits({64 * 10.0 / 255, 10.0});
        project.setHyst(0.12);
        project.setGain(-3);
        const QByteArray configuration = encodeConfiguration(project).bytes;
        const QByteArray calibration = encodeCalibration(project).bytes;
        QByteArray image(Frame::ModuleImageSize, '\0');
        image[0] = '/';
        image[1] = 'c';
        // The configuration image without its first byte goes to offsets 27 to 123, then six
        // calibration bytes from its offset 10 go to offsets 21 to 26; the rest stays zero apart
        // from the /c header.
        image.replace(27, 97, configuration.mid(1));
        image.replace(21, 6, calibration.mid(10, 6));
        QVERIFY(Vorlix::moduleHoldsImages(image, configuration, calibration));
        // Position 0 leaves the image as built; any other row flips the lowest bit of that one
        // byte, so the image differs by exactly one bit.
        if (position > 0)
            image[position - 1] = static_cast<char>(image.at(position - 1) ^ 0x01);
        QCOMPARE(Vorlix::moduleHoldsImages(image, configuration, calibration), holds);
        // An image cut to 100 bytes never holds them, whatever its content.
        QVERIFY(!Vorlix::moduleHoldsImages(image.left(100), configuration, calibration));
    }

    void limitsOffGrid_data()
    {
        QTest::addColumn<QList<double>>("limits");
        QTest::addColumn<bool>("offGrid");
        // The rows on the grid use limits of 64 and 128 steps of 10/255; 2.5 is 63.75 such steps
        // and counts as off the grid.
        QTest::newRow("on the grid")
            << QList<double>{64 * 10.0 / 255, 128 * 10.0 / 255, 10.0} << false;
        QTest::newRow("2.5 V") << QList<double>{2.5, 10.0} << true;
        // The top of the last column is never sent.
        QTest::newRow("one column") << QList<double>{10.0} << false;
    }
    void limitsOffGrid()
    {
        QFETCH(QList<double>, limits);
        QFETCH(bool, offGrid);
        QCOMPARE(Vorlix::limitsOffGrid(projectWithLimits(limits)), offGrid);
    }
};

QTEST_GUILESS_MAIN(TestSeriesRecord)
#include "tst_seriesrecord.moc"
