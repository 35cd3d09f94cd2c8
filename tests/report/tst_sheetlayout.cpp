// Where the project sheet's parts go: picture rows and table pages for small and large tables,
// computed without painting.

#include "report/sheetlayout.h"

#include <QTest>

using namespace Vorlix;
using namespace Vorlix::SheetGeometry;

namespace {

// A block lies in the page body when it starts at or below the top and ends no lower than
// BodyHeight; the small tolerance absorbs floating-point sums of heights.
bool within(const SheetBlock &block)
{
    return block.top >= 0 && block.top + block.height <= BodyHeight + 1e-9;
}

// a comes before b in reading order without overlapping it.
bool before(const SheetBlock &a, const SheetBlock &b)
{
    // Blocks on one page may touch: b may start exactly where a ends, within the tolerance.
    return a.page < b.page || (a.page == b.page && a.top + a.height <= b.top + 1e-9);
}

} // namespace

class TestSheetLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void breaks_data()
    {
        // Each row gives the column and output counts, whether an identity block is asked for, the
        // expected column count of each picture row, the expected row count of each table chunk
        // and the page count.
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("outputs");
        QTest::addColumn<bool>("identity");
        QTest::addColumn<QList<int>>("pictureRowSizes");
        QTest::addColumn<QList<int>>("tableChunkSizes");
        QTest::addColumn<int>("pages");

        QTest::newRow("1 column") << 1 << 6 << false << QList<int>{1} << QList<int>{1} << 1;
        QTest::newRow("12 columns") << 12 << 6 << true << QList<int>{12} << QList<int>{12} << 1;
        // The picture breaks into two rows; the table goes on over the next page.
        QTest::newRow("48 columns")
            << 48 << 6 << true << QList<int>{24, 24} << QList<int>{16, 32} << 2;
        // Eight outputs instead of six leave room for only 12 table rows on the first page instead
        // of 16, while the picture rows stay at 24 and 24.
        QTest::newRow("48 columns, 8 outputs")
            << 48 << 8 << false << QList<int>{24, 24} << QList<int>{12, 36} << 2;
    }
    void breaks()
    {
        QFETCH(int, columns);
        QFETCH(int, outputs);
        QFETCH(bool, identity);
        QFETCH(QList<int>, pictureRowSizes);
        QFETCH(QList<int>, tableChunkSizes);
        QFETCH(int, pages);

        const SheetLayout layout = LayoutSheet(columns, outputs, 1, identity);
        QList<int> rowSizes;
        int nextColumn = 1;
        for (const PictureRow &row : layout.pictureRows) {
            // The picture rows must cover the columns in order from column 1, with no gap or
            // overlap.
            QCOMPARE(row.firstColumn, nextColumn);
            nextColumn += row.columnCount;
            rowSizes.append(row.columnCount);
            QVERIFY(within(row.place));
        }
        QCOMPARE(rowSizes, pictureRowSizes);

        QList<int> chunkSizes;
        int nextRow = 1;
        // The first chunk must come after the table heading, and each later chunk after the one
        // before it.
        SheetBlock previous = layout.tableHeading;
        for (const TableChunk &chunk : layout.tableChunks) {
            QCOMPARE(chunk.firstRow, nextRow);
            nextRow += chunk.rowCount;
            chunkSizes.append(chunk.rowCount);
            // Each chunk has room for its own header and its rows on its page.
            QCOMPARE(chunk.place.height, TableHeaderHeight + chunk.rowCount * TableRowHeight);
            QVERIFY(within(chunk.place));
            QVERIFY(before(previous, chunk.place));
            previous = chunk.place;
        }
        // Together the chunks hold exactly one table row per column, numbered from 1.
        QCOMPARE(nextRow, columns + 1);
        QCOMPARE(chunkSizes, tableChunkSizes);

        // Everything in reading order, on the pages counted.
        const QList<SheetBlock> order = {layout.title,
                                         layout.parameters,
                                         layout.description,
                                         layout.pictureHeading,
                                         layout.pictureRows.first().place,
                                         layout.pictureRows.last().place,
                                         layout.tableHeading,
                                         layout.tableChunks.first().place,
                                         layout.tableChunks.last().place,
                                         layout.calibration};
        // With a single picture row or a single chunk, first and last are the same block, so
        // neighbours at the same page and top only need equal heights; any other pair must be in
        // reading order.
        for (qsizetype i = 1; i < order.size(); ++i)
            QVERIFY2(order.at(i - 1).page == order.at(i).page &&
                             order.at(i - 1).top == order.at(i).top
                         ? order.at(i - 1).height == order.at(i).height // the same block
                         : before(order.at(i - 1), order.at(i)),
                     qPrintable(QString::number(i)));
        // The identity block has a non-zero height only when asked for, and then it follows the
        // calibration block.
        QCOMPARE(layout.identity.height > 0, identity);
        if (identity)
            QVERIFY(before(layout.calibration, layout.identity));
        QCOMPARE(layout.pageCount, pages);
        // The page count is one more than the zero-based page of whichever of calibration and
        // identity lies later.
        QCOMPARE(qMax(layout.calibration.page, layout.identity.page) + 1, pages);
    }

    // A long description moves what follows to a later page.
    void longDescriptionPushesTheTable()
    {
        // With the third argument at 35 instead of 1, the description stays on page 0 and the
        // picture heading and first picture row move to page 1.
        const SheetLayout layout = LayoutSheet(12, 6, 35, false);
        QVERIFY(within(layout.description));
        QCOMPARE(layout.pictureHeading.page, 1);
        QCOMPARE(layout.pictureRows.first().place.page, 1);
        QCOMPARE(layout.description.page, 0);
    }

    void wrap_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("lines");
        // Empty text gives no lines at all, not one empty line.
        QTest::newRow("empty") << QString() << 10 << QStringList();
        // A CR LF pair counts as one break, so no empty line appears between the two lines.
        QTest::newRow("line breaks") << QStringLiteral("a b\r\ncd") << 10
                                     << QStringList{QStringLiteral("a b"), QStringLiteral("cd")};
        QTest::newRow("at blanks")
            << QStringLiteral("čerpadla hala B") << 10
            << QStringList{QStringLiteral("čerpadla"), QStringLiteral("hala B")};
        // A word longer than the width is cut at the width: 12 letters on a 5-wide line give 5, 5
        // and 2.
        QTest::newRow("a word longer than the line")
            << QStringLiteral("abcdefghijkl") << 5
            << QStringList{QStringLiteral("abcde"), QStringLiteral("fghij"), QStringLiteral("kl")};
    }
    void wrap()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QStringList, lines);
        QCOMPARE(WrapSheetText(text, width), lines);
    }
};

QTEST_GUILESS_MAIN(TestSheetLayout)
#include "tst_sheetlayout.moc"
