/*
 * Merges a partial set of option changes into the current options. A key with a value of the
 * expected JSON type replaces its field; a key that is absent, null or of another type leaves the
 * field as it was, so a caller sends only what it changes. Three fields are clamped after reading,
 * so neither a bad value nor the value already held can put them out of range.
 */
#include "tools/gdata-server/serveroptions.h"

void ServerOptions::apply(const QJsonObject &changes)
{
    // Clamped to at least 1: {"pageSize": 0} gives 1, while {"pageSize": "20"} is a string, keeps
    // the current size and is then clamped.
    pageSize = qMax(1, changes.value(QLatin1String("pageSize")).toInt(pageSize));
    reverseBatchResults =
        changes.value(QLatin1String("reverseBatchResults")).toBool(reverseBatchResults);
    interruptOversizedBatch =
        changes.value(QLatin1String("interruptOversizedBatch")).toBool(interruptOversizedBatch);
    conflictStatus = changes.value(QLatin1String("conflictStatus")).toInt(conflictStatus);
    photoBumpsUpdated = changes.value(QLatin1String("photoBumpsUpdated")).toBool(photoBumpsUpdated);
    photoSizeLimit = changes.value(QLatin1String("photoSizeLimit")).toInt(photoSizeLimit);
    nextLinkLoopsFrom = changes.value(QLatin1String("nextLinkLoopsFrom")).toInt(nextLinkLoopsFrom);
    brokenNextLink = changes.value(QLatin1String("brokenNextLink")).toBool(brokenNextLink);
    // Clamped to at least 0, so a negative limit reads as 0, which leaves pageSize in charge.
    peoplePageLimit =
        qMax(0, changes.value(QLatin1String("peoplePageLimit")).toInt(peoplePageLimit));
    staleEtagStatus = changes.value(QLatin1String("staleEtagStatus")).toInt(staleEtagStatus);
    // Read as a 64-bit integer to match the field, so a lifetime beyond the range of int still
    // arrives whole.
    syncTokenLifetimeSeconds = changes.value(QLatin1String("syncTokenLifetimeSeconds"))
                                   .toInteger(syncTokenLifetimeSeconds);
    listLagMs = changes.value(QLatin1String("listLagMs")).toInt(listLagMs);
    mutationDelayMs = changes.value(QLatin1String("mutationDelayMs")).toInt(mutationDelayMs);
    deprecatedSystemGroups =
        changes.value(QLatin1String("deprecatedSystemGroups")).toBool(deprecatedSystemGroups);
    fullSyncFirstPagesPerMinute = changes.value(QLatin1String("fullSyncFirstPagesPerMinute"))
                                      .toInt(fullSyncFirstPagesPerMinute);
    readsPerMinute = changes.value(QLatin1String("readsPerMinute")).toInt(readsPerMinute);
    writesPerMinute = changes.value(QLatin1String("writesPerMinute")).toInt(writesPerMinute);
    // Kept at 1 ms or more, so the quota window never has zero length.
    quotaWindowMs = qMax(1, changes.value(QLatin1String("quotaWindowMs")).toInt(quotaWindowMs));
    autoConsent = changes.value(QLatin1String("autoConsent")).toBool(autoConsent);
    // An empty string is still a string, so {"consentAccount": ""} resets the account to the
    // login_hint, where null keeps the current one.
    consentAccount = changes.value(QLatin1String("consentAccount")).toString(consentAccount);
    consentScopes = changes.value(QLatin1String("consentScopes")).toString(consentScopes);
    consentDenied = changes.value(QLatin1String("consentDenied")).toBool(consentDenied);
    accessTokenLifetime =
        changes.value(QLatin1String("accessTokenLifetime")).toInt(accessTokenLifetime);
    // Refresh token rotation.
    rotateRefreshTokens =
        changes.value(QLatin1String("rotateRefreshTokens")).toBool(rotateRefreshTokens);
}
