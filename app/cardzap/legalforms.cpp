#include "app/cardzap/legalforms.h"

#include <QStringList>

#include <algorithm>

namespace legalforms {

namespace {

// Abbreviations of legal forms from the ISO 20275 list of entity legal forms, of the countries
// whose signatures the analyser reads most; two capitals that are also common words of a job
// title ("SE", "AS") are left out.
constexpr const char *kLegalForms[] = {
    // Germany, Austria, Switzerland
    "GmbH", "mbH", "AG", "KG", "KGaA", "OHG", "UG", "GbR", "PartG", "e.V.", "eG",
    // English-speaking countries
    "Ltd", "Ltd.", "Limited", "PLC", "plc", "LLP", "LLC", "L.L.C.", "Inc", "Inc.", "Incorporated",
    "Corp", "Corp.", "Corporation", "Pty",
    // France, Spain, Italy, Belgium, Luxembourg
    "S.A.", "SAS", "S.A.S.", "SARL", "S.A.R.L.", "S.p.A.", "SpA", "S.r.l.", "Srl", "S.L.",
    // The Netherlands, the Nordic countries
    "B.V.", "BV", "N.V.", "AB", "A/S", "ApS", "ASA", "Oy", "Oyj",
    // Central Europe, Japan
    "s.r.o.", "a.s.", "Kft.", "Zrt.", "K.K."};

} // namespace

bool namesACompany(const QString &line)
{
    const QStringList words = line.simplified().split(u' ', Qt::SkipEmptyParts);
    if (words.size() < 2)
        return false;
    QString last = words.last();
    while (last.endsWith(u','))
        last.chop(1);
    return std::any_of(std::begin(kLegalForms), std::end(kLegalForms),
                       [&](const char *form) { return last == QLatin1String(form); });
}

} // namespace legalforms
