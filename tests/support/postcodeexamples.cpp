#include "tests/support/postcodeexamples.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Each country's entry is one line, "data/XX={...}"; its states' lines have longer keys.
QHash<QString, QStringList> readExamples()
{
    QHash<QString, QStringList> examples;
    QFile file(QStringLiteral(TOLVANE_SOURCE_ROOT "/tools/refdata/source/countryinfo.txt"));
    // Without them every test of the examples would pass having tried none.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the postcode examples cannot be read from %s", qPrintable(file.fileName()));
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        const qsizetype equals = line.indexOf('=');
        if (equals != 7 || !line.startsWith("data/"))
            continue;
        const QString zipex = QJsonDocument::fromJson(line.mid(equals + 1))
                                  .object()
                                  .value(QStringLiteral("zipex"))
                                  .toString();
        if (!zipex.isEmpty())
            examples.insert(QString::fromLatin1(line.mid(5, 2)), zipex.split(u','));
    }
    return examples;
}

} // namespace

QStringList postcodeExamplesOf(const QString &countryKey)
{
    static const QHash<QString, QStringList> examples = readExamples();
    return examples.value(countryKey);
}
