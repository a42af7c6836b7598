// The road of an address nobody edited: an account whose contacts each hold one address of the
// postal tables as Google holds it (its text, and its parts beside it, which both faces keep),
// a note and a job title; the account downloaded into the book; the job title alone changed in
// the book. What the server holds at the end of the road is held against the seed.
#pragma once

#include "tests/support/google/uploadservertest.h"
#include "tests/support/postaladdresstables.h"

#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct AddressRoad
{
    ServiceProtocol protocol;
    const char *home; // the home country's name; "" for a machine whose locale names none
};

inline constexpr AddressRoad kAddressRoads[] = {{ServiceProtocol::Atom, "United States"},
                                                {ServiceProtocol::People, "United States"},
                                                {ServiceProtocol::Atom, ""},
                                                {ServiceProtocol::People, ""}};

std::string addressRoadName(const ::testing::TestParamInfo<AddressRoad> &info);

// On the road's protocol, under its home country.
class UntouchedAddressRoadTest : public UploadServerTest,
                                 public ::testing::WithParamInterface<AddressRoad>
{
protected:
    struct Seeded
    {
        QString resourceName;
        QJsonObject address; // as seeded: the text, its type and its parts
        QString note;
        const PostalAddressCase *source = nullptr;
    };

    UntouchedAddressRoadTest()
        : UploadServerTest(GetParam().protocol)
    {}
    void SetUp() override;

    // One contact per case of every table, fetched and downloaded into an empty book; false
    // when the server refused one or the download failed.
    bool seedAndDownload();
    // Every person linked to a contact gets the new job title, and the book is saved; their
    // identifiers.
    QStringList changeJobTitles();
    // Fails the test with a line for each contact whose job title did not reach the server, or
    // whose address text, part or note is no longer as seeded.
    void expectAsSeeded();
    // The agent's push sends the changed people, its pending files in a folder of their own; the
    // failures it reported, or a line saying it never ended.
    QStringList pushChanged(const QStringList &changed, int timeoutMs);

    static inline const QString kChangedJob = QStringLiteral("Manager");
    std::vector<Seeded> seeded;
};
