/*
 * Computes where each part of a project sheet goes without painting anything. A Flow cursor lays
 * the blocks down page after page: title, parameters, description, picture rows of up to 24
 * columns, table chunks that split across pages under a repeated header, calibration and,
 * optionally, identity. The order of the place calls is the order on paper, and Flow's page and y
 * position are the only state they share.
 */
#include "report/sheetlayout.h"

namespace Vorlix {

using namespace SheetGeometry;

namespace {

// Places blocks one below the other, starting a new page when a block does not fit.
class Flow
{
public:
    SheetBlock place(double height)
    {
        // A block already at the top of a page is never moved, even when it is taller than the
        // page.
        if (m_y > 0 && m_y + height > BodyHeight)
            newPage();
        SheetBlock block{m_page, m_y, height};
        m_y += height;
        return block;
    }
    // Keeps `height` together with what follows (`atLeast` more), like a heading with its first
    // lines.
    SheetBlock placeWith(double height, double atLeast)
    {
        // This test makes room for what follows, but only this block is placed; the following
        // blocks check for themselves.
        if (m_y > 0 && m_y + height + atLeast > BodyHeight)
            newPage();
        return place(height);
    }
    void gap() { m_y += SectionGap; }
    double room() const { return BodyHeight - m_y; }
    void newPage()
    {
        ++m_page;
        m_y = 0;
    }
    int pages() const { return m_page + 1; }

private:
    int m_page = 0;
    double m_y = 0;
};

double pictureRowHeight(int outputs)
{
    // With 8 outputs, a row takes 8 × 5 + 14 + 4 = 58 mm; zero outputs are sized as one.
    return qMax(outputs, 1) * LineHeight + PictureLimitHeight + SectionGap;
}

} // namespace

QStringList WrapSheetText(const QString &text, int width)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines;
    if (plain.isEmpty())
        return lines;
    for (QString paragraph : plain.split(QLatin1Char('\n'))) {
        while (paragraph.size() > width) {
            // A line is cut at the last blank at or before `width`. With no such blank, or only
            // one at position 0, it is cut hard at `width`, and the rest loses its leading and
            // trailing blanks.
            qsizetype cut = paragraph.lastIndexOf(QLatin1Char(' '), width);
            if (cut <= 0)
                cut = width;
            lines.append(paragraph.left(cut));
            paragraph = paragraph.mid(cut).trimmed();
        }
        // An empty paragraph still yields an empty line, so blank lines in the description
        // survive.
        lines.append(paragraph);
    }
    return lines;
}

SheetLayout LayoutSheet(int columns, int outputs, int descriptionLines, bool withIdentity)
{
    SheetLayout layout;
    Flow flow;
    layout.title = flow.place(TitleHeight);
    layout.parameters = flow.place(4 * LineHeight);
    flow.gap();
    layout.description = flow.placeWith(HeadingHeight + qMax(descriptionLines, 1) * LineHeight, 0);
    flow.gap();

    const double rowHeight = pictureRowHeight(outputs);
    layout.pictureHeading = flow.placeWith(HeadingHeight, rowHeight);
    // With 50 columns, the rows start at columns 1, 25 and 49 and hold 24, 24 and 2 columns.
    for (int first = 1; first <= columns; first += PictureColumnsPerRow)
        layout.pictureRows.append(
            {flow.place(rowHeight), first, qMin(PictureColumnsPerRow, columns - first + 1)});
    flow.gap();

    layout.tableHeading = flow.placeWith(HeadingHeight, TableHeaderHeight + TableRowHeight);
    int row = 1;
    while (row <= columns) {
        // A chunk needs room for its header and at least one row. With 40 mm left, (40 − 6) / 5
        // gives 6 rows.
        if (flow.room() < TableHeaderHeight + TableRowHeight)
            flow.newPage();
        const int fit = int((flow.room() - TableHeaderHeight) / TableRowHeight);
        const int count = qMin(fit, columns - row + 1);
        layout.tableChunks.append(
            {flow.place(TableHeaderHeight + count * TableRowHeight), row, count});
        row += count;
    }
    flow.gap();

    layout.calibration = flow.place(HeadingHeight + 4 * LineHeight);
    if (withIdentity) {
        flow.gap();
        layout.identity = flow.place(HeadingHeight + 5 * LineHeight);
    } else {
        // Without an identity, the block has no height and sits where the calibration begins, so
        // it takes no space.
        layout.identity = {layout.calibration.page, layout.calibration.top, 0};
    }
    layout.pageCount = flow.pages();
    return layout;
}

} // namespace Vorlix
