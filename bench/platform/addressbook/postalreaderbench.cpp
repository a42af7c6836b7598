// The postal reader as a download and the browser's start call it: one Google address text at a
// time, with the user's home country or with none (a machine whose locale names no country).
// 25,000 texts of many countries, as people and post offices write them, some naming their
// country and some not; beside them their floor, the same texts split into lines. The texts of
// OpenCage's address-formatting cases, a table of the world the project did not choose, beside
// the same floor. And texts no
// person writes: 100 KB of digits, of NULs, of control characters, of postcodes, each beside the
// time to split it into lines.

#include "platform/addressbook/postal/postalreader.h"
#include "tests/support/opencageaddresscases.h"
#include "tests/support/postaladdresstables.h"

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kTexts = 25000;
constexpr qsizetype kHostileSize = 100 * 1024;

// The tables' texts in turn.
const std::vector<QString> &mixedTexts()
{
    static const std::vector<QString> texts = [] {
        const std::vector<const PostalAddressCase *> cases = allPostalAddressCases();
        std::vector<QString> made;
        made.reserve(kTexts);
        for (int i = 0; i < kTexts; ++i) {
            made.push_back(QString::fromUtf8(cases[size_t(i) % cases.size()]->text));
        }
        return made;
    }();
    return texts;
}

// The home country of the benchmark's argument: none, or the United States.
QString homeOf(const benchmark::State &state, int argument)
{
    return state.range(argument) ? QStringLiteral("us") : QString();
}

void BM_PostalRead_MixedCountries(benchmark::State &state)
{
    const QString home = homeOf(state, 0);
    state.SetLabel(home.isEmpty() ? "no home country" : "at home in us");
    for (auto _ : state) {
        for (const QString &text : mixedTexts())
            benchmark::DoNotOptimize(postal::readAddress(text, home));
    }
    state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_PostalRead_MixedCountries)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PostalRead_SplitLinesFloor(benchmark::State &state)
{
    for (auto _ : state) {
        for (const QString &text : mixedTexts())
            benchmark::DoNotOptimize(text.split(u'\n'));
    }
    state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_PostalRead_SplitLinesFloor)->Unit(benchmark::kMillisecond);

// OpenCage's cases' texts, once each.
const std::vector<QString> &openCageTexts()
{
    static const std::vector<QString> texts = [] {
        std::vector<QString> made;
        for (const OpenCageCase &c : kOpenCageCases)
            made.push_back(QString::fromUtf8(c.text));
        return made;
    }();
    return texts;
}

void BM_PostalRead_OpenCageTable(benchmark::State &state)
{
    const QString home = homeOf(state, 0);
    state.SetLabel(home.isEmpty() ? "no home country" : "at home in us");
    for (auto _ : state) {
        for (const QString &text : openCageTexts())
            benchmark::DoNotOptimize(postal::readAddress(text, home));
    }
    state.SetItemsProcessed(state.iterations() * qsizetype(openCageTexts().size()));
}
BENCHMARK(BM_PostalRead_OpenCageTable)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PostalRead_OpenCageTableSplitLinesFloor(benchmark::State &state)
{
    for (auto _ : state) {
        for (const QString &text : openCageTexts())
            benchmark::DoNotOptimize(text.split(u'\n'));
    }
    state.SetItemsProcessed(state.iterations() * qsizetype(openCageTexts().size()));
}
BENCHMARK(BM_PostalRead_OpenCageTableSplitLinesFloor)->Unit(benchmark::kMillisecond);

enum class Hostile { Digits, Nuls, Controls, Postcodes };

// 100 KB of one kind of text no person writes as an address.
QString hostileText(Hostile kind)
{
    QString text;
    text.reserve(kHostileSize);
    for (qsizetype i = 0; text.size() < kHostileSize; ++i) {
        switch (kind) {
        case Hostile::Digits:
            text += QChar(char16_t(u'0' + i % 10));
            break;
        case Hostile::Nuls:
            text += QChar(u'\0');
            break;
        case Hostile::Controls:
            text += QChar(char16_t(1 + i % 31));
            break;
        case Hostile::Postcodes:
            text += (i % 4 == 3 ? QStringLiteral("SW1A 2AA\n") : QStringLiteral("62704, "));
            break;
        }
    }
    return text;
}

const char *labelOf(Hostile kind)
{
    switch (kind) {
    case Hostile::Digits:
        return "digits";
    case Hostile::Nuls:
        return "NULs";
    case Hostile::Controls:
        return "control characters";
    case Hostile::Postcodes:
        return "postcodes";
    }
    return "";
}

void BM_PostalRead_HostileText(benchmark::State &state)
{
    const auto kind = Hostile(state.range(0));
    const QString home = homeOf(state, 1);
    const QString text = hostileText(kind);
    state.SetLabel(std::string(labelOf(kind)) + (home.isEmpty() ? "" : ", at home in us"));
    for (auto _ : state)
        benchmark::DoNotOptimize(postal::readAddress(text, home));
}
BENCHMARK(BM_PostalRead_HostileText)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_PostalRead_HostileTextSplitLinesFloor(benchmark::State &state)
{
    const auto kind = Hostile(state.range(0));
    const QString text = hostileText(kind);
    state.SetLabel(labelOf(kind));
    for (auto _ : state)
        benchmark::DoNotOptimize(text.split(u'\n'));
}
BENCHMARK(BM_PostalRead_HostileTextSplitLinesFloor)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond);

} // namespace
