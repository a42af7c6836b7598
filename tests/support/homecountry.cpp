#include "tests/support/homecountry.h"

#include "platform/addressbook/postal/countrynaming.h"
#include "platform/defaults/userdefaults.h"

#include <QLocale>

void setHomeCountry(const HomeCountry &home)
{
    UserDefaults::standard().setString(QString::fromUtf8(home.name), postal::kDefaultCountryKey);
    QLocale::setDefault(*home.code ? QLocale::system() : QLocale::c());
}

void resetHomeCountry()
{
    UserDefaults::standard().removeObjectForKey(postal::kDefaultCountryKey);
    QLocale::setDefault(QLocale::system());
}
