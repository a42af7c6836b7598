#!/usr/bin/env python3
"""Writes the program's postal country table from Google's address metadata.

    tools/refdata/postaltable.py tools/refdata/source/countryinfo.txt \
        platform/addressbook/postal/countrytable.inc

One entry per country: its key, English name, layout ("fmt", and "lfmt" for Latin script where
the country has one), postcode pattern ("zip"), subdivision keys and names ("sub_keys",
"sub_names", "sub_lnames"), the parts written in capitals ("upper"), its language ("lang") and
the other names its post office and the UPU write it by ("names"), and the layouts in another
order that people still write ("ofmt"). Where a post office writes its addresses otherwise than
the metadata says, the post office's layout is taken; a comment above each entry names the
source of its layout.
The build never runs this; the generated file is committed.
"""

import json
import re
import sys

FIELDS = ("key", "name", "fmt", "lfmt", "zip", "sub_keys", "sub_names", "sub_lnames", "upper",
          "lang")
COLUMNS = FIELDS + ("names", "ofmt")

# Where the metadata lags behind what the post office publishes. Ireland has had postcodes
# (Eircodes) since 2015: An Post writes them on the last line, below the county; the routing key
# is a letter and two digits (D6W for Dublin 6W), the unique identifier four letters or digits.
SUPPLEMENTS = {
    "IE": {
        "fmt": "%N%n%O%n%A%n%D%n%C%n%S%n%Z",
        "zip": r"[AC-FHKNPRTV-Y]\d{2}|D6W",
    },
}
SUPPLEMENT_SUFFIX = {"IE": {"zip": r"[ ]?[0-9AC-FHKNPRTV-Y]{4}"}}

# Each post office's own layout or postcode where the metadata's is older or differs, with the
# source it is taken from. A layout replaced stays readable: the metadata's is kept as an order
# people still write ("ofmt"). Separators are part of a layout: two spaces where a post office
# asks for them ("%S  %Z"), a comma where it writes one ("%C, %S").
POST_OFFICE_PRACTICE = {
    # Flat and floor, building, number and street, the district, then "Hong Kong", "Kowloon" or
    # "New Territories"; in Chinese the other way round.
    "HK": {"source": "Hongkong Post, Post Office Guide",
           "fmt": "%S%n%C%n%A%n%O%n%N", "lfmt": "%N%n%O%n%A%n%C%n%S"},
    # Five-digit postcodes since 1 August 2015; the six-digit codes of before stay readable, as
    # address books still hold them.
    "KR": {"source": "Korea Post, postcode reform of 2015", "zip": r"\d{5}|\d{3}-\d{3}"},
    # Street and house, the locality, the region, and the index last; the index and town first
    # (the metadata's order) is still written by many.
    "RU": {"source": "Russian Post, addressing rules", "fmt": "%N%n%O%n%A%n%C%n%S%n%Z"},
    # The province on a line of its own below the postcode and town.
    "ES": {"source": "Correos, addressing guide", "fmt": "%N%n%O%n%A%n%Z %C%n%S"},
    # The town and the postcode share the last line ("Singapore 408600").
    "SG": {"source": "Singapore Post, addressing guidelines", "fmt": "%N%n%O%n%A%n%C %Z"},
    # "POSTCODE District/PROVINCE" on the last line; the provinces (il), by plate number.
    "TR": {
        "source": "PTT, addressing rules",
        "fmt": "%N%n%O%n%A%n%Z %C/%S",
        "sub_keys": "~".join((
            "Adana", "Adıyaman", "Afyonkarahisar", "Ağrı", "Amasya", "Ankara", "Antalya",
            "Artvin", "Aydın", "Balıkesir", "Bilecik", "Bingöl", "Bitlis", "Bolu", "Burdur",
            "Bursa",
            "Çanakkale", "Çankırı", "Çorum", "Denizli", "Diyarbakır", "Edirne", "Elazığ",
            "Erzincan", "Erzurum", "Eskişehir", "Gaziantep", "Giresun", "Gümüşhane", "Hakkâri",
            "Hatay", "Isparta", "Mersin", "İstanbul", "İzmir", "Kars", "Kastamonu", "Kayseri",
            "Kırklareli", "Kırşehir", "Kocaeli", "Konya", "Kütahya", "Malatya", "Manisa",
            "Kahramanmaraş", "Mardin", "Muğla", "Muş", "Nevşehir", "Niğde", "Ordu", "Rize",
            "Sakarya", "Samsun", "Siirt", "Sinop", "Sivas", "Tekirdağ", "Tokat", "Trabzon",
            "Tunceli", "Şanlıurfa", "Uşak", "Van", "Yozgat", "Zonguldak", "Aksaray", "Bayburt",
            "Karaman", "Kırıkkale", "Batman", "Şırnak", "Bartın", "Ardahan", "Iğdır",
            "Yalova", "Karabük", "Kilis", "Osmaniye", "Düzce")),
    },
    # "CITY, ST ZIP": a comma after the town keeps a town of several words whole; the same in
    # the territories whose mail the USPS carries.
    **{code: {"source": "USPS Publication 28", "fmt": "%N%n%O%n%A%n%C, %S %Z"}
       for code in ("US", "AS", "FM", "GU", "MH", "MP", "PW", "UM", "VI")},
    # No punctuation, two spaces between the province and the postal code.
    "CA": {"source": "Canada Post, Addressing Guidelines", "fmt": "%N%n%O%n%A%n%C %S  %Z"},
    # Two spaces between the postcode and the town.
    "CZ": {"source": "EU Interinstitutional Style Guide, postal addresses",
           "fmt": "%N%n%O%n%A%n%Z  %C"},
    "SK": {"source": "EU Interinstitutional Style Guide, postal addresses",
           "fmt": "%N%n%O%n%A%n%Z  %C"},
}

# States a post office has named since the metadata was written, with their short forms: Correos
# de México writes Mexico City, a state since 2016, "Ciudad de México" or "CDMX".
STATES_ADDED = {"MX": [("CDMX", "Ciudad de México")]}

# The names each post office writes its country by, and the UPU's, where neither the metadata
# nor the Unicode locale data spell them: Korea Post ("Rep. of KOREA", "REPUBLIC OF KOREA"), the
# UPU ("Korea (Rep.)", "Hong Kong, China"), ISO 3166 ("Korea, Republic of"), China Post
# ("P.R. China"), Česká pošta ("Česká republika"), Emirates Post ("UAE"), SAPO ("Republic of
# South Africa"), Singapore Post ("Republic of Singapore").
POST_OFFICE_NAMES = {
    "KR": ["Republic of Korea", "Rep. of Korea", "Korea, Republic of", "Korea (Rep.)", "Korea"],
    "CN": ["People's Republic of China", "P.R. China", "PR China"],
    "HK": ["Hong Kong, China", "Hong Kong SAR"],
    "MO": ["Macao, China", "Macau"],
    "CZ": ["Česká republika"],
    "AE": ["UAE"],
    "ZA": ["Republic of South Africa", "RSA"],
    "SG": ["Republic of Singapore"],
}


def c_string(text):
    """A C string literal holding the UTF-8 text."""
    escaped = text.replace("\\", "\\\\").replace('"', '\\"')
    return '"' + escaped + '"'


def countries(path):
    with open(path, encoding="utf-8") as source:
        for line in source:
            key, _, value = line.rstrip("\n").partition("=")
            if not re.fullmatch(r"data/[A-Z]{2}", key):
                continue
            yield json.loads(value)


def closing_bracket(pattern, start):
    """Where the group opened at start closes."""
    depth = 0
    index = start
    while index < len(pattern):
        char = pattern[index]
        if char == "\\":
            index += 1
        elif char == "(":
            depth += 1
        elif char == ")":
            depth -= 1
            if depth == 0:
                return index
        index += 1
    sys.exit("unbalanced postcode pattern: " + pattern)


def required_postcode(code, pattern):
    """The pattern without the "(...)?" that makes a whole postcode optional: the metadata writes
    so a country whose addresses may go without one, but a pattern that matches the empty text
    finds a postcode at every character of any text."""
    if not pattern or not re.fullmatch(pattern, ""):
        return pattern
    if pattern.startswith("(") and pattern.endswith(")?") and \
            closing_bracket(pattern, 0) == len(pattern) - 2:
        inner = pattern[1:-2]
        inner = inner[2:] if inner.startswith("?:") else inner
        if not re.fullmatch(inner, ""):
            return inner
    sys.exit(code + "'s postcode pattern matches the empty text: " + pattern)


def order_of(fmt):
    """The layout's parts and line ends, without its separators and fixed words."""
    return re.findall(r"%[A-Za-z]", fmt)


def with_post_office_practice(code, entry):
    """The entry with its post office's layout, postcode and states, the names it writes, and
    the metadata's layouts that practice replaced in another order, which people still write.
    Answers the source of the layout taken."""
    practice = dict(POST_OFFICE_PRACTICE.get(code, {}))
    source = practice.pop("source", "Google's address metadata")
    older = []
    for field in ("fmt", "lfmt"):
        if field in practice and entry[field] and \
                order_of(entry[field]) != order_of(practice[field]):
            older.append(entry[field])
    entry.update(practice)
    entry["ofmt"] = "~".join(older)
    for key, name in STATES_ADDED.get(code, []):
        entry["sub_keys"] += "~" + key
        entry["sub_names"] += "~" + name
    entry["names"] = "~".join(POST_OFFICE_NAMES.get(code, []))
    return source


def main(source_path, out_path):
    rows = []
    for country in countries(source_path):
        # "ZZ" holds the layout of every country that has none of its own.
        code = country["id"].rpartition("/")[2]
        country.setdefault("key", code)
        entry = {field: country.get(field, "") for field in FIELDS}
        for field, value in SUPPLEMENTS.get(code, {}).items():
            entry[field] = value
        for field, suffix in SUPPLEMENT_SUFFIX.get(code, {}).items():
            entry[field] = "(?:" + entry[field] + ")" + suffix
        source = with_post_office_practice(code, entry)
        entry["zip"] = required_postcode(code, entry["zip"])
        rows.append("    // " + code + ": " + source)
        rows.append("    {" + ", ".join(c_string(entry[field]) for field in COLUMNS) + "},")
    with open(out_path, "w", encoding="utf-8") as out:
        out.write("// Generated by tools/refdata/postaltable.py from Google's address metadata\n")
        out.write("// (tools/refdata/source/countryinfo.txt, Apache License 2.0). Do not edit.\n")
        out.write("// " + ", ".join(COLUMNS) + "\n")
        out.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: postaltable.py countryinfo.txt countrytable.inc")
    main(sys.argv[1], sys.argv[2])
