#pragma once

#include <QString>

// Whether a pasted line names a company: it ends with the abbreviation of a legal form, as a
// firm's name does in a signature ("Musterfirma GmbH", "Zeh & Söhne KG", "Acme Corp."). A line
// that does is the organisation, wherever it stands among the lines that are no address.
namespace legalforms {

bool namesACompany(const QString &line);

} // namespace legalforms
