#include "Database.h"

#include "ColumnValue.h"
#include "DatabaseError.h"
#include "JetSql.h"
#include "TextCollation.h"

#include "Settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Database", text);
}

QString newConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("veldra-%1").arg(++counter);
}

enum class FileKind { Sqlite, Access, Other };

FileKind fileKind(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileKind::Other;
    const QByteArray header = file.read(32);
    if (header.startsWith(QByteArray("SQLite format 3", 16)))
        return FileKind::Sqlite;
    // Jet 3/4 and ACE files name their engine at byte 4.
    const QByteArray engine = header.mid(4, 15);
    if (engine == "Standard Jet DB" || engine == "Standard ACE DB")
        return FileKind::Access;
    return FileKind::Other;
}

int collationCallback(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    return TextCollation::compareUtf8(static_cast<const char *>(a), lengthA, static_cast<const char *>(b), lengthB);
}

QString textArgument(sqlite3_value *value)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return text ? QString::fromUtf8(text, sqlite3_value_bytes(value)) : QString();
}

// SQLite's own LIKE ignores case for ASCII letters only; ours does for every letter.
void likeFunction(sqlite3_context *context, int count, sqlite3_value **values)
{
    if (sqlite3_value_type(values[0]) == SQLITE_NULL || sqlite3_value_type(values[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const QString escape = count > 2 ? textArgument(values[2]) : QString();
    const bool match = TextCollation::like(textArgument(values[0]), textArgument(values[1]),
                                           escape.isEmpty() ? QChar() : escape[0]);
    sqlite3_result_int(context, match ? 1 : 0);
}

// SQLite's "busy" and "locked" (also as extended codes); on the server a lock not granted
// in time, or a deadlock the server broke by failing this statement.
bool isBusyCode(SqlDialect dialect, const QString &code)
{
    if (dialect == SqlDialect::Postgres)
        return code == QLatin1String("55P03") || code == QLatin1String("40P01");
    bool ok = false;
    const int primary = code.toInt(&ok) & 0xff;
    return ok && (primary == SQLITE_BUSY || primary == SQLITE_LOCKED);
}

bool isReading(const QString &sql)
{
    const QString start = sql.trimmed().left(6);
    return start.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0
        || start.compare(QLatin1String("PRAGMA"), Qt::CaseInsensitive) == 0;
}

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.data());
}

void bindSqliteValue(sqlite3_stmt *statement, int index, const QVariant &value)
{
    if (value.isNull())
        sqlite3_bind_null(statement, index);
    else if (value.typeId() == QMetaType::Double)
        sqlite3_bind_double(statement, index, value.toDouble());
    else if (ColumnValue::isWholeNumber(value) || value.typeId() == QMetaType::Bool)
        sqlite3_bind_int64(statement, index, value.toLongLong());
    else
        sqlite3_bind_text(statement, index, value.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
}

bool isDateValue(const QVariant &value)
{
    return value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate;
}

// Dates and times are wall-clock values: they are written as the text of their fields, so
// that neither the workstation's nor the server's time zone can move them. The original
// engine took a date of 31.12.1899 or earlier for "no date".
// A date on or before the earliest day stands for none and is written as null; compared
// with what a row holds, it is taken as it is.
QVariant wallClockText(const QVariant &value, bool earliestIsNone = true)
{
    QDateTime moment = value.toDateTime();
    if (!moment.isValid() && value.typeId() == QMetaType::QDate)
        moment = value.toDate().startOfDay();
    if (value.isNull() || !moment.isValid() || (earliestIsNone && moment.date() <= QDate(1899, 12, 31)))
        return QVariant(QMetaType(QMetaType::QString));
    return moment.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// The form the program writes, "yyyy-MM-ddTHH:mm:ss.zzz", read digit by digit: lists of
// many thousand dates are read in a fraction of the general parser's time. Anything
// else gives an invalid moment, for the general parser.
QDateTime writtenMoment(const QString &text)
{
    if (text.size() != 23)
        return {};
    const auto number = [&text](int from, int digits, bool &ok) {
        int value = 0;
        for (int i = from; i < from + digits; ++i) {
            const char16_t c = text[i].unicode();
            ok = ok && c >= u'0' && c <= u'9';
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    bool ok = text[4] == u'-' && text[7] == u'-' && text[10] == u'T' && text[13] == u':' && text[16] == u':' && text[19] == u'.';
    const QDate date(number(0, 4, ok), number(5, 2, ok), number(8, 2, ok));
    const QTime time(number(11, 2, ok), number(14, 2, ok), number(17, 2, ok), number(20, 3, ok));
    if (!ok || !date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

}

DatabaseLocation DatabaseLocation::fromSettings()
{
    const QString server = GetDatabaseServer();
    if (!server.isEmpty())
        return postgresServer(server);
    return sqliteFile(GetDataFolder() + QStringLiteral("Veldra_be.mdb"));
}

DatabaseLocation DatabaseLocation::sqliteFile(const QString &file)
{
    DatabaseLocation location;
    location.dialect = SqlDialect::Sqlite;
    location.file = file;
    return location;
}

DatabaseLocation DatabaseLocation::postgresServer(const QString &url)
{
    const QUrl server(url);
    if (!server.isValid() || (server.scheme() != QLatin1String("postgresql") && server.scheme() != QLatin1String("postgres"))
        || server.path().size() < 2) {
        throw DatabaseError(tr("Naslov baze \"%1\" ni oblike postgresql://uporabnik:geslo@strežnik:vrata/baza.").arg(url));
    }
    DatabaseLocation location;
    location.dialect = SqlDialect::Postgres;
    location.server = server;
    return location;
}

DatabaseLocation DatabaseLocation::named(const QString &fileOrAddress)
{
    return fileOrAddress.contains(QLatin1String("://")) ? postgresServer(fileOrAddress) : sqliteFile(fileOrAddress);
}

QString DatabaseLocation::describe() const
{
    return dialect == SqlDialect::Sqlite ? file : server.toString(QUrl::RemovePassword);
}

Database::Database(const DatabaseLocation &location, Purpose purpose)
    : m_location(location)
    , m_connectionName(newConnectionName())
{
    try {
        if (location.dialect == SqlDialect::Sqlite)
            openSqlite(purpose);
        else
            openPostgres();
    } catch (...) {
        QSqlDatabase::removeDatabase(m_connectionName);
        throw;
    }
}

Database::~Database()
{
    // The engine closes no connection that still has statements.
    for (sqlite3_stmt *statement : std::as_const(m_prepared))
        sqlite3_finalize(statement);
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool Database::isAccessFile(const QString &path)
{
    return fileKind(path) == FileKind::Access;
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

void Database::openSqlite(Purpose purpose)
{
    const QString &path = m_location.file;
    const bool exists = QFileInfo(path).isFile();
    if (purpose == Purpose::Use || exists) {
        if (!exists)
            throw DatabaseError(tr("Ni mogoče najti podatkov!") + QStringLiteral("\r\n") + path);
        switch (fileKind(path)) {
        case FileKind::Sqlite:
            break;
        case FileKind::Access:
            throw DatabaseError(tr("Podatki v datoteki %1 so v obliki programa Microsoft Access, ki je ta različica ne "
                                   "odpira. Program jih ob zagonu pretvori v novo obliko; v drugo bazo jih prenese "
                                   "veldra-dbtool import-jet.")
                                    .arg(path));
        case FileKind::Other:
            if (QFileInfo(path).size() > 0 || purpose == Purpose::Use)
                throw DatabaseError(tr("Datoteka %1 ni podatkovna baza programa Veldra.").arg(path));
        }
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(path);
    if (!db.open())
        throw DatabaseError(tr("Baze %1 ni mogoče odpreti.").arg(path), QString(), db.lastError().text());
    sqlite3 *handle = sqliteHandle(db);
    if (!handle)
        throw DatabaseError(tr("Baze %1 ni mogoče odpreti.").arg(path));
    // Other workstations hold the file's lock only for the moment of a write.
    setBusyTimeout(m_busyTimeoutMs);
    sqlite3_create_collation(handle, JetSql::SqliteCollation, SQLITE_UTF8, nullptr, collationCallback);
    for (int arguments : {2, 3})
        sqlite3_create_function(handle, "like", arguments, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, likeFunction,
                                nullptr, nullptr);
    // A rollback journal works on shared network folders, where WAL does not.
    runNative(QStringLiteral("PRAGMA journal_mode=DELETE"));
    if (purpose == Purpose::Use && !db.tables().contains(QStringLiteral("TOsnovniPod"), Qt::CaseInsensitive))
        throw DatabaseError(tr("Datoteka %1 ni podatkovna baza programa Veldra.").arg(path));
}

void Database::openPostgres()
{
    const QUrl &server = m_location.server;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
    db.setHostName(server.host().isEmpty() ? QStringLiteral("localhost") : server.host());
    db.setPort(server.port(5432));
    db.setUserName(server.userName());
    db.setPassword(server.password());
    db.setDatabaseName(server.path().mid(1));
    db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    if (!db.open())
        throw DatabaseError(tr("Povezave z bazo %1 ni mogoče vzpostaviti.").arg(m_location.describe()), QString(),
                            db.lastError().text());
    // The server would wait for another's lock for ever; a shared file waits this long too.
    setBusyTimeout(m_busyTimeoutMs);
}

void Database::setBusyTimeout(int milliseconds)
{
    m_busyTimeoutMs = qMax(0, milliseconds);
    if (dialect() == SqlDialect::Sqlite) {
        sqlite3_busy_timeout(sqliteHandle(connection()), m_busyTimeoutMs);
        return;
    }
    // Zero would mean no limit to the server: the shortest wait it knows is taken instead.
    QSqlQuery query(connection());
    const QString sql = QStringLiteral("SET lock_timeout = %1").arg(qMax(1, m_busyTimeoutMs));
    if (!query.exec(sql))
        fail(tr("Napaka pri delu z bazo."), sql, query.lastError().text(), query.lastError().nativeErrorCode());
}

void Database::fail(const QString &message, const QString &sql, const QString &driverText, const QString &errorCode) const
{
    if (isBusyCode(dialect(), errorCode))
        throw DatabaseBusyError(tr("Baza je zasedena, ker z njo trenutno dela drug uporabnik. Nič ni izgubljeno: "
                                   "poskusite znova čez nekaj trenutkov."),
                                sql);
    throw DatabaseError(message, sql, driverText);
}

Database::Translation Database::translation(const QString &jetSql) const
{
    const auto known = m_translations.constFind(jetSql);
    if (known != m_translations.constEnd())
        return *known;
    // Statements with values written into them are many: the cache is kept small.
    if (m_translations.size() >= 256)
        m_translations.clear();
    Translation translated{JetSql::translate(jetSql, dialect()), JetSql::parameters(jetSql)};
    m_translations.insert(jetSql, translated);
    return translated;
}

QList<std::pair<QString, QVariant>> Database::boundValues(const Translation &translated, const QVariantMap &parameters) const
{
    // Only the parameters the statement names are bound; a dataset may carry others.
    QList<std::pair<QString, QVariant>> bound;
    for (const QString &placeholder : translated.parameters) {
        const QStringView name = QStringView(placeholder).mid(1);
        for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
            if (name.compare(it.key(), Qt::CaseInsensitive) == 0) {
                bound.append({placeholder, isDateValue(it.value()) ? wallClockText(it.value()) : it.value()});
                break;
            }
        }
    }
    return bound;
}

QSqlQuery Database::run(const QString &jetSql, const QVariantMap &parameters) const
{
    const Translation translated = translation(jetSql);
    const QList<std::pair<QString, QVariant>> bound = boundValues(translated, parameters);
    return execute(translated.sql, [&bound](QSqlQuery &query) {
        for (const auto &[name, value] : bound)
            query.bindValue(name, value);
    }, !bound.isEmpty(), true);
}

void Database::read(const QString &jetSql, const QVariantMap &parameters, const std::function<void(const QStringList &)> &columns,
                    const std::function<void(const QVariant *)> &row) const
{
    if (dialect() == SqlDialect::Sqlite) {
        readSqlite(translation(jetSql), parameters, columns, row);
        return;
    }
    QSqlQuery query = run(jetSql, parameters);
    const QSqlRecord record = query.record();
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    columns(names);
    std::vector<QVariant> values(size_t(names.size()));
    while (query.next()) {
        for (int i = 0; i < int(values.size()); ++i)
            values[size_t(i)] = query.value(i);
        row(values.data());
    }
}

// The driver hands over each value through its own cache and in UTF-16; read from the
// engine itself, a list of a hundred thousand rows takes a fraction of the time.
void Database::readSqlite(const Translation &translated, const QVariantMap &parameters,
                          const std::function<void(const QStringList &)> &columns, const std::function<void(const QVariant *)> &row) const
{
    sqlite3_stmt *prepared = takePrepared(translated.sql);
    const auto keep = [this, &translated](sqlite3_stmt *statement) { keepPrepared(translated.sql, statement); };
    const std::unique_ptr<sqlite3_stmt, decltype(keep)> statement(prepared, keep);
    for (const auto &[name, value] : boundValues(translated, parameters))
        bindSqliteValue(prepared, sqlite3_bind_parameter_index(prepared, name.toUtf8().constData()), value);
    const int count = sqlite3_column_count(prepared);
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QString::fromUtf8(sqlite3_column_name(prepared, i));
    columns(names);
    std::vector<QVariant> values(static_cast<size_t>(count));
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(prepared)) == SQLITE_ROW) {
        for (int i = 0; i < count; ++i) {
            switch (sqlite3_column_type(prepared, i)) {
            case SQLITE_INTEGER:
                values[size_t(i)] = qlonglong(sqlite3_column_int64(prepared, i));
                break;
            case SQLITE_FLOAT:
                values[size_t(i)] = sqlite3_column_double(prepared, i);
                break;
            case SQLITE_TEXT:
                values[size_t(i)] = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(prepared, i)),
                                                      sqlite3_column_bytes(prepared, i));
                break;
            case SQLITE_BLOB:
                values[size_t(i)] = QByteArray(static_cast<const char *>(sqlite3_column_blob(prepared, i)), sqlite3_column_bytes(prepared, i));
                break;
            default:
                values[size_t(i)] = QVariant();
            }
        }
        row(values.data());
    }
    if (rc != SQLITE_DONE)
        fail(tr("Napaka pri delu z bazo."), translated.sql, QString::fromUtf8(sqlite3_errmsg(sqliteHandle(connection()))), QString::number(rc));
}

sqlite3_stmt *Database::prepareSqlite(const QString &sql) const
{
    sqlite3 *handle = sqliteHandle(connection());
    if (!handle)
        throw DatabaseError(tr("Napaka v poizvedbi."), sql);
    sqlite3_stmt *prepared = nullptr;
    if (sqlite3_prepare_v2(handle, sql.toUtf8().constData(), -1, &prepared, nullptr) != SQLITE_OK)
        fail(tr("Napaka v poizvedbi."), sql, QString::fromUtf8(sqlite3_errmsg(handle)), QString::number(sqlite3_errcode(handle)));
    return prepared;
}

sqlite3_stmt *Database::takePrepared(const QString &sql) const
{
    if (sqlite3_stmt *kept = m_prepared.take(sql))
        return kept;
    return prepareSqlite(sql);
}

void Database::keepPrepared(const QString &sql, sqlite3_stmt *statement) const
{
    // Reset, the statement holds no lock on the file. Statements built from what the user
    // chose (a filter, say) are many: only so many are kept.
    constexpr qsizetype Kept = 64;
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (m_prepared.size() < Kept && !m_prepared.contains(sql))
        m_prepared.insert(sql, statement);
    else
        sqlite3_finalize(statement);
}

QSqlQuery Database::runNative(const QString &sql, const QVariantList &values, bool forwardOnly) const
{
    return execute(sql, [&values](QSqlQuery &query) {
        for (const QVariant &value : values)
            query.addBindValue(value);
    }, !values.isEmpty(), forwardOnly);
}

QList<QSqlRecord> Database::runReturning(const QString &sql, const QVariantList &values) const
{
    QSqlQuery query = runNative(sql, values);
    QList<QSqlRecord> rows;
    while (query.next())
        rows.append(query.record());
    if (query.lastError().type() != QSqlError::NoError)
        fail(tr("Napaka pri delu z bazo."), sql, query.lastError().text(), query.lastError().nativeErrorCode());
    return rows;
}

QSqlQuery Database::execute(const QString &sql, const std::function<void(QSqlQuery &)> &bind, bool prepared,
                            bool forwardOnly) const
{
    QSqlQuery query(connection());
    query.setForwardOnly(forwardOnly);
    // Statements without values run as they are: servers do not prepare table definitions.
    if (prepared) {
        if (!query.prepare(sql))
            fail(tr("Napaka v poizvedbi."), sql, query.lastError().text(), query.lastError().nativeErrorCode());
        bind(query);
    }
    if (!(prepared ? query.exec() : query.exec(sql)))
        fail(tr("Napaka pri delu z bazo."), sql, query.lastError().text(), query.lastError().nativeErrorCode());
    if (!isReading(sql))
        ++m_writes;
    return query;
}

void Database::transaction(const std::function<void()> &work)
{
    // SQLite takes the file's write lock at once, so that no other workstation's write
    // can make this one fail half-way.
    within(dialect() == SqlDialect::Sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"), work);
}

void Database::snapshot(const std::function<void()> &reads)
{
    // SQLite keeps its read lock from the first read to the end.
    within(dialect() == SqlDialect::Sqlite ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"),
           reads);
}

void Database::within(const QString &begin, const std::function<void()> &work)
{
    if (m_inTransaction) {
        work();
        return;
    }
    runNative(begin);
    m_inTransaction = true;
    try {
        work();
        runNative(QStringLiteral("COMMIT"));
    } catch (...) {
        m_inTransaction = false;
        try {
            runNative(QStringLiteral("ROLLBACK"));
        } catch (const DatabaseError &) {
            // A failed commit has already ended the transaction.
        }
        throw;
    }
    m_inTransaction = false;
}

bool Database::isGeneratedKey(const QString &table, const QString &column) const
{
    const QString name = (table + QLatin1Char('.') + column).toLower();
    const auto known = m_generatedKeys.constFind(name);
    if (known != m_generatedKeys.constEnd())
        return *known;
    bool generated = false;
    if (dialect() == SqlDialect::Sqlite) {
        // Only a single INTEGER PRIMARY KEY stands for the row number that SQLite gives.
        QSqlQuery columns = runNative(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        int keys = 0;
        bool integerKey = false;
        while (columns.next()) {
            if (columns.value(5).toInt() > 0) {
                ++keys;
                integerKey = columns.value(1).toString().compare(column, Qt::CaseInsensitive) == 0
                    && columns.value(2).toString().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
            }
        }
        generated = keys == 1 && integerKey;
    } else {
        QSqlQuery columns = runNative(QStringLiteral("SELECT is_identity, column_default FROM information_schema.columns "
                                                     "WHERE table_name = ? AND column_name = ?"),
                                      {table.toLower(), column.toLower()});
        generated = columns.next()
            && (columns.value(0).toString() == QLatin1String("YES") || columns.value(1).toString().startsWith(QLatin1String("nextval")));
    }
    m_generatedKeys.insert(name, generated);
    return generated;
}

qint64 Database::keyCounter(const Schema::Table &table) const
{
    const QString name = QString::fromLatin1(table.name);
    const QString key = QString::fromLatin1(table.key);
    QSqlQuery greatest = runNative(QStringLiteral("SELECT max(%1) FROM %2").arg(key, name));
    qint64 counter = greatest.next() ? greatest.value(0).toLongLong() : 0;
    QSqlQuery given = dialect() == SqlDialect::Sqlite
        ? runNative(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ? COLLATE NOCASE"), {name})
        : runNative(QStringLiteral("SELECT pg_sequence_last_value(pg_get_serial_sequence(?, ?)::regclass)"), {name, key.toLower()});
    if (given.next())
        counter = std::max(counter, given.value(0).toLongLong());
    return counter;
}

void Database::raiseKeyCounter(const Schema::Table &table, qint64 counter) const
{
    if (counter < 1)
        return;
    const QString name = QString::fromLatin1(table.name);
    if (dialect() == SqlDialect::Postgres) {
        runNative(QStringLiteral("SELECT setval(counter, greatest(?, coalesce(pg_sequence_last_value(counter), 0))) "
                                 "FROM (SELECT pg_get_serial_sequence(?, ?)::regclass AS counter) AS identity_column"),
                  {counter, name, QString::fromLatin1(table.key).toLower()});
        return;
    }
    // SQLite's counter has a row once the table has given a key.
    QSqlQuery raised = runNative(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ? COLLATE NOCASE"), {counter, name});
    if (raised.numRowsAffected() == 0)
        runNative(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"), {name, counter});
}

QString Database::changeToken() const
{
    QString token = QString::number(m_writes);
    if (dialect() == SqlDialect::Sqlite) {
        // Moves with every commit of another connection to the file.
        QSqlQuery version = runNative(QStringLiteral("PRAGMA data_version"));
        if (version.next())
            token += QLatin1Char('/') + version.value(0).toString();
        return token;
    }
    // Without the server's token nothing tells that nothing changed: each look is new.
    if (!hasChangeTracking())
        return token + QStringLiteral("/untracked/") + QString::number(++m_untrackedLooks);
    QSqlQuery server = runNative(QStringLiteral("SELECT %1()").arg(QString::fromLatin1(Schema::ChangeTokenFunction)));
    if (server.next())
        token += QLatin1Char('/') + server.value(0).toString();
    return token;
}

bool Database::hasChangeTracking() const
{
    if (dialect() == SqlDialect::Sqlite)
        return true;
    if (!m_changeTracking) {
        QSqlQuery check = runNative(QStringLiteral("SELECT to_regprocedure('%1()') IS NOT NULL, "
                                                   "(SELECT count(DISTINCT tgrelid) FROM pg_trigger WHERE tgname = 'veldra_change')")
                                        .arg(QString::fromLatin1(Schema::ChangeTokenFunction)));
        m_changeTracking = check.next() && check.value(0).toBool() && check.value(1).toInt() >= Schema::tableCount();
    }
    return *m_changeTracking;
}

QString Database::sameValueCondition(const Schema::Column &column) const
{
    const QString name = QString::fromLatin1(column.name);
    if (dialect() == SqlDialect::Postgres)
        return name + QStringLiteral(" IS NOT DISTINCT FROM ?");
    // Dates may be written with a blank or without milliseconds, yes as -1 by older tools.
    switch (column.type) {
    case Schema::Type::DateTime:
        return QStringLiteral("julianday(%1) IS julianday(?)").arg(name);
    case Schema::Type::YesNo:
        return QStringLiteral("(%1 <> 0) IS (? <> 0)").arg(name);
    default:
        return name + QStringLiteral(" IS ?");
    }
}

QVariant Database::toDatabase(const Schema::Column &column, const QVariant &value) const
{
    const bool sqlite = dialect() == SqlDialect::Sqlite;
    switch (column.type) {
    case Schema::Type::YesNo: {
        const bool yes = !value.isNull() && value.toBool();
        return sqlite ? QVariant(yes ? 1 : 0) : QVariant(yes);
    }
    case Schema::Type::DateTime:
        return wallClockText(value);
    case Schema::Type::AutoNumber:
    case Schema::Type::Long:
    case Schema::Type::Byte:
        if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty()))
            return QVariant(QMetaType(QMetaType::Int));
        return value.toLongLong();
    case Schema::Type::Double:
        return value.isNull() ? QVariant(QMetaType(QMetaType::Double)) : QVariant(value.toDouble());
    case Schema::Type::Text:
        return value.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(value.toString());
    }
    return value;
}

QVariant Database::toCondition(const Schema::Column &column, const QVariant &value) const
{
    return column.type == Schema::Type::DateTime ? wallClockText(value, false) : toDatabase(column, value);
}

QVariant Database::fromDatabase(const Schema::Column *column, const QVariant &value) const
{
    if (!column || value.isNull())
        return value;
    switch (column->type) {
    case Schema::Type::DateTime: {
        // A server's driver gives the stored fields in some zone of its choice: the date
        // and the time are taken as they stand, as the wall clock of this workstation.
        if (value.typeId() == QMetaType::QDateTime) {
            const QDateTime moment = value.toDateTime();
            return QDateTime(moment.date(), moment.time());
        }
        // Written by the program as ISO text; other tools may separate date and time by a blank.
        QString text = value.toString();
        if (const QDateTime written = writtenMoment(text); written.isValid())
            return written;
        if (text.size() > 10 && text[10] == QLatin1Char(' '))
            text[10] = QLatin1Char('T');
        const QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
        return QDateTime(moment.date(), moment.time());
    }
    case Schema::Type::YesNo:
        return value.typeId() == QMetaType::Bool ? value : QVariant(value.toLongLong() != 0);
    default:
        return value;
    }
}

RepeatedStatement::RepeatedStatement(const Database &database, const QString &sql)
    : m_database(database)
    , m_sql(sql)
{
    if (database.dialect() == SqlDialect::Sqlite) {
        m_sqlite = database.prepareSqlite(sql);
        return;
    }
    m_query.emplace(database.connection());
    if (!m_query->prepare(sql))
        database.fail(tr("Napaka v poizvedbi."), sql, m_query->lastError().text(), m_query->lastError().nativeErrorCode());
}

RepeatedStatement::~RepeatedStatement()
{
    sqlite3_finalize(m_sqlite);
}

QVariant RepeatedStatement::run(const QVariantList &values)
{
    ++m_database.m_writes;
    if (!m_sqlite) {
        for (qsizetype i = 0; i < values.size(); ++i)
            m_query->bindValue(int(i), values[i]);
        if (!m_query->exec())
            m_database.fail(tr("Napaka pri delu z bazo."), m_sql, m_query->lastError().text(), m_query->lastError().nativeErrorCode());
        const QVariant first = m_query->next() ? m_query->value(0) : QVariant();
        m_query->finish();
        return first;
    }
    sqlite3_reset(m_sqlite);
    for (qsizetype i = 0; i < values.size(); ++i)
        bindSqliteValue(m_sqlite, int(i) + 1, values[i]);
    QVariant first;
    int rc = sqlite3_step(m_sqlite);
    if (rc == SQLITE_ROW) {
        first = qlonglong(sqlite3_column_int64(m_sqlite, 0));
        while ((rc = sqlite3_step(m_sqlite)) == SQLITE_ROW) {
        }
    }
    if (rc != SQLITE_DONE) {
        const QString reason = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_sqlite)));
        sqlite3_reset(m_sqlite);
        m_database.fail(tr("Napaka pri delu z bazo."), m_sql, reason, QString::number(rc));
    }
    return first;
}
