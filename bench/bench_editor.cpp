// The switching-table editor with a 48-column, 8-output table in a window of the main window's
// size: Show (target: at most 10 ms), one step of a limit drag (1 ms), a full repaint of the
// view (4 ms), one zoom step (10 ms) and the live line moved and repainted (1 ms).
//   QT_QPA_PLATFORM=offscreen build/bench/bench_editor

#include "app/document/projectdocument.h"
#include "editor/limitsplitter.h"
#include "editor/switchingtableview.h"
#include "editor/tablegeometry.h"
#include "model/strings.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

using namespace Vorlix;

class BenchEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void show48Columns();
    void limitDragStep();
    void fullRepaint();
    void zoomStep();
    void liveLineRepaint();

private:
    void drag(LimitSplitter *limit, QEvent::Type type, int x, Qt::MouseButton button,
              Qt::MouseButtons buttons);

    // The table shown anew from the project.
    bool show()
    {
        m_document.replace(m_project);
        return m_view->showDocument();
    }

    Project m_project;
    ProjectDocument m_document;
    QWidget m_border;
    SwitchingTableView *m_view = nullptr;
};

void BenchEditor::initTestCase()
{
    setDecimalSeparator(QStringLiteral(","));
    m_project.setOutputs(8);
    m_project.initTable();
    for (int i = 1; i <= 48; ++i)
        m_project.addColumn(Fixed4::fromInt(i * 37 % 256), i * 10.0 / 48);
    m_border.resize(561, 200);
    m_view = new SwitchingTableView(&m_border);
    m_view->setDocument(&m_document);
    m_view->setGeometry(0, 0, 557, 10);
    m_border.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_border));
    QVERIFY(show());
}

void BenchEditor::show48Columns()
{
    QBENCHMARK
    {
        show();
    }
    QCOMPARE(m_view->columnCount(), 48);
}

void BenchEditor::drag(LimitSplitter *limit, QEvent::Type type, int x, Qt::MouseButton button,
                       Qt::MouseButtons buttons)
{
    const QPointF pos(x, 100);
    QMouseEvent event(type, pos, limit->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(limit, &event);
}

void BenchEditor::limitDragStep()
{
    show();
    LimitSplitter *limit = m_view->splitter(2);
    const int start = m_view->operations().limitPosition(2);
    drag(limit, QEvent::MouseButtonPress, 6, Qt::LeftButton, Qt::LeftButton);
    int step = 5;
    QBENCHMARK
    {
        // Each step moves the limit by 5 pixels, back and forth.
        drag(limit, QEvent::MouseMove, 6 + step, Qt::NoButton, Qt::LeftButton);
        step = -step;
    }
    drag(limit, QEvent::MouseButtonRelease, 6, Qt::LeftButton, Qt::NoButton);
    const int moved = m_view->operations().limitPosition(2) - start;
    QVERIFY(moved == 0 || moved == 75);
}

void BenchEditor::fullRepaint()
{
    show();
    m_view->scrollBar()->setValue(1000);
    // Everything the window shows, drawn afresh: the visible grids, limit controls with their
    // turned captions, the header band and the scroll bar.
    QImage image(m_view->size(), QImage::Format_ARGB32_Premultiplied);
    QBENCHMARK
    {
        m_view->render(&image);
    }
}

void BenchEditor::zoomStep()
{
    show();
    m_view->scrollBar()->setValue(1000);
    bool in = true;
    QBENCHMARK
    {
        // In and out in turn, around the middle of the window, drawn as the window shows it.
        m_view->zoomBy(in ? ZoomStep : 1.0 / ZoomStep, 278);
        QCoreApplication::processEvents();
        in = !in;
    }
    m_view->setZoom(1.0);
}

void BenchEditor::liveLineRepaint()
{
    show();
    m_view->scrollBar()->setValue(1000);
    // Values within the window, a column apart, as a measurement tick brings them.
    const double first = m_view->operations().twipToTechPrecise(1100 * 15.0);
    int tick = 0;
    QBENCHMARK
    {
        m_view->setLiveValue(first + (tick++ % 4) * 0.2);
        QCoreApplication::processEvents();
    }
    m_view->setLiveValue(std::nullopt);
}

QTEST_MAIN(BenchEditor)
#include "bench_editor.moc"
