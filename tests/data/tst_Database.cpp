#include "Database.h"
#include "DatabaseError.h"
#include "Dataset.h"
#include "TestDatabase.h"

#include <QFile>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <ctime>
#include <optional>

namespace {

QString writeFile(const QTemporaryDir &dir, const QByteArray &content)
{
    const QString path = dir.filePath(QStringLiteral("Veldra_be.mdb"));
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(content);
    return path;
}

QByteArray accessHeader(const char *engine)
{
    QByteArray header("\x00\x01\x00\x00", 4);
    header += engine;
    header += QByteArray(2048 - header.size(), '\0');
    return header;
}

}

class TestDatabase_ : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void refusesWhatIsNoDatabase_data();
    void refusesWhatIsNoDatabase();
    void serverAddress_data();
    void serverAddress();
    void fileStaysReadableByPlainSqlite();
    void valuesRoundTrip_data();
    void valuesRoundTrip();
    void refusedValues_data();
    void refusedValues();
    void keysAreNeverReused_data();
    void keysAreNeverReused();
    void namedParameters_data();
    void namedParameters();
    void statementsReadAgain_data();
    void statementsReadAgain();
};

void TestDatabase_::refusesWhatIsNoDatabase_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("Access 2000 file") << accessHeader("Standard Jet DB") << "Microsoft Access";
    QTest::newRow("Access 2007 file") << accessHeader("Standard ACE DB") << "Microsoft Access";
    QTest::newRow("empty file") << QByteArray() << "ni podatkovna baza programa Veldra";
    QTest::newRow("text file") << QByteArray("Ime;Priimek\nAna;Novak\n") << "ni podatkovna baza programa Veldra";
}

void TestDatabase_::refusesWhatIsNoDatabase()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = writeFile(dir, content);
    try {
        Database database(DatabaseLocation::sqliteFile(path));
        QFAIL("the file was opened");
    } catch (const DatabaseError &error) {
        QVERIFY2(error.message().contains(message), qPrintable(error.message()));
    }
    // The file is left exactly as it was.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), content);
}

void TestDatabase_::serverAddress_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("valid");
    QTest::newRow("full") << "postgresql://veldra:geslo@strežnik.podjetje.si:5433/veldra" << true;
    QTest::newRow("short scheme") << "postgres://localhost/veldra" << true;
    QTest::newRow("no database") << "postgresql://localhost" << false;
    QTest::newRow("a file path") << "/srv/veldra/Veldra_be.mdb" << false;
    QTest::newRow("another engine") << "mysql://localhost/veldra" << false;
}

void TestDatabase_::serverAddress()
{
    QFETCH(QString, url);
    QFETCH(bool, valid);
    try {
        const DatabaseLocation location = DatabaseLocation::postgresServer(url);
        QVERIFY(valid);
        QCOMPARE(location.dialect, SqlDialect::Postgres);
        QVERIFY(!location.describe().contains(QLatin1String("geslo")));
    } catch (const DatabaseError &error) {
        QVERIFY2(!valid, qPrintable(error.message()));
        QVERIFY(error.message().contains(QLatin1String("postgresql://")));
    }
}

void TestDatabase_::fileStaysReadableByPlainSqlite()
{
    TestDatabase testDatabase(SqlDialect::Sqlite);
    {
        const auto database = testDatabase.connect();
        database->run(QStringLiteral("INSERT INTO TOsnovniPod (CelotnoIme) VALUES (\"Žan Čuk\")"));
        QSqlQuery sorted = database->run(QStringLiteral("SELECT CelotnoIme FROM TOsnovniPod ORDER BY CelotnoIme"));
        QVERIFY(sorted.next());
    }
    // A connection without the program's collation and functions reads and checks it all.
    sqlite3 *plain = nullptr;
    QCOMPARE(sqlite3_open_v2(testDatabase.location().file.toUtf8().constData(), &plain, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *check = nullptr;
    QCOMPARE(sqlite3_prepare_v2(plain, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_step(check), SQLITE_ROW);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(check, 0))), QByteArray("ok"));
    sqlite3_finalize(check);
    QCOMPARE(sqlite3_prepare_v2(plain, "SELECT CelotnoIme FROM TOsnovniPod ORDER BY CelotnoIme", -1, &check, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_step(check), SQLITE_ROW);
    QCOMPARE(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(check, 0))), QStringLiteral("Žan Čuk"));
    sqlite3_finalize(check);
    sqlite3_close(plain);
}

void TestDatabase_::valuesRoundTrip_data()
{
    addDialectRows(QStringLiteral("values"));
}

void TestDatabase_::valuesRoundTrip()
{
    VELDRA_FETCH_TEST_DATABASE(testDatabase);
    // The workstation and the server are in different time zones: dates must not move.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Ljubljana");
    tzset();
    const auto restoreZone = qScopeGuard([&zone] {
        zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone);
        tzset();
    });
    const auto database = testDatabase.connect();
    if (testDatabase.location().dialect == SqlDialect::Postgres)
        database->runNative(QStringLiteral("SET TIME ZONE 'America/New_York'"));
    const QDateTime stamp(QDate(2026, 12, 9), QTime(14, 3, 59, 123));
    Dataset persons(database.get(), QStringLiteral("SELECT * FROM TOsnovniPod"));
    persons.open();
    persons.append();
    persons.setValue(QStringLiteral("CelotnoIme"), QStringLiteral("Šimen Žnidaršič"));
    persons.setValue(QStringLiteral("DatumRojstva"), QDate(1985, 2, 28));
    persons.setValue(QStringLiteral("PravnaOseba"), true);
    persons.post();
    persons.append();
    persons.setValue(QStringLiteral("CelotnoIme"), QStringLiteral("Brez datuma"));
    persons.setValue(QStringLiteral("DatumRojstva"), QDate(1899, 12, 30)); // the original engine's "no date"
    persons.post();
    Dataset users(database.get(), QStringLiteral("SELECT * FROM TUsers"));
    users.open();
    users.setValue(QStringLiteral("LastOpenedDate"), stamp);
    users.post();

    Dataset again(database.get(), QStringLiteral("SELECT * FROM TOsnovniPod ORDER BY ID"));
    again.open();
    QCOMPARE(again.value(QStringLiteral("CelotnoIme")).toString(), QStringLiteral("Šimen Žnidaršič"));
    QCOMPARE(again.value(QStringLiteral("DatumRojstva")).toDate(), QDate(1985, 2, 28));
    QCOMPARE(again.value(QStringLiteral("DatumRojstva")).toDateTime().time(), QTime(0, 0));
    QCOMPARE(again.value(QStringLiteral("PravnaOseba")).toBool(), true);
    again.next();
    QVERIFY(again.value(QStringLiteral("DatumRojstva")).isNull());
    QCOMPARE(again.value(QStringLiteral("PravnaOseba")).toBool(), false); // the column's default
    Dataset usersAgain(database.get(), QStringLiteral("SELECT * FROM TUsers"));
    usersAgain.open();
    QCOMPARE(usersAgain.value(QStringLiteral("LastOpenedDate")).toDateTime().toString(Qt::ISODateWithMs),
             QStringLiteral("2026-12-09T14:03:59.123"));
    // What the database holds is the wall clock, for other programs to read.
    const auto storedText = [&database](const char *sql) {
        QSqlQuery query = database->runNative(QString::fromLatin1(sql));
        return query.next() ? query.value(0).toString().replace(QLatin1Char('T'), QLatin1Char(' ')) : QString();
    };
    QCOMPARE(storedText("SELECT CAST(LastOpenedDate AS text) FROM TUsers").left(23), QStringLiteral("2026-12-09 14:03:59.123"));
    QCOMPARE(storedText("SELECT CAST(DatumRojstva AS text) FROM TOsnovniPod WHERE DatumRojstva Is Not Null").left(19),
             QStringLiteral("1985-02-28 00:00:00"));
}

void TestDatabase_::refusedValues_data()
{
    addDialectColumn();
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    for (const SqlDialect dialect : allDialects()) {
        newDialectRow(QStringLiteral("code longer than 20"), dialect) << QStringLiteral("Sifra") << QVariant(QString(21, QLatin1Char('x')));
        newDialectRow(QStringLiteral("account longer than 16"), dialect) << QStringLiteral("TRR") << QVariant(QStringLiteral("05100-10000000361"));
    }
}

void TestDatabase_::refusedValues()
{
    VELDRA_FETCH_TEST_DATABASE(testDatabase);
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    const auto database = testDatabase.connect();
    Dataset persons(database.get(), QStringLiteral("SELECT * FROM TOsnovniPod"));
    persons.open();
    persons.append();
    persons.setValue(QStringLiteral("CelotnoIme"), QStringLiteral("Ana"));
    persons.setValue(field, value);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, persons.post());
    // What was typed is still there to correct.
    QCOMPARE(persons.state(), Dataset::State::Insert);
    QCOMPARE(persons.value(field), value);
}

void TestDatabase_::keysAreNeverReused_data()
{
    addDialectRows(QStringLiteral("keys"));
}

void TestDatabase_::keysAreNeverReused()
{
    VELDRA_FETCH_TEST_DATABASE(testDatabase);
    const auto database = testDatabase.connect();
    Dataset persons(database.get(), QStringLiteral("SELECT * FROM TOsnovniPod"));
    persons.open();
    persons.append();
    persons.setValue(QStringLiteral("CelotnoIme"), QStringLiteral("Prvi"));
    persons.post();
    const qlonglong first = persons.value(QStringLiteral("ID")).toLongLong();
    persons.deleteRecord();
    persons.append();
    persons.setValue(QStringLiteral("CelotnoIme"), QStringLiteral("Drugi"));
    persons.post();
    // A deleted person's alarms stay in the database: its number must not go to someone else.
    QVERIFY(persons.value(QStringLiteral("ID")).toLongLong() > first);
}

void TestDatabase_::namedParameters_data()
{
    addDialectColumn();
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("values");
    for (const SqlDialect dialect : allDialects()) {
        newDialectRow(QStringLiteral("one name begins another"), dialect)
            << QStringLiteral("SELECT :IDX AS a, :ID AS b") << QStringList{"2", "1"};
        newDialectRow(QStringLiteral("written in another case"), dialect)
            << QStringLiteral("SELECT :idx AS a, :Id AS b") << QStringList{"2", "1"};
        newDialectRow(QStringLiteral("a name inside a literal"), dialect)
            << QStringLiteral("SELECT \":ID\" AS a, :IDX AS b") << QStringList{":ID", "2"};
        newDialectRow(QStringLiteral("named twice"), dialect)
            << QStringLiteral("SELECT :ID AS a, :ID + 1 AS b") << QStringList{"1", "2"};
    }
}

void TestDatabase_::namedParameters()
{
    VELDRA_FETCH_TEST_DATABASE(testDatabase);
    QFETCH(QString, sql);
    QFETCH(QStringList, values);
    const auto database = testDatabase.connect();
    QSqlQuery query = database->run(sql, {{QStringLiteral("ID"), 1}, {QStringLiteral("IDX"), 2}, {QStringLiteral("Other"), 3}});
    QVERIFY(query.next());
    QCOMPARE((QStringList{query.value(0).toString(), query.value(1).toString()}), values);
}

void TestDatabase_::statementsReadAgain_data()
{
    addDialectRows(QStringLiteral("read again"));
}

// A statement read before is read again as if for the first time: with the values given
// now, with another's rows, and within a read of itself; and it keeps no one from writing.
void TestDatabase_::statementsReadAgain()
{
    VELDRA_FETCH_TEST_DATABASE(testDatabase);
    const auto database = testDatabase.connect();
    const auto other = testDatabase.connect();
    other->setBusyTimeout(0);
    const QString sql = QStringLiteral("SELECT Naziv FROM TKategorije WHERE IDkat >= :From ORDER BY IDkat");
    const auto names = [&database, &sql](std::optional<int> from) {
        QStringList read;
        const QVariantMap parameters = from ? QVariantMap{{QStringLiteral("From"), *from}} : QVariantMap();
        database->read(sql, parameters, [](const QStringList &) {}, [&read](const QVariant *values) { read << values[0].toString(); });
        return read;
    };
    const QStringList all = names(0);
    QVERIFY(all.size() > 2);
    QCOMPARE(names(2), all.mid(1));
    other->run(QStringLiteral("INSERT INTO TKategorije (Naziv) VALUES (\"Zadnja\")"));
    QCOMPARE(names(0), all + QStringList{QStringLiteral("Zadnja")});

    // (The server's driver reads one statement at a time on a connection, and wants every value.)
    if (database->dialect() == SqlDialect::Sqlite) {
        // A value not given is none, not the last one.
        QCOMPARE(names(std::nullopt), QStringList());
        QStringList outer;
        QList<QStringList> inner;
        database->read(sql, {{QStringLiteral("From"), 0}}, [](const QStringList &) {}, [&](const QVariant *values) {
            outer << values[0].toString();
            inner << names(0);
        });
        QCOMPARE(outer, all + QStringList{QStringLiteral("Zadnja")});
        QCOMPARE(inner, QList<QStringList>(outer.size(), outer));
    }
    other->run(QStringLiteral("DELETE * FROM TKategorije WHERE Naziv = \"Zadnja\""));
    QCOMPARE(names(0), all);
}

QTEST_GUILESS_MAIN(TestDatabase_)
#include "tst_Database.moc"
