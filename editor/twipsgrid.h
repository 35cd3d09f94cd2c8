#pragma once

// Dialogs drawn in twips, laid out by a grid: every left and top a control was drawn at starts a
// column or a row, as far from the next one as the twips say, so at its own size a dialog looks
// as it was drawn. Each control's place reaches to the owner's right and bottom edges (controls
// drawn overlapping rows stay where they were drawn); a control that does not fit there (a
// longer caption, a larger font) makes the owner larger.

#include <Qt>

#include <QList>
#include <QSize>

class QGridLayout;
class QWidget;

namespace Vorlix {

// A control at `left`, `top` in its owner's twips. With a width and a height (twips) the control
// keeps that size; without, its own (a caption's) size, at `alignment` in its place.
struct TwipsPlace
{
    QWidget *widget = nullptr;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
};

// Replaces the owner's layout by a grid that places `places` in a client area of `client`
// twips, counted from the owner's own corner (over a frame's title too).
QGridLayout *setTwipsGrid(QWidget *owner, QSize client, const QList<TwipsPlace> &places);

// Lays out the window and every widget in it at once, before it is shown: geometry is right
// from the constructor on.
void layOutNow(QWidget *window);

} // namespace Vorlix
