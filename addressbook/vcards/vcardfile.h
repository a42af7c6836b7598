// Reading a vCard file whole. The path may come from anyone: a second start of the program, a
// caller on the session bus, a drop. A device that never ends (/dev/zero) would be read until
// memory runs out, a pipe without a writer would stop the program until one comes, and both on
// the window's thread; so only a regular file is opened, without blocking, and only up to the size
// that a file of a whole account's cards can have.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace AddressBookTool {

// Google keeps at most 25,000 contacts in an account. A card of text rarely passes a few
// kilobytes; each may carry a photo, and 64 KiB a card leaves room for one on every card.
inline constexpr qint64 kAccountContactCap = 25000;
inline constexpr qint64 kMaxVCardBytesPerCard = 64 * 1024;
// A larger file holds no account's cards, and is refused before a byte of it is read.
inline constexpr qint64 kMaxVCardFileBytes = kAccountContactCap * kMaxVCardBytesPerCard;

// Why a vCard file was not read.
enum class VCardFileError {
    None,
    Unreadable, // missing, or not open to this user
    NotAFile,   // a folder, a device, a pipe or a socket
    TooLarge,   // more than kMaxVCardFileBytes
};

struct VCardFileData
{
    QByteArray data;
    VCardFileError error = VCardFileError::None;
};

// The file's bytes; on a refusal no data, the error, and the line "Error in VCard handling" in the
// log followed by one that names the file and why.
VCardFileData readVCardFile(const QString &path);

} // namespace AddressBookTool
