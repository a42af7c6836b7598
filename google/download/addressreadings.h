// What a download took of each Google address it wrote into a person, kept beside the person:
// an address is unchanged while the book still holds the reading the download gave of it, so
// the upload never reads Google's text again under today's settings (a home country changed
// since, or another reader) to tell.
#pragma once

#include "platform/addressbook/recordclass.h"
#include "platform/gdata/entries/gdatacontactelements.h"

#include <QHash>
#include <QString>
#include <QVariantMap>

#include <utility>
#include <vector>

namespace addressreadings {

// The link property that keeps them, named after the as-of property beside the four link
// properties; "" where the link names are not set.
QString propertyName();

// A digest of Google's address as the download took it: its text and its parts, byte for byte.
QString digestOf(const GDataPostalAddress &address);

// Keeps, for each of Google's addresses, the address the download wrote of it, in the person's
// link property (nothing where the link names are not set). A link write: the person's
// modification date stays.
void keep(const PersonPtr &person,
          const std::vector<std::pair<GDataPostalAddress, QVariantMap>> &taken);

// The readings kept for the person, by digest; none for a person no download wrote since.
QHash<QString, QVariantMap> readingsOf(const PersonPtr &person);

} // namespace addressreadings
