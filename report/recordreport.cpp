/*
 * Paints the production record's yield report, in millimetres, through the A4Painter base.
 * ReportPainter walks a fixed order of sections: footer, title, totals table, yield bars and count
 * bars. Each section asks take() for its room, so page breaks and the footers of later pages
 * happen in one place. Yields become bars with a passed part and a failed remainder, and counts
 * become bars scaled to the largest count. The cursor m_top and the page number m_page are shared
 * by every section, so the sections must be painted in this order after beginPage succeeds.
 */
#include "report/recordreport.h"

#include "report/a4painter.h"
#include "report/pdffile.h"

#include "model/userlocale.h"

#include <QPageLayout>
#include <QPainter>

namespace Vorlix {

namespace {

// Millimetres on A4.
constexpr double Margin = 15;
constexpr double BodyWidth = 210 - 2 * Margin;
// 297 − 30 − 8 = 259 mm for the sections; footer() puts its line at 259 + 8 − 5 = 262 mm, inside
// the 8 mm kept free.
constexpr double BodyHeight = 297 - 2 * Margin - 8; // the footer below
constexpr double LineHeight = 5;
constexpr double HeadingHeight = 8;
constexpr double LabelWidth = 45;
constexpr double ValueWidth = 35;
// Caps the label column that bars() widens to fit its longest label.
constexpr double MaxLabelWidth = 90;
constexpr double BarHeight = 3.6;

const QColor PassedColour(46, 139, 87);
const QColor FailedColour(205, 92, 92);
const QColor CountColour(70, 110, 170);

struct Bar
{
    QString label;
    double passed = 0; // of the bar's width, 0 to 1, in `colour`
    double failed = 0; // after it, in FailedColour
    QString value;
    QColor colour = PassedColour;
};

// A valid ISO day comes back as day.month.year without leading zeros; text that does not parse is
// shown exactly as given.
QString dayText(const QString &isoDay)
{
    const QDate day = QDate::fromString(isoDay, Qt::ISODate);
    return day.isValid() ? day.toString(QStringLiteral("d.M.yyyy")) : isoDay;
}

// Holds references into the content it paints, so it must not outlive it; PaintRecordReport uses
// it only as a temporary.
class ReportPainter : private A4Painter
{
public:
    ReportPainter(QPagedPaintDevice &device, const RecordReportContent &content)
        : m_device(device)
        , m_content(content)
        , m_statistics(content.statistics)
    {}

    void paint()
    {
        // Nothing is painted when the device cannot begin a page.
        if (!beginPage(m_device))
            return;
        // The first page's footer is drawn here, because take() draws footers only for the pages
        // it starts.
        footer();
        title();
        totals();
        // Only the days get a relabelling function; benches and ports keep their labels as
        // recorded.
        yields(QStringLiteral("Výtěžnost po dnech"), m_statistics.byDay, dayText);
        yields(QStringLiteral("Výtěžnost podle pracoviště"), m_statistics.byBench);
        yields(QStringLiteral("Výtěžnost podle portu"), m_statistics.byPort);
        counts(QStringLiteral("Chyby podle důvodu"), m_statistics.failures, FailedColour,
               QStringLiteral("žádné chybné moduly"));
        counts(QStringLiteral("Verze firmwaru"), m_statistics.firmware, CountColour);
        counts(QStringLiteral("Typy modulů"), m_statistics.types, CountColour);
        m_painter.end();
    }

private:
    // Room for `height` mm below the cursor, on a new page when this one is full.
    double take(double height)
    {
        // A block is moved whole to a new page. With m_top = 256, a 5 mm line ends at 261 > 259,
        // so it starts the next page at 0.
        if (m_top + height > BodyHeight) {
            m_device.newPage();
            ++m_page;
            footer();
            m_top = 0;
        }
        const double top = m_top;
        m_top += height;
        return top;
    }

    void footer()
    {
        setFont(8);
        const double top = BodyHeight + 8 - LineHeight;
        m_painter.setPen(Qt::black);
        text(0, top, BodyWidth / 3, LineHeight, documentProgramName());
        text(BodyWidth / 3, top, BodyWidth / 3, LineHeight,
             QStringLiteral("strana %1").arg(m_page + 1), Qt::AlignCenter);
        text(2 * BodyWidth / 3, top, BodyWidth / 3, LineHeight,
             QStringLiteral("vytvořeno: ") + czechDateTimeText(m_content.made),
             Qt::AlignRight | Qt::AlignVCenter);
        setFont(9);
    }

    void heading(const QString &s)
    {
        // A heading never ends a page alone: room for it and its first row.
        take(HeadingHeight + LineHeight);
        m_top -= HeadingHeight + LineHeight;
        const double top = take(HeadingHeight);
        setFont(11, true);
        // The heading's text starts 1 mm below its block, leaving a gap after the previous
        // section.
        text(0, top + 1, BodyWidth, HeadingHeight - 1, s);
        setFont(9);
    }

    void line(const QString &label, const QString &value)
    {
        const double top = take(LineHeight);
        text(0, top, LabelWidth, LineHeight, label);
        text(LabelWidth, top, BodyWidth - LabelWidth, LineHeight, value);
    }

    void title()
    {
        const double top = take(10);
        setFont(15, true);
        text(0, top, BodyWidth, 10, QStringLiteral("Výtěžnost výroby"));
        setFont(9);
        line(QStringLiteral("záznam:"), m_content.record);
        line(QStringLiteral("výběr:"), m_content.filterText.isEmpty()
                                           ? QStringLiteral("všechny moduly")
                                           : m_content.filterText);
        // The period line is left out when the statistics carry no valid first time.
        if (m_statistics.first.isValid())
            line(QStringLiteral("období:"), czechDateTimeText(m_statistics.first) +
                                                QStringLiteral(" – ") +
                                                czechDateTimeText(m_statistics.last));
    }

    void totals()
    {
        heading(QStringLiteral("Souhrn"));
        const QList<std::pair<QString, QString>> rows{
            {QStringLiteral("Modulů celkem"), QString::number(m_statistics.modules)},
            {QStringLiteral("Zapsáno a ověřeno"), QString::number(m_statistics.passed)},
            {QStringLiteral("Chybných"), QString::number(m_statistics.failed())},
            {QStringLiteral("Výtěžnost"), yieldText(m_statistics.yield())}};
        // The totals table is 45 + 35 = 80 mm wide, and each row is 6 mm high so that the frame
        // clears the text.
        const double width = LabelWidth + ValueWidth;
        for (const auto &[label, value] : rows) {
            const double top = take(LineHeight + 1);
            m_painter.setPen(QPen(Qt::gray, 0));
            m_painter.drawRect(mm(0, top, width, LineHeight + 1));
            // A vertical divider at 45 mm separates the label cell from the value cell.
            m_painter.drawLine(mm(LabelWidth, top, 0, LineHeight + 1).topLeft(),
                               mm(LabelWidth, top, 0, LineHeight + 1).bottomLeft());
            m_painter.setPen(Qt::black);
            text(1.5, top, LabelWidth - 3, LineHeight + 1, label);
            text(LabelWidth, top, ValueWidth - 1.5, LineHeight + 1, value,
                 Qt::AlignRight | Qt::AlignVCenter);
        }
    }

    // One row per bar: the label, the bar (its passed part, then its failed part) and the value.
    void bars(const QString &title, const QList<Bar> &rows, const QString &none = {})
    {
        heading(title);
        if (rows.isEmpty()) {
            line(none.isEmpty() ? QStringLiteral("žádné moduly") : none, QString());
            return;
        }
        // The labels' column as wide as the longest needs, within reason; longer ones are cut.
        double labelWidth = 25;
        // The label column is at least 25 mm, or the widest label's advance converted by m_scale
        // plus 2 mm, capped at 90 mm.
        for (const Bar &bar : rows)
            labelWidth = qMax(labelWidth,
                              m_painter.fontMetrics().horizontalAdvance(bar.label) / m_scale + 2);
        labelWidth = qMin(labelWidth, MaxLabelWidth);
        // A 40 mm label column leaves 180 − 40 − 35 − 2 = 103 mm for the bar.
        const double barWidth = BodyWidth - labelWidth - ValueWidth - 2;
        for (const Bar &bar : rows) {
            const double top = take(LineHeight);
            // This centres the bar in its line: (5 − 3.6) / 2 = 0.7 mm above and below.
            const double barTop = top + (LineHeight - BarHeight) / 2;
            // Labels longer than their column lose their middle, so both ends of a long name stay
            // readable.
            text(0, top, labelWidth - 1, LineHeight,
                 m_painter.fontMetrics().elidedText(bar.label, Qt::ElideMiddle,
                                                    int((labelWidth - 1) * m_scale)));
            m_painter.fillRect(mm(labelWidth, barTop, barWidth * bar.passed, BarHeight),
                               bar.colour);
            // The failed part starts where the passed part ends, so together they fill the bar
            // when the two fractions add up to 1.
            m_painter.fillRect(
                mm(labelWidth + barWidth * bar.passed, barTop, barWidth * bar.failed, BarHeight),
                FailedColour);
            m_painter.setPen(QPen(Qt::gray, 0));
            // The bar's full width is outlined, so the empty part of a low yield or a small count
            // stays visible.
            m_painter.drawRect(mm(labelWidth, barTop, barWidth, BarHeight));
            m_painter.setPen(Qt::black);
            text(BodyWidth - ValueWidth, top, ValueWidth, LineHeight, bar.value,
                 Qt::AlignRight | Qt::AlignVCenter);
        }
    }

    void yields(const QString &title, const QList<RecordYield> &list,
                QString (*label)(const QString &) = nullptr)
    {
        QList<Bar> rows;
        for (const RecordYield &yield : list) {
            // A group with no modules gets a failed part of 0 and so an empty bar. A value reads,
            // for example, "97,5 % (39/40)".
            const double passed = yield.yield();
            rows.append({label ? label(yield.label) : yield.label, passed,
                         yield.modules > 0 ? 1 - passed : 0,
                         QStringLiteral("%1 (%2/%3)")
                             .arg(yieldText(passed))
                             .arg(yield.passed)
                             .arg(yield.modules)});
        }
        bars(title, rows);
    }

    void counts(const QString &title, const QList<RecordCount> &list, const QColor &colour,
                const QString &none = {})
    {
        // Starting at 1 keeps the division from being by zero and leaves all-zero counts as empty
        // bars. Counts 3 and 12 give bars of 0.25 and 1.
        int most = 1;
        for (const RecordCount &count : list)
            most = qMax(most, count.count);
        QList<Bar> rows;
        for (const RecordCount &count : list)
            rows.append(
                {count.label, double(count.count) / most, 0, QString::number(count.count), colour});
        bars(title, rows, none);
    }

    QPagedPaintDevice &m_device;
    const RecordReportContent &m_content;
    // This refers into m_content, so it is valid exactly as long as the content is.
    const RecordStatistics &m_statistics;
    double m_top = 0;
    int m_page = 0;
};

} // namespace

// 0.975 becomes "97.5" with one decimal, and then "97,5 %" with the Czech decimal comma.
QString yieldText(double yield)
{
    return QString::number(yield * 100, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')) +
           QStringLiteral(" %");
}

void PaintRecordReport(QPagedPaintDevice &device, const RecordReportContent &content)
{
    ReportPainter(device, content).paint();
}

bool writeRecordReportPdf(const QString &fileName, const RecordReportContent &content,
                          QString *failure)
{
    // The PDF is painted by the same routine as a printout, wrapped in a lambda that receives the
    // PDF's device.
    return writePdfFile(
        fileName, QStringLiteral("Výtěžnost výroby"),
        [&content](QPagedPaintDevice &device) { PaintRecordReport(device, content); }, failure);
}

} // namespace Vorlix
