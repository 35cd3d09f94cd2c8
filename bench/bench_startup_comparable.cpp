// The comparable window of bench_startup: the widget kinds the program's main window shows at
// start, with no logic behind them, linking the same Qt modules as the program. Built with the
// same flags; nothing is measured here (the benchmark watches the X server).
//
//   bench_startup_comparable WIDTH HEIGHT

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QSplitter>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QToolBar>
#include <QVBoxLayout>

// The modules the program links and maps, each used once so that the linker keeps it.
#include <QDBusAbstractInterface>
#include <QPrinterInfo>
#include <QSerialPortInfo>
#include <QSqlDatabase>

#include <cstdlib>

namespace {

// A painted widget like the program's switching table: a grid of ranges and outputs.
class Grid final : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        for (int x = 0; x < width(); x += 24)
            painter.drawLine(x, 0, x, height());
        for (int y = 0; y < height(); y += 24)
            painter.drawLine(0, y, width(), y);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("0,00 V"));
    }
};

// A toolbar icon drawn from SVG, as the program draws its own.
QIcon svgIcon(const char *colour)
{
    const QByteArray svg = QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='16' "
                                      "height='16'><rect x='2' y='2' width='12' height='12' "
                                      "fill='") +
                           colour + "'/></svg>";
    QSvgRenderer renderer(svg);
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return QIcon(pixmap);
}

QGroupBox *group(const QString &title, const QStringList &labels, bool combos)
{
    auto *box = new QGroupBox(title);
    auto *layout = new QVBoxLayout(box);
    for (const QString &text : labels) {
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(text));
        if (combos) {
            auto *combo = new QComboBox;
            combo->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")});
            row->addWidget(combo);
        } else {
            row->addWidget(new QLabel(QStringLiteral("-")));
        }
        layout->addLayout(row);
    }
    return box;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    QApplication app(argc, argv);
    // Linked and mapped like the program's, not used at start (the linker drops a library
    // nothing refers to).
    static const void *volatile used[] = {
        &QDBusAbstractInterface::staticMetaObject,
        reinterpret_cast<const void *>(&QPrinterInfo::availablePrinterNames),
        reinterpret_cast<const void *>(&QSerialPortInfo::availablePorts),
        reinterpret_cast<const void *>(&QSqlDatabase::drivers)};
    (void)used;

    QMainWindow window;
    window.resize(std::atoi(argv[1]), std::atoi(argv[2]));
    for (const char *title : {"&Soubor", "Ú&pravy", "&Modul", "&Nastavení", "Ná&pověda"}) {
        QMenu *menu = window.menuBar()->addMenu(QString::fromUtf8(title));
        for (int i = 0; i < 6; ++i)
            menu->addAction(QStringLiteral("Položka %1").arg(i + 1));
    }
    QToolBar *toolbar = window.addToolBar(QStringLiteral("Nástroje"));
    toolbar->setIconSize(QSize(16, 16));
    for (const char *colour : {"#c00", "#0a0", "#00c", "#cc0", "#0cc", "#c0c", "#888", "#444"})
        toolbar->addAction(svgIcon(colour), QString::fromLatin1(colour));

    auto *client = new QWidget;
    auto *layout = new QVBoxLayout(client);
    auto *groups = new QHBoxLayout;
    groups->addWidget(group(
        QStringLiteral("Parametry modulu"),
        {QStringLiteral("typ:"), QStringLiteral("rozsah:"), QStringLiteral("výstupy:")}, true));
    groups->addWidget(group(QStringLiteral("Informace o modulu"),
                            {QStringLiteral("verze firmware:"), QStringLiteral("HW konfigurace:"),
                             QStringLiteral("rozsah:"), QStringLiteral("počet výstupů:"),
                             QStringLiteral("rozlišení AD převodníku:")},
                            false));
    groups->addWidget(group(QStringLiteral("Online měření"),
                            {QStringLiteral("vstup:"), QStringLiteral("přímá hodnota:")}, false));
    layout->addLayout(groups);
    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(new Grid);
    auto *list = new QListWidget;
    list->addItem(QStringLiteral("Vorlix připraven."));
    splitter->addWidget(list);
    layout->addWidget(splitter, 1);
    window.setCentralWidget(client);
    window.statusBar()->showMessage(QStringLiteral("Připraven"));
    window.show();
    return app.exec();
}
