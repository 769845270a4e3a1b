#pragma once

#include "Database.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <functional>
#include <vector>

// Figures are printed one per line as "<figure> <persons> <value> <unit>", so that runs
// can be compared line by line.
namespace Bench {

void print(const char *figure, int persons, double value, const char *unit);
// Resident memory of the process, in megabytes.
double residentMegabytes();
// The time of one run, in milliseconds.
double elapsedMs(const std::function<void()> &work);
// The counts of persons the first argument names ("10000,100000"), or the defaults.
QList<int> personCounts(int argc, char *argv[], const QList<int> &defaults);
// A writable copy of the built template database, as an installation has it.
void copyTemplateDatabase(const QString &file);
// The template database with `persons` generated persons, in file (the time to generate
// them printed as "generate"). Where VELDRA_BENCH_CACHE names a folder, what was generated
// once is kept there and copied by later runs, which a million persons make worth it.
void generatedDatabase(const QString &file, int persons);
// The median time of a few runs, in milliseconds.
double medianMs(int runs, const std::function<void()> &work, const std::function<void()> &between = {});

// A new database of that name on the server (postgresql://user:password@host:port/database,
// as VELDRA_BENCH_PG names it), with the program's tables or empty, dropped again when it goes.
class ServerDatabase
{
public:
    enum class Content { Tables, Empty };
    ServerDatabase(const QString &server, const QString &name, Content content = Content::Tables);
    ~ServerDatabase();
    ServerDatabase(const ServerDatabase &) = delete;
    ServerDatabase &operator=(const ServerDatabase &) = delete;

    const DatabaseLocation &location() const { return m_location; }
    // The address of the new database.
    QString url() const { return m_location.server.toString(); }

private:
    QString m_server;
    QString m_name;
    DatabaseLocation m_location;
};

}
