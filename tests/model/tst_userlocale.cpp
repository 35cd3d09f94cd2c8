/*
 * Tests for the locale helpers and the replaceable clock: date-time text in a given locale, a
 * chosen locale replacing the system one, Czech text and parsing that hold whatever locale is set,
 * and a fixed clock. The chosen locale and the clock are process-wide state, so cleanup resets
 * both after every test function and no setting leaks into the next test.
 */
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
        resetUserLocale();
        setClock({});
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
    QCOMPARE(userDateTimeText(moment, locale), text);
}

void TestUserLocale::chosenLocaleOverridesSystem()
{
    setUserLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    QCOMPARE(userLocale().decimalPoint(), QStringLiteral(","));
    QCOMPARE(userShortDateFormat(), QStringLiteral("d.M.yyyy"));
    QCOMPARE(userLongTimeFormat(), QStringLiteral("H:mm:ss"));
    resetUserLocale();
    QCOMPARE(userLocale(), QLocale::system());
}

// The C locale would write "8 Jan 2004 14:05:09"; Vorlix's Czech documents never do.
void TestUserLocale::czechWhateverTheLocale()
{
    const QDateTime moment(QDate(2004, 1, 8), QTime(14, 5, 9));
    // The C locale and US English both write dates unlike Czech, so czechDateTimeText must ignore
    // the chosen locale, while text made under each locale must parse back to the same moment.
    for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        setUserLocale(locale);
        QCOMPARE(czechDateTimeText(moment), QStringLiteral("8.1.2004 14:05:09"));
        QCOMPARE(userDateTimeFromText(userDateTimeText(moment)), moment);
    }
    // Text that is no date gives an invalid QDateTime rather than some default moment.
    QVERIFY(!userDateTimeFromText(QStringLiteral("dosud neuloženo")).isValid());
    resetUserLocale();
}

void TestUserLocale::fixedClock()
{
    const QDateTime moment(QDate(2004, 1, 8), QTime(14, 5, 9));
    setClock([moment] { return moment; });
    QCOMPARE(currentDateTime(), moment);
    // An empty function brings back the real clock; the year check only shows the fixed 2004
    // moment is gone.
    setClock({});
    QVERIFY(currentDateTime().date().year() > 2004);
}

QTEST_GUILESS_MAIN(TestUserLocale)
#include "tst_userlocale.moc"
