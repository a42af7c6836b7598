#pragma once

#include "platform/addressbook/addressbook.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A fresh database file per test, and books on it that stand for separate programs.
class AddressBookFixture : public ::testing::Test
{
protected:
    QString databasePath() const { return m_dir.filePath(QStringLiteral("AddressBook.sqlite")); }

    std::unique_ptr<AddressBook> openBook(qint64 processId = 100,
                                          const QString &name = QStringLiteral("Tolvane"))
    {
        auto book = std::make_unique<AddressBook>(databasePath(), processId, name);
        EXPECT_TRUE(book->isOpen());
        return book;
    }

    // abtool run on this test's database: its exit code and what it wrote.
    struct AbToolResult
    {
        int exitCode = -1;
        QString out;
        QString err;
    };
    AbToolResult abtool(const QStringList &arguments) const
    {
        QProcess process;
        process.start(QStringLiteral(ABTOOL_PATH),
                      QStringList{QStringLiteral("--db"), databasePath()} + arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // Runs the event loop until the condition holds or the time passes.
    static bool waitFor(const std::function<bool()> &condition, int milliseconds = 5000)
    {
        QDeadlineTimer deadline(milliseconds);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        }
        return true;
    }

    // Overwrites the database page that holds the bytes with 0xFF, as a damaged disk would; the
    // book must be closed. False when the bytes are not in the file.
    static bool damagePageHolding(const QString &path, const QByteArray &bytes)
    {
        constexpr qint64 kPageSize = 4096;
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite))
            return false;
        const qsizetype at = file.readAll().indexOf(bytes);
        if (at < 0)
            return false;
        file.seek(at / kPageSize * kPageSize);
        return file.write(QByteArray(kPageSize, '\xff')) == kPageSize;
    }

    QTemporaryDir m_dir;
};
