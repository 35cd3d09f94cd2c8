#include "model/clock.h"
#include "model/userlocale.h"

#include <QTest>

using namespace Vorlix;

class TestUserLocale : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        ResetUserLocale();
        SetClock({});
    }

    void dateTimeText_data();
    void dateTimeText();
    void chosenLocaleOverridesSystem();
    void czechWhateverTheLocale();
    void fixedClock();
};

void TestUserLocale::dateTimeText_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::newRow("Czech") << QLocale(QLocale::Czech, QLocale::CzechRepublic)
                           << "8.1.2004 14:05:09";
    QTest::newRow("US English") << QLocale(QLocale::English, QLocale::UnitedStates)
                                << "1/8/2004 2:05:09 PM";
    QTest::newRow("year first keeps padding")
        << QLocale(QLocale::Swedish, QLocale::Sweden) << "2004-01-08 14:05:09";
}

void TestUserLocale::dateTimeText()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    const QDateTime moment(QDate(2004, 1, 8), QTime(14, 5, 9));
    QCOMPARE(UserDateTimeText(moment, locale), text);
}

void TestUserLocale::chosenLocaleOverridesSystem()
{
    SetUserLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    QCOMPARE(UserLocale().decimalPoint(), QStringLiteral(","));
    QCOMPARE(UserShortDateFormat(), QStringLiteral("d.M.yyyy"));
    QCOMPARE(UserLongTimeFormat(), QStringLiteral("H:mm:ss"));
    ResetUserLocale();
    QCOMPARE(UserLocale(), QLocale::system());
}

// The C locale would write "8 Jan 2004 14:05:09"; Vorlix's Czech documents never do.
void TestUserLocale::czechWhateverTheLocale()
{
    const QDateTime moment(QDate(2004, 1, 8), QTime(14, 5, 9));
    for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        SetUserLocale(locale);
        QCOMPARE(CzechDateTimeText(moment), QStringLiteral("8.1.2004 14:05:09"));
        QCOMPARE(UserDateTimeFromText(UserDateTimeText(moment)), moment);
    }
    QVERIFY(!UserDateTimeFromText(QStringLiteral("dosud neuloženo")).isValid());
    ResetUserLocale();
}

void TestUserLocale::fixedClock()
{
    const QDateTime moment(QDate(2004, 1, 8), QTime(14, 5, 9));
    SetClock([moment] { return moment; });
    QCOMPARE(CurrentDateTime(), moment);
    SetClock({});
    QVERIFY(CurrentDateTime().date().year() > 2004);
}

QTEST_GUILESS_MAIN(TestUserLocale)
#include "tst_userlocale.moc"
