// Speed of copying a whole database, as veldra-dbtool copy does:
//   veldra-bench-copy [COUNT,COUNT,...]     (default 10000,100000)
// For each count: generated persons in an SQLite file, copied into a new file. With
// VELDRA_BENCH_PG naming a PostgreSQL server (postgresql://user:password@host:port/database),
// also copied into a new database there, and from there into a new file again.

#include "BenchSupport.h"
#include "Database.h"
#include "DatabaseCopy.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

// The time of one copy into a new database; the rows it wrote are counted into rows.
double copyMs(const QString &from, const QString &to, qint64 &rows)
{
    Database source(DatabaseLocation::named(from));
    Database target(DatabaseLocation::named(to), Database::Purpose::Install);
    rows = 0;
    return Bench::elapsedMs([&] { DatabaseCopy::run(source, target, [&rows](const QString &, qint64 count) { rows += count; }); });
}

}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QList<int> counts = Bench::personCounts(argc, argv, {10000, 100000});
    const QString server = qEnvironmentVariable("VELDRA_BENCH_PG");
    for (const int persons : counts) {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("source.mdb"));
        Bench::generatedDatabase(source, persons);
        qint64 rows = 0;
        Bench::print("copy_sqlite_to_sqlite", persons, copyMs(source, dir.filePath(QStringLiteral("copy.mdb")), rows), "ms");
        Bench::print("copied_rows", persons, double(rows), "rows");
        if (server.isEmpty())
            continue;
        const Bench::ServerDatabase onServer(server, QStringLiteral("veldra_bench_copy"), Bench::ServerDatabase::Content::Empty);
        Bench::print("copy_sqlite_to_postgres", persons, copyMs(source, onServer.url(), rows), "ms");
        Bench::print("copy_postgres_to_sqlite", persons, copyMs(onServer.url(), dir.filePath(QStringLiteral("back.mdb")), rows), "ms");
    }
    return 0;
}
