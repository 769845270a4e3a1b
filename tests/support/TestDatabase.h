#pragma once

#include "Database.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestInstallation;

// A fresh database for one test, with the schema and first rows of an installation:
// a copy of the built template database (SQLite), or a new database on the PostgreSQL
// server that VELDRA_TEST_PG names (postgresql://user:password@host:port/database).
// The server's database is dropped again when the test ends. Made "Empty", it is a file
// not yet there, or a server database without tables.
class TestDatabase
{
public:
    enum class Content { Installation, Empty };

    explicit TestDatabase(SqlDialect dialect, Content content = Content::Installation);
    ~TestDatabase();

    // False when the test runs without a PostgreSQL server; the test should then skip.
    bool isAvailable() const { return m_available; }
    const DatabaseLocation &location() const { return m_location; }
    std::unique_ptr<Database> connect() const;
    // Makes the installation use this database (the data folder's file, or the INI's "Baza").
    void useIn(TestInstallation &installation) const;

    static QString serverFromEnvironment();

private:
    bool m_available = false;
    DatabaseLocation m_location;
    QTemporaryDir m_dir;
    QString m_serverDatabase;
};

// The first value the statement reads, as the database holds it; null when no row.
QVariant stored(const Database &database, const QString &sql);

// Rows of a _data() table for each database engine: the column "dialect", the row name
// "<name>@sqlite" and "<name>@postgres".
void addDialectColumn();
QTestData &newDialectRow(const QString &name, SqlDialect dialect);
QList<SqlDialect> allDialects();
// A _data() table with one row per engine and no other columns.
void addDialectRows(const QString &name);

// In a test: fetches the "dialect" column, makes the database, and skips when the
// engine is not available here.
#define VELDRA_FETCH_TEST_DATABASE(db)                                                                                \
    QFETCH(int, dialect);                                                                                              \
    TestDatabase db{SqlDialect(dialect)};                                                                              \
    if (!db.isAvailable())                                                                                             \
        QSKIP("VELDRA_TEST_PG names no PostgreSQL server")
