// What a download took of each Google address it wrote into a person, kept beside the person:
// an address is unchanged while the book still holds the reading the download gave of it, so
// the upload never reads Google's text again under today's settings (a home country changed
// since, or another reader) to tell.
#pragma once

#include "platform/addressbook/recordclass.h"
#include "platform/gdata/entries/gdatacontactelements.h"

#include <QString>
#include <QVariantMap>

#include <optional>
#include <utility>
#include <vector>

namespace addressreadings {

// The link property that keeps them, named after the as-of property beside the four link
// properties; "" where the link names are not set.
QString propertyName();

// Keeps, for each of Google's addresses, the address the download wrote of it, in the person's
// link property (nothing where the link names are not set). A link write: the person's
// modification date stays.
void keep(const PersonPtr &person,
          const std::vector<std::pair<GDataPostalAddress, QVariantMap>> &taken);

// The readings kept for one person.
class Readings
{
public:
    // The address the download wrote of that Google address, text and parts as the download
    // took them; none when none was kept for it (Google changed it since, or no download kept
    // one).
    std::optional<QVariantMap> of(const GDataPostalAddress &google) const;

private:
    friend Readings readingsOf(const PersonPtr &person);

    // By the digest of Google's address, in the form of the version that kept them.
    std::vector<std::pair<QString, QVariantMap>> m_readings;
    bool m_keptAsDocument = false;
};

// None for a person no download wrote since, or whose kept text is not readable.
Readings readingsOf(const PersonPtr &person);

} // namespace addressreadings
