#pragma once

#include <QStringView>

#include <bitset>

namespace postal {

struct CountryFormat;

// The scripts a text is written in beyond Latin (Cyrillic, Greek, Hebrew, Hangul...): they tell the
// countries an address can be of, by the scripts the Unicode common locale data has each
// country's languages written in.
class OwnScripts
{
public:
    // The script of a line: that of its first letter of a script beyond Latin.
    void add(QStringView text);
    // Whether the text holds a letter of such a script.
    bool any() const { return m_scripts.any(); }
    // Whether the country writes one of them; every country does where the text holds none.
    bool writtenBy(const CountryFormat &country) const;

private:
    std::bitset<256> m_scripts;
};

} // namespace postal
