// Several workstations on one database at once:
//   veldra-stress [SECONDS]     (default 60 per run)
// Runs 2 and then 5 workstation processes for that long on a new SQLite file, and with
// VELDRA_BENCH_PG naming a PostgreSQL server (postgresql://user:password@host:port/database)
// on a new database there; each run's database is then checked against what every
// workstation was told. The figures count changes saved, refused for a conflict or a
// busy database, and lost (which must be 0); the problems found go to the error output,
// and the exit code is 1 when there are any.
// The program is also each run's workstation: started again with the worker switch.

#include "BenchSupport.h"
#include "StressRun.h"
#include "StressWorkstation.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

bool report(const Stress::Verdict &verdict, int workstations, bool server)
{
    const QByteArray backend = server ? "_postgres" : "";
    const auto print = [&](const char *figure, int value, const char *unit) {
        const QByteArray name = QByteArray(figure) + backend;
        Bench::print(name.constData(), workstations, value, unit);
    };
    print("stress_commits", verdict.commits, "changes");
    print("stress_conflicts_reported", verdict.conflictsReported, "changes");
    print("stress_busy_reported", verdict.busyReported, "changes");
    print("stress_lost", verdict.lost, "changes");
    print("stress_refused_landed", verdict.refusedLanded, "changes");
    print("stress_keys_reused", verdict.keysReused, "keys");
    if (!verdict.integrityHolds)
        std::fprintf(stderr, "The database's integrity check failed.\n");
    for (const QString &problem : verdict.problems)
        std::fprintf(stderr, "%s\n", qPrintable(problem));
    return verdict.passed();
}

}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() > 1 && arguments[1] == QLatin1String(Stress::WorkerSwitch)) {
        Stress::WorkstationOrder order;
        if (!Stress::WorkstationOrder::fromArguments(arguments.mid(2), order)) {
            std::fprintf(stderr, "veldra-stress: the workstation's order is not complete\n");
            return 2;
        }
        return Stress::runWorkstation(order);
    }
    bool ok = arguments.size() < 2;
    const int seconds = ok ? 60 : arguments[1].toInt(&ok);
    if (!ok || seconds <= 0) {
        std::fprintf(stderr, "usage: veldra-stress [SECONDS]\n");
        return 2;
    }
    const QString server = qEnvironmentVariable("VELDRA_BENCH_PG");
    bool passed = true;
    for (const int workstations : {2, 5}) {
        Stress::RunSettings settings;
        settings.workstations = workstations;
        settings.durationMs = seconds * 1000;
        {
            QTemporaryDir dir;
            const QString file = dir.filePath(QStringLiteral("Veldra_be.mdb"));
            Bench::copyTemplateDatabase(file);
            const bool whole = report(Stress::run(app.applicationFilePath(), DatabaseLocation::sqliteFile(file), settings), workstations, false);
            // The database stays beside the journals for a look.
            dir.setAutoRemove(whole);
            if (!whole)
                std::fprintf(stderr, "The database is kept as %s.\n", qPrintable(file));
            passed = whole && passed;
        }
        if (!server.isEmpty()) {
            const Bench::ServerDatabase database(server, QStringLiteral("veldra_bench_stress"));
            passed = report(Stress::run(app.applicationFilePath(), database.location(), settings), workstations, true) && passed;
        }
    }
    return passed ? 0 : 1;
}
