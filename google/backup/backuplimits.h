#pragma once

#include "addressbook/vcards/vcardfile.h"

#include <QtGlobal>

// What one backup archive can hold at most, from the account's own cap: Google keeps at most
// 25,000 contacts in an account, and a backup holds the folder "Archive", one list of groups, one
// list of contacts and at most one photo for each contact. An archive offered for a restore that
// holds more did not come from a backup, and is refused before anything of it is written.
namespace backuplimits {

inline constexpr qint64 kAccountContactCap = AddressBookTool::kAccountContactCap;
inline constexpr qint64 kMaxEntries = 3 + kAccountContactCap;

// A list of the whole account: a record rarely passes a few kilobytes, and each of the cap's
// contacts may take 16 KiB.
inline constexpr qint64 kMaxListBytes = kAccountContactCap * 16 * 1024;
// A photo as the backup writes it, an uncompressed TIFF: 2,048 pixels a side at four bytes a
// pixel, and room for its header.
inline constexpr qint64 kMaxPhotoBytes = 2048 * 2048 * 4 + 64 * 1024;
inline constexpr qint64 kMaxTotalBytes = 2 * kMaxListBytes + kAccountContactCap * kMaxPhotoBytes;

} // namespace backuplimits
