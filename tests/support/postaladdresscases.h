#pragma once

// Postal addresses as people write them, each with the parts its country's post office gives
// it (USPS, Canada Post, Royal Mail, An Post, Deutsche Post, La Poste, Poste Italiane, Correos,
// CTT, PostNL, bpost, POST Luxembourg, Swiss Post, Österreichische Post, PostNord, Posten,
// Posti, Íslandspóstur, Japan Post, Australia Post, Correios, India Post, NZ Post, Poczta
// Polska, Česká pošta, SAPO). "country" is the country line as written, "" where the text has
// none; "code" is the country the address is in; "source" is the post office's guide the parts
// come from, where a table names it case by case.

struct PostalAddressCase
{
    const char *what;
    const char *text;
    const char *street;
    const char *city;
    const char *state;
    const char *zip;
    const char *country;
    const char *code;
    const char *source = nullptr;
};

inline constexpr PostalAddressCase kPostalAddressCases[] = {
    // United States: "CITY ST ZIP", the comma optional, ZIP or ZIP+4.
    {"us plain", "1 Main St\nSpringfield, IL 62704", "1 Main St", "Springfield", "IL", "62704", "",
     "us"},
    {"us without comma", "742 Evergreen Terrace\nSpringfield OR 97477", "742 Evergreen Terrace",
     "Springfield", "OR", "97477", "", "us"},
    {"us district", "1600 Pennsylvania Ave NW\nWashington, DC 20500", "1600 Pennsylvania Ave NW",
     "Washington", "DC", "20500", "", "us"},
    {"us zip+4 suite usa", "350 5th Ave Ste 3300\nNew York, NY 10118-0110\nUSA",
     "350 5th Ave Ste 3300", "New York", "NY", "10118-0110", "USA", "us"},
    {"us apartment line", "123 Main St\nApt 4B\nSan Luis Obispo, CA 93401\nUnited States",
     "123 Main St\nApt 4B", "San Luis Obispo", "CA", "93401", "United States", "us"},
    {"us po box", "PO Box 1234\nAnchorage, AK 99501", "PO Box 1234", "Anchorage", "AK", "99501", "",
     "us"},
    {"us one line", "1 Infinite Loop, Cupertino, CA 95014", "1 Infinite Loop", "Cupertino", "CA",
     "95014", "", "us"},
    {"us one part a line", "1600 Amphitheatre Pkwy\nMountain View\nCA\n94043\nUS",
     "1600 Amphitheatre Pkwy", "Mountain View", "CA", "94043", "US", "us"},
    {"us state that is a country code", "100 Main Street\nDover, DE 19901", "100 Main Street",
     "Dover", "DE", "19901", "", "us"},
    {"us code line", "233 S Wacker Dr\nChicago IL 60606\nUS", "233 S Wacker Dr", "Chicago", "IL",
     "60606", "US", "us"},
    {"us state by name", "1 Church St\nBurlington, Vermont 05401", "1 Church St", "Burlington",
     "Vermont", "05401", "", "us"},
    // Canada: "MUNICIPALITY PROV  POSTAL CODE".
    {"ca", "24 Sussex Dr\nOttawa ON K1M 1M4\nCanada", "24 Sussex Dr", "Ottawa", "ON", "K1M 1M4",
     "Canada", "ca"},
    {"ca two spaces", "1000 Rue De La Gauchetière O\nMontréal QC  H3B 4W5\nCanada",
     "1000 Rue De La Gauchetière O", "Montréal", "QC", "H3B 4W5", "Canada", "ca"},
    {"ca code line", "200 Bay St\nToronto, ON M5J 2J2\nCA", "200 Bay St", "Toronto", "ON",
     "M5J 2J2", "CA", "ca"},
    {"ca po box", "PO Box 2000\nCharlottetown PE C1A 7N8", "PO Box 2000", "Charlottetown", "PE",
     "C1A 7N8", "", "ca"},
    // United Kingdom: post town and postcode on lines of their own, a county optional.
    {"gb", "10 Downing Street\nLondon\nSW1A 2AA\nUnited Kingdom", "10 Downing Street", "London", "",
     "SW1A 2AA", "United Kingdom", "gb"},
    {"gb without country", "12 High Street\nLondon\nN1 9GU", "12 High Street", "London", "",
     "N1 9GU", "", "gb"},
    {"gb flat, town and postcode on one line", "Flat 3\n45 Station Road\nLondon N1 0PQ\nUK",
     "Flat 3\n45 Station Road", "London", "", "N1 0PQ", "UK", "gb"},
    {"gb locality", "1 High Street\nHeadington\nOxford\nOX3 9DU", "1 High Street\nHeadington",
     "Oxford", "", "OX3 9DU", "", "gb"},
    {"gb house name and county",
     "Rose Cottage\nMain Street\nWitney\nOxfordshire\nOX28 6HA\nEngland",
     "Rose Cottage\nMain Street", "Witney", "Oxfordshire", "OX28 6HA", "England", "gb"},
    {"gb one line", "221B Baker Street, London NW1 6XE, United Kingdom", "221B Baker Street",
     "London", "", "NW1 6XE", "United Kingdom", "gb"},
    {"gb code line", "1 Castle Street\nEdinburgh\nEH1 2NG\nGB", "1 Castle Street", "Edinburgh", "",
     "EH1 2NG", "GB", "gb"},
    {"gb county without shire", "3 The Street\nCanterbury\nKent\nCT1 2AA", "3 The Street",
     "Canterbury", "Kent", "CT1 2AA", "", "gb"},
    // Ireland: town, county and Eircode on lines of their own.
    {"ie eircode", "Main Street\nKilkenny\nCo. Kilkenny\nR95 A2X9\nIreland", "Main Street",
     "Kilkenny", "Co. Kilkenny", "R95 A2X9", "Ireland", "ie"},
    {"ie dublin district", "GPO\nO'Connell Street Lower\nDublin 1\nD01 F5P2\nIreland",
     "GPO\nO'Connell Street Lower", "Dublin 1", "", "D01 F5P2", "Ireland", "ie"},
    {"ie without eircode", "12 Patrick Street\nCork\nCounty Cork\nIreland", "12 Patrick Street",
     "Cork", "County Cork", "", "Ireland", "ie"},
    {"ie own name", "Eyre Square\nGalway\nH91 E2K3\nÉire", "Eyre Square", "Galway", "", "H91 E2K3",
     "Éire", "ie"},
    // Germany: "PLZ Ort".
    {"de without country", "Unter den Linden 77\n10117 Berlin", "Unter den Linden 77", "Berlin", "",
     "10117", "", "de"},
    {"de own name", "Platz der Republik 1\n11011 Berlin\nDeutschland", "Platz der Republik 1",
     "Berlin", "", "11011", "Deutschland", "de"},
    {"de english name", "Marienplatz 8\n80331 München\nGermany", "Marienplatz 8", "München", "",
     "80331", "Germany", "de"},
    {"de post office box", "Postfach 10 01 23\n60001 Frankfurt am Main\nDE", "Postfach 10 01 23",
     "Frankfurt am Main", "", "60001", "DE", "de"},
    // France: "CODE POSTAL LOCALITÉ".
    {"fr", "55 Rue du Faubourg Saint-Honoré\n75008 Paris\nFrance",
     "55 Rue du Faubourg Saint-Honoré", "Paris", "", "75008", "France", "fr"},
    {"fr without country", "12 rue de Rivoli\n75001 Paris", "12 rue de Rivoli", "Paris", "",
     "75001", "", "fr"},
    {"fr building line", "Allée des Roses\nBâtiment B\n69003 Lyon\nFR",
     "Allée des Roses\nBâtiment B", "Lyon", "", "69003", "FR", "fr"},
    // Italy: "CAP Località Sigla provincia".
    {"it own name", "Via Roma 1\n00184 Roma RM\nItalia", "Via Roma 1", "Roma", "RM", "00184",
     "Italia", "it"},
    {"it", "Piazza del Duomo 1\n20122 Milano MI\nItaly", "Piazza del Duomo 1", "Milano", "MI",
     "20122", "Italy", "it"},
    {"it without country", "Via Garibaldi 5\n10122 Torino TO", "Via Garibaldi 5", "Torino", "TO",
     "10122", "", "it"},
    // Spain: "CP Municipio", the province where it differs.
    {"es own name", "Calle Mayor 1\n28013 Madrid\nEspaña", "Calle Mayor 1", "Madrid", "", "28013",
     "España", "es"},
    {"es", "Passeig de Gràcia 92\n08008 Barcelona\nSpain", "Passeig de Gràcia 92", "Barcelona", "",
     "08008", "Spain", "es"},
    // Portugal, the Benelux, the Alps.
    {"pt", "Rua Augusta 1\n1100-048 Lisboa\nPortugal", "Rua Augusta 1", "Lisboa", "", "1100-048",
     "Portugal", "pt"},
    {"nl short form", "Damrak 1\n1012 LG Amsterdam\nThe Netherlands", "Damrak 1", "Amsterdam", "",
     "1012 LG", "The Netherlands", "nl"},
    {"nl own name", "Dam 1\n1012 JS Amsterdam\nNederland", "Dam 1", "Amsterdam", "", "1012 JS",
     "Nederland", "nl"},
    {"be", "Rue de la Loi 16\n1000 Bruxelles\nBelgique", "Rue de la Loi 16", "Bruxelles", "",
     "1000", "Belgique", "be"},
    {"lu prefix", "2 Rue du Fossé\nL-1536 Luxembourg\nLuxembourg", "2 Rue du Fossé", "Luxembourg",
     "", "1536", "Luxembourg", "lu"},
    {"ch own name", "Bahnhofstrasse 1\n8001 Zürich\nSchweiz", "Bahnhofstrasse 1", "Zürich", "",
     "8001", "Schweiz", "ch"},
    {"ch post office box", "Postfach\n3003 Bern\nSwitzerland", "Postfach", "Bern", "", "3003",
     "Switzerland", "ch"},
    {"at", "Stephansplatz 1\n1010 Wien\nÖsterreich", "Stephansplatz 1", "Wien", "", "1010",
     "Österreich", "at"},
    // The Nordics.
    {"se", "Drottninggatan 1\n111 51 Stockholm\nSverige", "Drottninggatan 1", "Stockholm", "",
     "111 51", "Sverige", "se"},
    {"no", "Karl Johans gate 1\n0154 Oslo\nNorge", "Karl Johans gate 1", "Oslo", "", "0154",
     "Norge", "no"},
    {"dk", "Strøget 1\n1160 København K\nDanmark", "Strøget 1", "København K", "", "1160",
     "Danmark", "dk"},
    {"fi", "Mannerheimintie 1\n00100 Helsinki\nFinland", "Mannerheimintie 1", "Helsinki", "",
     "00100", "Finland", "fi"},
    {"is", "Laugavegur 1\n101 Reykjavík\nIceland", "Laugavegur 1", "Reykjavík", "", "101",
     "Iceland", "is"},
    // Japan: postcode, prefecture and city, then the rest.
    {"jp latin", "100-0001\nTokyo Chiyoda-ku\n1-1 Chiyoda\nJapan", "1-1 Chiyoda", "Chiyoda-ku",
     "Tokyo", "100-0001", "Japan", "jp"},
    {"jp own script", "〒150-0002\n東京都渋谷区\n渋谷2-21-1\n日本", "渋谷2-21-1", "渋谷区",
     "東京都", "150-0002", "日本", "jp"},
    {"jp own script one line", "〒100-0001 東京都千代田区千代田1-1", "千代田1-1", "千代田区",
     "東京都", "100-0001", "", "jp"},
    {"jp city ward one line", "〒530-0001 大阪府大阪市北区梅田1-1", "梅田1-1", "大阪市北区",
     "大阪府", "530-0001", "", "jp"},
    {"jp latin one line", "1-1 Chiyoda, Chiyoda-ku, Tokyo 100-0001, Japan", "1-1 Chiyoda",
     "Chiyoda-ku", "Tokyo", "100-0001", "Japan", "jp"},
    // Australia: "LOCALITY STATE POSTCODE".
    {"au", "1 Macquarie St\nSydney NSW 2000\nAustralia", "1 Macquarie St", "Sydney", "NSW", "2000",
     "Australia", "au"},
    {"au level line", "Level 5\n100 Queen St\nMelbourne VIC 3000", "Level 5\n100 Queen St",
     "Melbourne", "VIC", "3000", "", "au"},
    {"au po box code line", "PO Box 123\nDarwin NT 0800\nAU", "PO Box 123", "Darwin", "NT", "0800",
     "AU", "au"},
    {"au one line", "1 Macquarie St, Sydney NSW 2000, Australia", "1 Macquarie St", "Sydney", "NSW",
     "2000", "Australia", "au"},
    // Brazil: "Cidade - UF" above the CEP, the neighbourhood below the street.
    {"br", "Avenida Paulista, 1578\nBela Vista\nSão Paulo - SP\n01310-200\nBrasil",
     "Avenida Paulista, 1578\nBela Vista", "São Paulo", "SP", "01310-200", "Brasil", "br"},
    {"br without country", "Rua da Assembleia 10\nRio de Janeiro - RJ\n20011-000",
     "Rua da Assembleia 10", "Rio de Janeiro", "RJ", "20011-000", "", "br"},
    // India: "City PIN", the state below.
    {"in", "12 MG Road\nBengaluru 560001\nKarnataka\nIndia", "12 MG Road", "Bengaluru", "Karnataka",
     "560001", "India", "in"},
    {"in without country", "Flat 4, Sea View\nMarine Drive\nMumbai 400020\nMaharashtra",
     "Flat 4, Sea View\nMarine Drive", "Mumbai", "Maharashtra", "400020", "", "in"},
    // A few more.
    {"nz", "1 Queen Street\nAuckland 1010\nNew Zealand", "1 Queen Street", "Auckland", "", "1010",
     "New Zealand", "nz"},
    {"za", "1 Adderley Street\nCape Town\n8001\nSouth Africa", "1 Adderley Street", "Cape Town", "",
     "8001", "South Africa", "za"},
    {"pl own name", "ul. Marszałkowska 1\n00-624 Warszawa\nPolska", "ul. Marszałkowska 1",
     "Warszawa", "", "00-624", "Polska", "pl"},
};

// The home countries every case is read under: the text's own country decides, not the user's.
// The last is none: a machine whose locale and time zone name no country (LANG=C.UTF-8, TZ=UTC),
// where the first start leaves the home country empty.
struct HomeCountry
{
    const char *code;
    const char *name;
};

inline constexpr HomeCountry kHomeCountries[] = {
    {"us", "United States"}, {"de", "Germany"}, {"gb", "United Kingdom"}, {"", ""}};
