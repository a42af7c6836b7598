#pragma once

#include <QStringList>
#include <QTextStream>

#include <optional>

class AddressBook;

// The commands of the address book tool, each working on one book and saving it once.
// Every command returns the program's exit code; results go to `out`, failures to `err`.
namespace abtoolcommands {

struct Streams
{
    QTextStream &out;
    QTextStream &err;
};

// Runs the command named by the first argument; the usage text for an unknown one.
int run(AddressBook &book, const QStringList &arguments, Streams streams);

// The exit code of a command that works on the book's file without reading the book (a book
// too damaged to be read is rebuilt so); nullopt for any other command.
std::optional<int> runOnFile(const QString &databasePath, const QStringList &arguments,
                             Streams streams);

QString usage();

} // namespace abtoolcommands
