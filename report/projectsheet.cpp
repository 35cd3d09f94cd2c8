/*
 * Draws the project sheet as A4 pages placed by LayoutSheet, which computes every block's page and
 * top before any drawing. SheetPainter wraps the description and lays out the sheet in its
 * constructor. paint() then draws the blocks in a fixed order, and at() turns the pages forward
 * and draws each new page's footer, so the blocks must be drawn in layout order.
 * WriteProjectSheetPdf runs this inside writePdfFile.
 */
#include "report/projectsheet.h"

#include "report/a4painter.h"
#include "report/pdffile.h"

#include "model/catalogue.h"
#include "model/displaytext.h"
#include "model/userlocale.h"
#include "report/sheetlayout.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>

namespace Vorlix {

using namespace SheetGeometry;

namespace {

QString unitOf(const Project &project)
{
    return hwList()(project.hwType()).Unit;
}

double lowerLimit(const Project &project, int column)
{
    // Column 1 starts at the project's range minimum; every later column starts at the previous
    // column's upper limit, so column 3 starts at item(2).rangeMaxTech().
    return column == 1 ? project.rangeMin() : project.table()->item(column - 1).rangeMaxTech();
}

// The project's time of saving as the window shows it (the user's form) is written in Czech here,
// as every date of the sheet; a text that is no date ("dosud neuloženo") stays as it is.
QString czechProjectDate(const QString &shown)
{
    // Parsed with the user's locale because the text was made in the window's form.
    const QDateTime moment = userDateTimeFromText(shown);
    return moment.isValid() ? czechDateTimeText(moment) : shown;
}

bool isOn(const TableColumn &column, int output)
{
    // Output n reads bit n - 1 of the column's bits, so bits 0b101 turn outputs 1 and 3 on.
    return (column.bits() >> (output - 1)) & 1;
}

class SheetPainter : private A4Painter
{
public:
    SheetPainter(QPagedPaintDevice &device, const SheetContent &content)
        : m_device(device)
        , m_content(content)
        , m_project(content.project)
        , m_columns(m_project.table() ? m_project.table()->count() : 0)
        , m_outputs(m_project.outputs())
        , m_description(WrapSheetText(m_project.description()))
        , m_layout(LayoutSheet(m_columns, m_outputs, int(m_description.size()),
                               content.identity.has_value()))
    {}

    void paint()
    {
        // A device that cannot be painted gets nothing drawn.
        if (!beginPage(m_device))
            return;
        // The first page's footer is drawn here; at() draws the footer of every later page.
        footer();
        title();
        parameters();
        description();
        picture();
        table();
        calibration();
        // The layout reserved room for this block only when identity was present.
        if (m_content.identity)
            identity();
        m_painter.end();
    }

private:
    // Turns to the block's page (pages only go forward) and gives its top.
    double at(const SheetBlock &block)
    {
        // Each page passed gets its own footer, so a block two pages ahead also leaves the page
        // between with a footer.
        while (m_page < block.page) {
            m_device.newPage();
            ++m_page;
            footer();
        }
        return block.top;
    }

    void heading(double top, const QString &s)
    {
        setFont(11, true);
        text(0, top, BodyWidth, HeadingHeight, s);
        setFont(9);
    }

    void line(double top, const QString &label, const QString &value)
    {
        text(0, top, 55, LineHeight, label);
        text(55, top, BodyWidth - 55, LineHeight, value);
    }

    void footer()
    {
        setFont(8);
        // The footer's line sits in the last line of the footer area, below the body.
        const double top = BodyHeight + FooterHeight - LineHeight;
        m_painter.setPen(Qt::black);
        text(0, top, BodyWidth / 3, LineHeight, documentProgramName());
        text(BodyWidth / 3, top, BodyWidth / 3, LineHeight,
             QStringLiteral("strana %1/%2").arg(m_page + 1).arg(m_layout.pageCount),
             Qt::AlignCenter);
        text(2 * BodyWidth / 3, top, BodyWidth / 3, LineHeight,
             QStringLiteral("vytištěno: ") + czechDateTimeText(m_content.printed),
             Qt::AlignRight | Qt::AlignVCenter);
        setFont(9);
    }

    void title()
    {
        const double top = at(m_layout.title);
        setFont(14, true);
        // An unsaved project has no file name.
        const QString name =
            m_content.fileName.isEmpty() ? QStringLiteral("nový projekt") : m_content.fileName;
        text(0, top, BodyWidth, 9, QStringLiteral("Projekt: ") + name);
        setFont(9);
        text(0, top + 9, BodyWidth, LineHeight,
             QStringLiteral("datum a čas projektu: ") + czechProjectDate(m_project.dateTimeText()));
    }

    void parameters()
    {
        double top = at(m_layout.parameters);
        const DeviceInfoTexts texts = deviceInfoFrameTexts(m_project);
        line(top, QStringLiteral("typ modulu:"), texts.hwType);
        line(top += LineHeight, QStringLiteral("rozsah:"), texts.range);
        line(top += LineHeight, QStringLiteral("počet výstupů:"), texts.outputs);
        line(top += LineHeight, QStringLiteral("rozlišení AD převodníku:"), texts.adcBits);
    }

    void description()
    {
        double top = at(m_layout.description);
        heading(top, QStringLiteral("Popis"));
        top += HeadingHeight;
        for (const QString &s : m_description) {
            text(0, top, BodyWidth, LineHeight, s);
            top += LineHeight;
        }
    }

    // A colour-blind reader tells the states apart by the mark: a dot for on, a ring for off.
    void mark(const QRectF &cell, bool on)
    {
        // The mark is 45 % of the cell's smaller side; below 0.8 mm it would not be readable, so
        // only the colour is drawn.
        const double diameter = qMin(cell.height(), cell.width()) * 0.45;
        if (diameter < 0.8 * m_scale)
            return;
        const QRectF circle(cell.center().x() - diameter / 2, cell.center().y() - diameter / 2,
                            diameter, diameter);
        const QColor colour = on ? m_content.onFore : m_content.offFore;
        m_painter.save();
        m_painter.setRenderHint(QPainter::Antialiasing);
        // The ring's pen is 15 % of the diameter, so rings look alike at any cell size.
        m_painter.setPen(QPen(colour, diameter * 0.15));
        m_painter.setBrush(on ? QBrush(colour) : QBrush(Qt::NoBrush));
        m_painter.drawEllipse(circle);
        m_painter.restore();
    }

    void picture()
    {
        heading(at(m_layout.pictureHeading), QStringLiteral("Spínací tabulka"));
        const double cellsWidth = BodyWidth - PictureLabelWidth;
        // A few columns share the whole width; more keep the width of a full row.
        const double columnWidth = cellsWidth / qBound(1, m_columns, PictureColumnsPerRow);
        for (const PictureRow &row : m_layout.pictureRows) {
            const double top = at(row.place);
            // At least one line tall, even for a project with no outputs.
            const double cellsHeight = qMax(m_outputs, 1) * LineHeight;
            const double width = row.columnCount * columnWidth;
            m_painter.fillRect(mm(0, top, PictureLabelWidth + width, cellsHeight),
                               m_content.pictureBack);
            setFont(7);
            for (int output = 1; output <= m_outputs; ++output) {
                // Output 1 is the top line.
                const double y = top + (output - 1) * LineHeight;
                // Numbered as the editor numbers them: 0 at the top.
                text(0, y, PictureLabelWidth - 1, LineHeight, QString::number(output - 1),
                     Qt::AlignRight | Qt::AlignVCenter);
                for (int i = 0; i < row.columnCount; ++i) {
                    const TableColumn &column = m_project.table()->item(row.firstColumn + i);
                    const QRectF cell =
                        mm(PictureLabelWidth + i * columnWidth, y, columnWidth, LineHeight);
                    const bool on = isOn(column, output);
                    m_painter.fillRect(cell, on ? m_content.onBack : m_content.offBack);
                    if (m_content.marks)
                        mark(cell, on);
                }
            }
            // Lines between the columns, and the limit written below each of them.
            m_painter.setPen(QPen(Qt::white, 0.3 * m_scale));
            for (int i = 0; i < row.columnCount; ++i) {
                const double x = PictureLabelWidth + i * columnWidth;
                m_painter.drawLine(QPointF(x * m_scale, top * m_scale),
                                   QPointF(x * m_scale, (top + cellsHeight) * m_scale));
            }
            // Lines only between outputs; the top and bottom edges get none.
            for (int output = 1; output < m_outputs; ++output) {
                const double y = (top + output * LineHeight) * m_scale;
                m_painter.drawLine(QPointF(PictureLabelWidth * m_scale, y),
                                   QPointF((PictureLabelWidth + width) * m_scale, y));
            }
            m_painter.setPen(Qt::black);
            // columnCount + 1 boundaries, so the row's right edge also gets its limit. The
            // boundary before column 1 shows rangeMin; any other shows the upper limit of the
            // column to its left.
            for (int i = 0; i <= row.columnCount; ++i) {
                const int column = row.firstColumn + i; // the boundary before it
                const double value = column - 1 < 1
                                         ? m_project.rangeMin()
                                         : m_project.table()->item(column - 1).rangeMaxTech();
                const double x = PictureLabelWidth + i * columnWidth;
                m_painter.drawLine(QPointF(x * m_scale, (top + cellsHeight) * m_scale),
                                   QPointF(x * m_scale, (top + cellsHeight + 1) * m_scale));
                m_painter.save();
                // After the 90-degree turn, the local x runs down the page and the local y runs
                // left, so the text reads downwards from just below the tick.
                m_painter.translate(x * m_scale, (top + cellsHeight + 1.2) * m_scale);
                m_painter.rotate(90);
                // The text box runs from -columnWidth / 2 to +columnWidth / 2, so the value is
                // centred on its boundary.
                text(0, -columnWidth / 2, PictureLimitHeight - 1.5, columnWidth,
                     fixedText(value, 3), Qt::AlignLeft | Qt::AlignVCenter);
                m_painter.restore();
            }
            setFont(9);
        }
    }

    void table()
    {
        heading(at(m_layout.tableHeading), QStringLiteral("Rozsahy a výstupy"));
        const QString unit = unitOf(m_project);
        const double limitWidth = 25;
        // An output column is at most 15 mm wide. Otherwise the outputs share what the number
        // column, the two limit columns and a 10 mm gap leave; qMax avoids dividing by zero when
        // there are no outputs.
        const double outputWidth =
            qMin(15.0, (BodyWidth - 2 * limitWidth - 10) / qMax<int>(m_outputs, 1));
        for (const TableChunk &chunk : m_layout.tableChunks) {
            double top = at(chunk.place);
            setFont(8, true);
            text(0, top, 10, TableHeaderHeight, QStringLiteral("č."));
            text(10, top, limitWidth, TableHeaderHeight, QStringLiteral("od [%1]").arg(unit),
                 Qt::AlignRight | Qt::AlignVCenter);
            text(10 + limitWidth, top, limitWidth, TableHeaderHeight,
                 QStringLiteral("do [%1]").arg(unit), Qt::AlignRight | Qt::AlignVCenter);
            const double outputsLeft = 10 + 2 * limitWidth + 4;
            for (int output = 1; output <= m_outputs; ++output)
                text(outputsLeft + (output - 1) * outputWidth, top, outputWidth, TableHeaderHeight,
                     QString::number(output - 1), Qt::AlignCenter);
            const double right = outputsLeft + m_outputs * outputWidth;
            m_painter.drawLine(QPointF(0, (top + TableHeaderHeight) * m_scale),
                               QPointF(right * m_scale, (top + TableHeaderHeight) * m_scale));
            top += TableHeaderHeight;
            setFont(8);
            for (int row = chunk.firstRow; row < chunk.firstRow + chunk.rowCount; ++row) {
                const TableColumn &column = m_project.table()->item(row);
                // Even rows are shaded to guide the eye across.
                if (row % 2 == 0)
                    m_painter.fillRect(mm(0, top, right, TableRowHeight), QColor(240, 240, 240));
                text(0, top, 10, TableRowHeight, QString::number(row) + QLatin1Char('.'));
                text(10, top, limitWidth, TableRowHeight, fixedText(lowerLimit(m_project, row), 3),
                     Qt::AlignRight | Qt::AlignVCenter);
                text(10 + limitWidth, top, limitWidth, TableRowHeight,
                     fixedText(column.rangeMaxTech(), 3), Qt::AlignRight | Qt::AlignVCenter);
                for (int output = 1; output <= m_outputs; ++output) {
                    const bool on = isOn(column, output);
                    // On is written in onBack darkened (QColor::darker(130)) and off in offBack,
                    // so the table shows the picture's colours.
                    m_painter.setPen(on ? m_content.onBack.darker(130) : m_content.offBack);
                    text(outputsLeft + (output - 1) * outputWidth, top, outputWidth, TableRowHeight,
                         on ? QStringLiteral("zap") : QStringLiteral("vyp"), Qt::AlignCenter);
                }
                m_painter.setPen(Qt::black);
                top += TableRowHeight;
            }
        }
        setFont(9);
    }

    void calibration()
    {
        double top = at(m_layout.calibration);
        heading(top, QStringLiteral("Kalibrace"));
        top += HeadingHeight;
        line(top, QStringLiteral("perioda:"), QStringLiteral("%1 msec").arg(m_project.period()));
        line(top += LineHeight, QStringLiteral("nula:"), QString::number(m_project.zero()));
        line(top += LineHeight, QStringLiteral("zesílení:"), QString::number(m_project.gain()));
        // The hysteresis has two places and the module type's unit, as in the range columns.
        line(top += LineHeight, QStringLiteral("hystereze:"),
             fixedText(m_project.hyst(), 2) + QLatin1Char(' ') + unitOf(m_project));
    }

    void identity()
    {
        double top = at(m_layout.identity);
        const DeviceInfoTexts &texts = *m_content.identity;
        heading(top, QStringLiteral("Informace o modulu"));
        top += HeadingHeight;
        line(top, QStringLiteral("verze firmware:"), texts.version);
        line(top += LineHeight, QStringLiteral("HW konfigurace:"), texts.hwType);
        line(top += LineHeight, QStringLiteral("rozsah:"), texts.range);
        line(top += LineHeight, QStringLiteral("počet výstupů:"), texts.outputs);
        line(top += LineHeight, QStringLiteral("rozlišení AD převodníku:"), texts.adcBits);
    }

    QPagedPaintDevice &m_device;
    const SheetContent &m_content;
    const Project &m_project;
    const int m_columns;
    const int m_outputs;
    const QStringList m_description;
    const SheetLayout m_layout;
    int m_page = 0;
};

} // namespace

void paintProjectSheet(QPagedPaintDevice &device, const SheetContent &content)
{
    SheetPainter(device, content).paint();
}

bool WriteProjectSheetPdf(const QString &fileName, const SheetContent &content, QString *failure)
{
    // The PDF title is the file name without its folder.
    return writePdfFile(
        fileName, QFileInfo(content.fileName).fileName(),
        [&content](QPagedPaintDevice &device) { paintProjectSheet(device, content); }, failure);
}

} // namespace Vorlix
