#include "addressbook/vcards/vcardsplitter.h"

#include "addressbook/vcards/vcardfile.h"
#include "platform/addressbook/vcard/vcardparser.h"

namespace AddressBookTool {

QList<QByteArray> extractVCardDatas(const QByteArray &data)
{
    const QByteArray bytes = vcardparser::withoutByteOrderMark(data);
    QList<QByteArray> cards;
    for (const QByteArrayView card : vcardparser::splitCards(bytes))
        cards.append(card.toByteArray());
    return cards;
}

QList<QByteArray> extractPeople(const QString &path)
{
    const VCardFileData file = readVCardFile(path);
    return file.error == VCardFileError::None ? extractVCardDatas(file.data) : QList<QByteArray>();
}

VCardFileCards extractPeopleViews(const QString &path)
{
    const VCardFileData file = readVCardFile(path);
    if (file.error != VCardFileError::None)
        return {{}, {}, file.error};
    VCardFileCards result{vcardparser::withoutByteOrderMark(file.data), {}};
    result.cards = vcardparser::splitCards(result.data);
    return result;
}

QStringList extractVCardStrings(const QString &text)
{
    if (text.isEmpty())
        return {};
    // Cut as UTF-8: every cut falls at a line end, so each piece is whole text.
    const QByteArray bytes = text.toUtf8();
    QStringList cards;
    for (const QByteArrayView card : vcardparser::splitCards(bytes))
        cards.append(QString::fromUtf8(card));
    return cards;
}

} // namespace AddressBookTool
