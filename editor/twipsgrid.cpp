#include "editor/twipsgrid.h"

#include "editor/twips.h"

#include <QGridLayout>
#include <QWidget>

#include <algorithm>

namespace Vorlix {

namespace {

// The lines of one direction, ascending, from the corner to the edge.
QList<int> linesOf(const QList<TwipsPlace> &places, int TwipsPlace::*start, int edge)
{
    QList<int> lines = {0, edge};
    for (const TwipsPlace &place : places)
        lines.append(place.*start);
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

} // namespace

QGridLayout *setTwipsGrid(QWidget *owner, QSize client, const QList<TwipsPlace> &places)
{
    delete owner->layout();
    owner->setAttribute(Qt::WA_LayoutOnEntireRect);
    auto *grid = new QGridLayout(owner);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);

    const TwipScale scale = screenTwipScale();
    const QList<int> lefts = linesOf(places, &TwipsPlace::left, client.width());
    const QList<int> tops = linesOf(places, &TwipsPlace::top, client.height());
    // Each column and row from its line to the next, in whole pixels as the lines round.
    for (qsizetype i = 0; i + 1 < lefts.size(); ++i)
        grid->setColumnMinimumWidth(int(i),
                                    scale.toPixelsX(lefts[i + 1]) - scale.toPixelsX(lefts[i]));
    for (qsizetype i = 0; i + 1 < tops.size(); ++i)
        grid->setRowMinimumHeight(int(i), scale.toPixelsY(tops[i + 1]) - scale.toPixelsY(tops[i]));
    // What does not fit goes to the room at the right and bottom edges: the rest stays.
    grid->setColumnStretch(int(lefts.size()) - 2, 1);
    grid->setRowStretch(int(tops.size()) - 2, 1);

    for (const TwipsPlace &place : places) {
        if (place.width > 0)
            place.widget->setFixedSize(scale.toPixelsX(place.width), scale.toPixelsY(place.height));
        grid->addWidget(place.widget, int(tops.indexOf(place.top)), int(lefts.indexOf(place.left)),
                        -1, -1, place.alignment);
    }
    return grid;
}

void layOutNow(QWidget *window)
{
    // From the window down: each layout places its widgets, whose own layouts follow.
    QList<QWidget *> widgets = {window};
    widgets += window->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (QLayout *layout = widget->layout())
            layout->activate();
    }
}

} // namespace Vorlix
