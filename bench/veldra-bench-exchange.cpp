// Speed and memory of the exchange with other address books:
//   veldra-bench-exchange [COUNT,COUNT,...]     (default 10000,100000)
// For each count: generated persons exported as a vCard file, and that file imported into
// an empty database, with the memory the import needs at its peak. With VELDRA_BENCH_PG
// naming a PostgreSQL server (postgresql://user:password@host:port/database), the same
// import into a new database there.

#include "BenchSupport.h"
#include "CardExport.h"
#include "CardImport.h"
#include "DataGenerator.h"
#include "Database.h"
#include "SchemaInstaller.h"
#include "VCardFormat.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <malloc.h>

namespace {

std::unique_ptr<Database> emptyDatabase(const QTemporaryDir &dir, const QString &name)
{
    const QString file = dir.filePath(name);
    Bench::copyTemplateDatabase(file);
    return std::make_unique<Database>(DatabaseLocation::sqliteFile(file));
}

// A new database on the server for one import, dropped afterwards.
void importOnServer(const QString &server, const QByteArray &file, int persons)
{
    const Bench::ServerDatabase target(server, QStringLiteral("veldra_bench_exchange"));
    {
        Database database(DatabaseLocation::postgresServer(target.url()), Database::Purpose::Install);
        SchemaInstaller::install(database);
    }
    Database database(DatabaseLocation::postgresServer(target.url()));
    const CardImport::CardFeed feed = [&file](const std::function<void(const ContactCard &)> &take) {
        ReadVCards(file, [&take](ContactCard &&card) { take(card); });
    };
    Bench::print("import_vcard_postgres", persons, Bench::elapsedMs([&] { CardImport(database).run(feed, DuplicatePolicy::Skip); }), "ms");
}

double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = status.readAll();
    const qsizetype at = text.indexOf("VmHWM:");
    return at < 0 ? 0 : text.mid(at + 6, text.indexOf('\n', at) - at - 6).trimmed().split(' ').first().toDouble() / 1024.0;
}

// The peak is the process's: it is set back before the import, so that it tells the
// import's own need.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QList<int> counts = Bench::personCounts(argc, argv, {10000, 100000});
    const QString server = qEnvironmentVariable("VELDRA_BENCH_PG");
    for (const int persons : counts) {
        QTemporaryDir dir;
        QByteArray file;
        {
            const auto source = emptyDatabase(dir, QStringLiteral("source.mdb"));
            DataGenerator::addPersons(*source, persons);
            Bench::print("export_vcard", persons, Bench::elapsedMs([&] { file = WriteVCards(ExportCards(*source), VCardVersion::V30); }), "ms");
        }
        Bench::print("vcard_file", persons, double(file.size()) / (1024.0 * 1024.0), "MB");
        malloc_trim(0);
        Bench::print("read_vcard", persons, Bench::elapsedMs([&] { ReadVCards(file); }), "ms");
        malloc_trim(0);
        const auto target = emptyDatabase(dir, QStringLiteral("target.mdb"));
        resetPeak();
        ImportSummary summary;
        // As the program imports a file: its cards read as they go.
        const CardImport::CardFeed feed = [&file](const std::function<void(const ContactCard &)> &take) {
            ReadVCards(file, [&take](ContactCard &&card) { take(card); });
        };
        Bench::print("import_vcard", persons, Bench::elapsedMs([&] { summary = CardImport(*target).run(feed, DuplicatePolicy::Skip); }), "ms");
        Bench::print("import_memory_peak", persons, peakMegabytes(), "MB");
        Bench::print("imported_persons", persons, summary.Persons, "rows");
        Bench::print("skipped_cards", persons, summary.Skipped, "cards");
        if (!server.isEmpty())
            importOnServer(server, file, persons);
    }
    return 0;
}
