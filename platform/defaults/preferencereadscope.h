#pragma once

#include "platform/defaults/userdefaults.h"

#include <type_traits>

// While one lives, a key read again through the preferences is answered as it was first answered
// in it: a pass that reads the same keys for each of thousands of records looks each up once.
// Every write of this process is seen at once; what another process wrote, once the last scope
// has ended. Scopes nest, and hold for reads on the thread that opened them.
class PreferenceReadScope
{
public:
    PreferenceReadScope();
    ~PreferenceReadScope();
    PreferenceReadScope(const PreferenceReadScope &) = delete;
    PreferenceReadScope &operator=(const PreferenceReadScope &) = delete;

    // A number that stays the same on this thread while the scopes open on it answer every key
    // as they first did, and changes when they begin to answer anew (the first scope opened, a
    // write of this process, a domain's registration or suites changed); 0 while none is open.
    // What a caller works out from many keys can be kept as long as it does not change.
    static quint64 answersGeneration();
};

// What make() works out from the preferences, kept while the scopes open on this thread answer
// as they did when it was worked out, and worked out at every call outside any scope: a value
// that a download would otherwise read again for each of its contacts. Each place that calls it
// (each lambda) keeps its own; the reference holds until the next call from that place.
template <typename Make> const std::invoke_result_t<Make> &keptWhileScopesAnswer(Make make)
{
    // A function pointer would share what it keeps with every other function of its type.
    static_assert(std::is_class_v<Make>, "pass a lambda");
    thread_local std::invoke_result_t<Make> kept{};
    thread_local quint64 keptAt = 0;
    const quint64 generation = PreferenceReadScope::answersGeneration();
    if (generation == 0 || generation != keptAt) {
        kept = make();
        keptAt = generation;
    }
    return kept;
}
