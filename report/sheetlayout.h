#pragma once

// Where the parts of a project sheet go on A4 pages, in millimetres from the top left corner of
// the printable area. Computed without painting, so that breaks can be checked on their own.

#include <QList>
#include <QString>
#include <QStringList>

namespace Vorlix {

namespace SheetGeometry {
constexpr double PageWidth = 210;
constexpr double PageHeight = 297;
constexpr double Margin = 15;
constexpr double BodyWidth = PageWidth - 2 * Margin;
constexpr double FooterHeight = 8;
constexpr double BodyHeight = PageHeight - 2 * Margin - FooterHeight;

constexpr double HeadingHeight = 7; // the title of a section
constexpr double LineHeight = 5;    // one line of text or one output of the picture
constexpr double SectionGap = 4;
constexpr double TitleHeight = 16; // file name and the project's date-time

// The picture: at most this many columns side by side; more break into further rows.
constexpr int PictureColumnsPerRow = 24;
constexpr double PictureLabelWidth = 10;  // the output numbers left of the cells
constexpr double PictureLimitHeight = 14; // the limit values written below the cells

constexpr double TableRowHeight = 5;
constexpr double TableHeaderHeight = 6;
constexpr int DescriptionCharsPerLine = 100;
} // namespace SheetGeometry

struct SheetBlock
{
    int page = 0; // from 0
    double top = 0;
    double height = 0;
};

// Columns `firstColumn` .. firstColumn + columnCount - 1 (from 1) drawn side by side.
struct PictureRow
{
    SheetBlock place;
    int firstColumn = 1;
    int columnCount = 0;
};

// Table rows `firstRow` .. firstRow + rowCount - 1 (a row per column of the switching table, from
// 1) below a repeated header.
struct TableChunk
{
    SheetBlock place;
    int firstRow = 1;
    int rowCount = 0;
};

struct SheetLayout
{
    SheetBlock title;
    SheetBlock parameters;
    SheetBlock description;
    SheetBlock pictureHeading;
    QList<PictureRow> pictureRows;
    SheetBlock tableHeading;
    QList<TableChunk> tableChunks;
    SheetBlock calibration;
    SheetBlock identity; // height 0 when no module is known
    int pageCount = 1;
};

// The description as lines of at most `width` characters, broken at blanks where it can be.
QStringList WrapSheetText(const QString &text, int width = SheetGeometry::DescriptionCharsPerLine);

// The layout of a sheet for a table of `columns` columns and `outputs` outputs.
SheetLayout LayoutSheet(int columns, int outputs, int descriptionLines, bool withIdentity);

} // namespace Vorlix
