#pragma once

#include "Schema.h"
#include "SqlDialect.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>

struct sqlite3_stmt;

// Where the data is: the data folder's "Veldra_be.mdb" (an SQLite file), or a
// PostgreSQL server named in the program INI, "Glavno"/"Baza", as
// postgresql://user:password@host:port/database.
struct DatabaseLocation
{
    SqlDialect dialect = SqlDialect::Sqlite;
    QString file;
    QUrl server;

    static DatabaseLocation fromSettings();
    static DatabaseLocation sqliteFile(const QString &file);
    // Throws DatabaseError for an address that is not a PostgreSQL one.
    static DatabaseLocation postgresServer(const QString &url);
    // A database as a command line names it: an address with a scheme is a server's (and
    // refused when it is not a PostgreSQL one), anything else an SQLite file.
    static DatabaseLocation named(const QString &fileOrAddress);
    QString describe() const;
};

// One connection to the database. SQLite files are recognised by their header (a file
// of the original Access engine is refused, never opened as SQLite); SQLite
// connections wait for other workstations' locks and order texts with the program's
// collation.
class Database
{
public:
    enum class Purpose { Use, Install };

    explicit Database(const DatabaseLocation &location, Purpose purpose = Purpose::Use);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Whether a file is one of the original Access engine (Jet 3, Jet 4 or ACE), by its header.
    static bool isAccessFile(const QString &path);

    SqlDialect dialect() const { return m_location.dialect; }
    const DatabaseLocation &location() const { return m_location; }
    QSqlDatabase connection() const;

    // Translates, binds the named parameters and runs; throws DatabaseError.
    QSqlQuery run(const QString &jetSql, const QVariantMap &parameters = {}) const;
    // Runs a statement and reads its whole result: columns is told the names of its
    // columns (also when it gives no rows), row the values of each row in turn. Long
    // lists are read this way: on SQLite straight from the engine. Throws DatabaseError.
    void read(const QString &jetSql, const QVariantMap &parameters, const std::function<void(const QStringList &)> &columns,
              const std::function<void(const QVariant *)> &row) const;
    // Runs SQL already in this engine's dialect; throws DatabaseError.
    QSqlQuery runNative(const QString &sql, const QVariantList &values = {}, bool forwardOnly = true) const;
    // Runs a write in this engine's dialect that returns rows (INSERT ... RETURNING) and
    // reads them all: SQLite commits such a write only once its last row is read, and a
    // commit refused then (a busy file) must be told, not lost. Throws DatabaseError.
    QList<QSqlRecord> runReturning(const QString &sql, const QVariantList &values) const;

    // Runs the work as one transaction: all of its writes are kept, or none of them
    // when it throws (the error then goes on to the caller).
    void transaction(const std::function<void()> &work);
    bool inTransaction() const { return m_inTransaction; }

    // How long a statement waits for another workstation's lock (the file's write lock,
    // a row or table on the server) before it fails with DatabaseBusyError.
    static constexpr int DefaultBusyTimeoutMs = 10000;
    void setBusyTimeout(int milliseconds);
    int busyTimeout() const { return m_busyTimeoutMs; }

    // Runs reads that must see one state of the database, as a copy of it does. SQLite
    // keeps other workstations from writing meanwhile; a server holds up no one.
    void snapshot(const std::function<void()> &reads);

    // Whether the database gives a new row's key itself (an AutoNumber), as read from the
    // database's own description of the table.
    bool isGeneratedKey(const QString &table, const QString &column) const;
    // The last key a table's AutoNumber has given, at least its greatest key; and moving it
    // on (never back), so that keys given after explicit ones, as a copy writes them, do
    // not repeat a key the table gave before.
    qint64 keyCounter(const Schema::Table &table) const;
    void raiseKeyCounter(const Schema::Table &table, qint64 counter) const;

    // Changes whenever the database may hold other data than before: after this
    // connection's writes and after every commit of another workstation.
    QString changeToken() const;
    // False for a server database prepared by an earlier version, which lacks what tells
    // other workstations' changes; every look then counts as a change.
    bool hasChangeTracking() const;

    // "column holds ?", true also when both are null: the condition that a column still
    // holds the value it was read with, whatever form another program wrote it in.
    QString sameValueCondition(const Schema::Column &column) const;

    // Values as the engine stores them, and back as the program uses them.
    QVariant toDatabase(const Schema::Column &column, const QVariant &value) const;
    // A value read, for a condition that finds it as it is stored.
    QVariant toCondition(const Schema::Column &column, const QVariant &value) const;
    QVariant fromDatabase(const Schema::Column *column, const QVariant &value) const;

private:
    friend class RepeatedStatement;

    // A statement in this engine's dialect, and the parameters it names.
    struct Translation
    {
        QString sql;
        QStringList parameters;
    };

    Translation translation(const QString &jetSql) const;
    // The values of the parameters a statement names (by name, without regard to case).
    QList<std::pair<QString, QVariant>> boundValues(const Translation &translated, const QVariantMap &parameters) const;
    void readSqlite(const Translation &translated, const QVariantMap &parameters,
                    const std::function<void(const QStringList &)> &columns, const std::function<void(const QVariant *)> &row) const;
    // Reading statements stay prepared, by their text: a window reads the same few at
    // every move. A statement is taken out while it is read, so that a read within a read
    // prepares its own.
    sqlite3_stmt *takePrepared(const QString &sql) const;
    sqlite3_stmt *prepareSqlite(const QString &sql) const;
    void keepPrepared(const QString &sql, sqlite3_stmt *statement) const;
    QSqlQuery execute(const QString &sql, const std::function<void(QSqlQuery &)> &bind, bool prepared, bool forwardOnly) const;
    // Throws DatabaseBusyError when the engine's error code tells another workstation's
    // lock, DatabaseError with the message otherwise.
    [[noreturn]] void fail(const QString &message, const QString &sql, const QString &driverText, const QString &errorCode) const;
    void within(const QString &begin, const std::function<void()> &work);
    void openSqlite(Purpose purpose);
    void openPostgres();

    DatabaseLocation m_location;
    QString m_connectionName;
    mutable quint64 m_writes = 0;
    bool m_inTransaction = false;
    int m_busyTimeoutMs = DefaultBusyTimeoutMs;
    mutable quint64 m_untrackedLooks = 0;
    mutable std::optional<bool> m_changeTracking;
    mutable QHash<QString, bool> m_generatedKeys;
    // By the statement's text: a list reads each of its rows with the same statement.
    mutable QHash<QString, Translation> m_translations;
    mutable QHash<QString, sqlite3_stmt *> m_prepared;
};

// A statement in the engine's own dialect, prepared once and run for row after row, as
// an import writes them: on SQLite straight through the engine. Values are given as
// Database::toDatabase makes them, in the order of the statement's "?".
class RepeatedStatement
{
public:
    RepeatedStatement(const Database &database, const QString &sql);
    ~RepeatedStatement();
    RepeatedStatement(const RepeatedStatement &) = delete;
    RepeatedStatement &operator=(const RepeatedStatement &) = delete;

    // The first column of the first row the statement returns (a key of RETURNING), null
    // when it returns none. Throws DatabaseError.
    QVariant run(const QVariantList &values);

private:
    const Database &m_database;
    QString m_sql;
    sqlite3_stmt *m_sqlite = nullptr;
    std::optional<QSqlQuery> m_query;
};
