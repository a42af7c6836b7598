/*
 * Works out which parts of a linked Google contact an update from a changed person should write.
 * Each printed part's current book print and Google print are compared with the prints confirmed
 * when the two sides were last in step. A part only the book changed is written. A part both sides
 * changed is merged element by element where the confirmed list is known; otherwise it goes to the
 * side with the later change. Each such clash gets one log line, and describe and timeText only
 * format text for it.
 */
#include "google/upload/changedparts.h"

#include "addressbook/fields/personnames.h"
#include "foundation/log.h"
#include "foundation/text/textdate.h"
#include "google/upload/fieldprints.h"
#include "google/upload/parttimes.h"
#include "platform/addressbook/person.h"

namespace changedparts {

namespace {

// A readable name of the part for the clash log line; ExtendedProperties, and any part the switch
// does not list, reads as "program data".
QString describe(GDataContactPart part)
{
    switch (part) {
    case GDataContactPart::Title:
        return QStringLiteral("name");
    case GDataContactPart::Organizations:
        return QStringLiteral("organization and job title");
    case GDataContactPart::Content:
        return QStringLiteral("note");
    case GDataContactPart::Emails:
        return QStringLiteral("e-mail addresses");
    case GDataContactPart::Phones:
        return QStringLiteral("phone numbers");
    case GDataContactPart::PostalAddresses:
        return QStringLiteral("postal addresses");
    case GDataContactPart::IMs:
        return QStringLiteral("instant messaging");
    case GDataContactPart::GroupMemberships:
        return QStringLiteral("groups");
    case GDataContactPart::ExtendedProperties:
        break;
    }
    return QStringLiteral("program data");
}

QString timeText(const QDateTime &time)
{
    // An invalid time prints as "unknown", the same case in which bookLater lets the book win.
    return time.isValid() ? textdate::format(time) : QStringLiteral("unknown");
}

// The later of the two changes of a part: the book's where either time is unknown.
bool bookLater(const QDateTime &bookTime, const QDateTime &googleTime)
{
    // Ties and unknown times go to the book: book 10:00 and Google 09:00 gives true, both 10:00
    // gives true, and an invalid time on either side gives true.
    return !bookTime.isValid() || !googleTime.isValid() || bookTime >= googleTime;
}

} // namespace

std::optional<Update> toUpdate(const PersonPtr &person, const GDataEntryContact &contact,
                               bool membershipsDiffer)
{
    // Without confirmed prints there is nothing to compare against, so no part set is returned.
    const std::optional<fieldprints::Confirmed> confirmed = fieldprints::readConfirmed(person);
    if (!confirmed)
        return std::nullopt;
    // The program's extended property is in every update this returns, whatever else changed.
    Update update{GDataContactPart::ExtendedProperties, {}};
    if (membershipsDiffer)
        update.parts |= GDataContactPart::GroupMemberships;
    const fieldprints::Prints book = fieldprints::ofPerson(person);
    // Google's prints are only taken when the contact moved on since.
    const bool googleMoved =
        contact.updatedDate().toMSecsSinceEpoch() != confirmed->googleUpdated.toMSecsSinceEpoch();
    // When Google has not moved, google stays an empty Prints; the loop never reads it, because
    // the googleMoved test short-circuits first.
    const fieldprints::Prints google =
        googleMoved ? fieldprints::ofContact(contact) : fieldprints::Prints();
    for (const GDataContactPart part : fieldprints::kPrintedParts) {
        // A part the book left unchanged is skipped even if Google changed it, so Google's value
        // stays on the contact.
        if (book.at(part) == confirmed->book.at(part))
            continue;
        // Only the book changed this part, so the book's value is written with no clash to report.
        if (!googleMoved || google.at(part) == confirmed->google.at(part)) {
            update.parts |= part;
            continue;
        }
        const QDateTime bookTime = parttimes::bookTime(person, part);
        // Google's time is the whole contact's last update, not a time for this part.
        const QDateTime googleTime = contact.updatedDate();
        const bool bookKept = bookLater(bookTime, googleTime);
        // A merge needs a list part (listIndexOf not negative) and the list the confirmed prints
        // kept for it.
        const bool listKnown = fieldprints::listIndexOf(part) >= 0 && confirmed->list(part);
        QString outcome;
        if (listKnown) {
            update.parts |= part;
            update.merges.push_back({part, *confirmed->list(part), bookKept});
            outcome = bookKept ? QStringLiteral("merged element by element, an element both"
                                                " changed going to the book's later change")
                               : QStringLiteral("merged element by element, an element both"
                                                " changed going to Google's later change");
        } else {
            // When Google's change is later, leaving the part out of the update keeps Google's
            // value.
            if (bookKept)
                update.parts |= part;
            outcome = bookKept ? QStringLiteral("the book's change is kept")
                               : QStringLiteral("Google's later change is kept");
        }
        // One line per part that both sides changed, naming the person, the part, both times and
        // the outcome.
        tlog::write(QStringLiteral("[GoogleABAutoUpdate changedParts] - %1 (%2): the %3 changed in"
                                   " the book (%4) and on Google (%5) since they were last in"
                                   " step; %6")
                        .arg(AddressBookTool::firstLastNameForPerson(person), person->uniqueId(),
                             describe(part), timeText(bookTime), timeText(googleTime), outcome));
    }
    return update;
}

} // namespace changedparts
