#!/usr/bin/env python3
"""Writes the program's postal country table from Google's address metadata and OpenCage's
address-formatting templates.

    tools/refdata/postaltable.py tools/refdata/source/countryinfo.txt \
        tools/refdata/source/opencage-worldwide.yaml platform/addressbook/postal/countrytable.inc

One entry per country: its key, English name, layout ("fmt", and "lfmt" for Latin script where
the country has one), postcode pattern ("zip"), subdivision keys and names ("sub_keys",
"sub_names", "sub_lnames"), the parts written in capitals ("upper"), its language ("lang") and
the other names its post office and the UPU write it by ("names"), and the layouts in another
order that people write, which the reader reads beside the one written ("ofmt").
The layout written is the metadata's for every country, with the separators its post office asks
for; a post office's own where the metadata's has no place for a part the post office's places.
The orders read beside it are, for every country, those of the other sources that differ from
it: a post office's layout, and OpenCage's template (the one source that covers every country).
A comment above each entry names the source of its layout and of each order read.
The build never runs this; the generated file is committed.
"""

import json
import re
import sys

import yaml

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
SUPPLEMENT_SOURCE = {"IE": "An Post, Eircode"}
FACT_NAMES = {"fmt": "postcode's line", "zip": "postcode", "sub_keys": "states"}

# Each post office's postcode or states where the metadata's are older or missing.
POST_OFFICE_FACTS = {
    # Five-digit postcodes since 1 August 2015; the six-digit codes of before stay readable, as
    # address books still hold them.
    "KR": {"source": "Korea Post, postcode reform of 2015", "zip": r"\d{5}|\d{3}-\d{3}"},
    # The five-digit national postcode since 1 January 2018; the six-digit codes of before stay
    # readable.
    "VN": {"source": "Vietnam Post, national postcode of 2018", "zip": r"\d{5}|\d{6}"},
    # The provinces (il), by plate number, that "POSTCODE District/PROVINCE" names.
    "TR": {
        "source": "PTT, addressing rules",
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
}

# The separators a post office asks for between the parts of the metadata's layout, in the same
# order: the layout written is the metadata's with these separators.
POST_OFFICE_SEPARATORS = {
    # "CITY, ST ZIP": a comma after the town keeps a town of several words whole; the same in
    # the territories whose mail the USPS carries.
    **{code: ("USPS Publication 28", "%N%n%O%n%A%n%C, %S %Z")
       for code in ("US", "AS", "FM", "GU", "MH", "MP", "PW", "UM", "VI")},
    # No punctuation, two spaces between the province and the postal code.
    "CA": ("Canada Post, Addressing Guidelines", "%N%n%O%n%A%n%C %S  %Z"),
    # Two spaces between the postcode and the town.
    "CZ": ("EU Interinstitutional Style Guide, postal addresses", "%N%n%O%n%A%n%Z  %C"),
    "SK": ("EU Interinstitutional Style Guide, postal addresses", "%N%n%O%n%A%n%Z  %C"),
}

# The layouts post offices write their addresses in where they differ from the metadata's. The
# metadata's layout is the one written, and the post office's is read as an order people write
# ("ofmt"), except where the metadata's has no place for a part the address book keeps (the town,
# the state) that the post office's places: written after the street on a line of its own, in no
# order anyone writes, it would be read as another part. There the post office's is written, and
# the metadata's read.
POST_OFFICE_LAYOUTS = {
    # Flat and floor, building, number and street, the district, then "Hong Kong", "Kowloon" or
    # "New Territories"; in Chinese the other way round.
    "HK": {"source": "Hongkong Post, Post Office Guide",
           "fmt": "%S%n%C%n%A%n%O%n%N", "lfmt": "%N%n%O%n%A%n%C%n%S"},
    # Street and house, the locality, the region, and the index last.
    "RU": {"source": "Russian Post, addressing rules", "fmt": "%N%n%O%n%A%n%C%n%S%n%Z"},
    # The province on a line of its own below the postcode and town.
    "ES": {"source": "Correos, addressing guide", "fmt": "%N%n%O%n%A%n%Z %C%n%S"},
    # The town and the postcode share the last line ("Singapore 408600").
    "SG": {"source": "Singapore Post, addressing guidelines", "fmt": "%N%n%O%n%A%n%C %Z"},
    # "POSTCODE District/PROVINCE" on the last line.
    "TR": {"source": "PTT, addressing rules", "fmt": "%N%n%O%n%A%n%Z %C/%S"},
}

GOOGLE = "Google's address metadata"
OPENCAGE = "OpenCage address-formatting worldwide.yaml"

# OpenCage's components as the parts of a layout: the street, the sub-locality, the town, the
# state and the postcode; "" for a component the address book keeps no part for (the country is
# written after the layout, the addressee and the building's name are the street's lines).
OPENCAGE_PARTS = {
    "house_number": "%A", "road": "%A",
    "suburb": "%D", "city_district": "%D", "neighbourhood": "%D",
    "city": "%C", "town": "%C", "village": "%C", "hamlet": "%C", "municipality": "%C",
    "postal_city": "%C",
    "state": "%S", "state_code": "%S", "region": "%S", "province": "%S",
    "postcode": "%Z",
}
PART_NAMES = {"%C": "the town", "%S": "the state"}
OPENCAGE_MAIN = {"%A": "road", "%D": "suburb", "%C": "city", "%S": "state", "%Z": "postcode"}
OPENCAGE_PRECEDENCE = ("%C", "%S", "%Z", "%A", "%D")

# States a post office has named since the metadata was written, with their short forms: Correos
# de México writes Mexico City, a state since 2016, "Ciudad de México" or "CDMX".
STATES_ADDED = {"MX": [("CDMX", "Ciudad de México")]}

# The names each post office writes its country by, and the UPU's, where neither the metadata
# nor the Unicode locale data spell them: Korea Post ("Rep. of KOREA", "REPUBLIC OF KOREA"), the
# UPU ("Korea (Rep.)", "Hong Kong, China", "Palestine"), ISO 3166 ("Korea, Republic of",
# "Bahamas (the)" and "Gambia (the)" with the article their names are written with, "Côte
# d'Ivoire" with the apostrophe of ASCII, "Sao Tome and Principe", "Saint Vincent and the
# Grenadines", "Syrian Arab Republic", "Micronesia (Federated States of)", "the former Yugoslav
# Republic of Macedonia" as it was named until 2019), China Post ("P.R. China"), Česká pošta
# ("Česká republika"), Emirates Post ("UAE"), SAPO ("Republic of South Africa"), Singapore Post
# ("Republic of Singapore"); the countries' official names in their own languages (Syria's,
# Lebanon's and Oman's in Arabic, the Russian Federation's in Russian, Palestine's, the French
# Southern and Antarctic Lands' in French); the English name Timor-Leste had before 2002.
POST_OFFICE_NAMES = {
    "KR": ["Republic of Korea", "Rep. of Korea", "Korea, Republic of", "Korea (Rep.)", "Korea"],
    "CN": ["People's Republic of China", "P.R. China", "PR China"],
    "HK": ["Hong Kong, China", "Hong Kong SAR"],
    "MO": ["Macao, China", "Macau"],
    "CZ": ["Česká republika"],
    "AE": ["UAE"],
    "ZA": ["Republic of South Africa", "RSA"],
    "SG": ["Republic of Singapore"],
    "BS": ["The Bahamas", "Commonwealth of The Bahamas"],
    "GM": ["The Gambia", "Republic of The Gambia"],
    "CI": ["Côte d'Ivoire", "Cote d'Ivoire"],
    "ST": ["São Tomé and Príncipe", "Sao Tome and Principe"],
    "VC": ["Saint Vincent and the Grenadines"],
    "SY": ["Syrian Arab Republic", "الجمهورية العربية السورية"],
    "LB": ["Lebanese Republic", "الجمهورية اللبنانية"],
    "OM": ["Sultanate of Oman", "سلطنة عمان"],
    "RU": ["Российская Федерация"],
    "PS": ["Palestine", "State of Palestine", "فلسطين"],
    "FM": ["Federated States of Micronesia", "Micronesia (Federated States of)"],
    "MK": ["The former Yugoslav Republic of Macedonia", "F.Y.R.O.M.", "FYROM"],
    "TF": ["Terres australes et antarctiques françaises"],
    "TL": ["East Timor"],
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


def reading_order(fmt, rest):
    """The lines of the parts the reader reads in the layout (street, sub-locality, town, state,
    postcode), the rest of the world's layout where the country has none. A sub-locality on a line
    of its own is read as the street's last line."""
    lines = []
    for line in (fmt or rest).split("%n"):
        parts = tuple(part for part in order_of(line) if part in ("%A", "%D", "%C", "%S", "%Z"))
        if parts and parts != ("%D",):
            lines.append(parts)
    return tuple(lines)


def same_order(order, other):
    """Whether the order writes its parts as the other writes them: a part the order has no place
    for is not weighed (OpenCage's templates leave out the postcode of some countries)."""
    held = {part for line in order for part in line}
    restricted = tuple(line for line in (tuple(p for p in line if p in held) for line in other)
                       if line)
    return order == restricted


def opencage_templates(path):
    """Each country's template in OpenCage's worldwide.yaml: its own, else the one of the country
    whose layout it uses, else the default."""
    with open(path, encoding="utf-8") as source:
        conf = yaml.safe_load(source)
    default = conf["default"]["address_template"]
    templates = {}
    for code, entry in conf.items():
        if not re.fullmatch(r"[A-Z]{2}", str(code)) or not isinstance(entry, dict):
            continue
        templates[code] = entry.get("address_template") or entry.get("fallback_template")
    for code, entry in conf.items():
        if str(code) in templates and not templates[str(code)] and entry.get("use_country"):
            templates[str(code)] = templates.get(entry["use_country"])
    return {code: template or default for code, template in templates.items()}, default


def spacing(text):
    """The text between two parts of a template's line as a layout writes it: ", " for a comma,
    " - " for a dash, a space for spaces."""
    words = " ".join(text.split())
    if not words:
        return " "
    if words.startswith(","):
        return ", " + words[1:].strip() if words[1:].strip() else ", "
    return " " + words + " "


def layout_of_template(template):
    """OpenCage's template as a layout. Each part stands where the template writes its main
    component (the road, the suburb, the city, the state, the postcode), else where it first
    writes one of its components; a "first" block that would write the country writes nothing
    after it; where a block is the place of several parts, the town, the state and the postcode
    go before the street and the sub-locality. The plain text between two parts is kept as their
    separator. "" where the street shares its line with a part before it: no reading can tell
    where the street starts."""
    rows = []
    for row in template.strip().split("\n"):
        tokens = []  # each component or "first" block: the text before it and its components
        text = ""
        for token in re.findall(r"{{#first}}.*?{{/first}}|{{{\w+}}}|[^{]+", row.strip()):
            if not token.startswith("{{"):
                text += token
                continue
            names = []
            for alternative in token.split("||"):
                found = re.findall(r"{{{(\w+)}}}", alternative)
                if "country" in found:
                    break
                names += found
            tokens.append((text, names))
            text = ""
        rows.append(tokens)
    places = {}
    for part, main in OPENCAGE_MAIN.items():
        at = [(r, t) for r, tokens in enumerate(rows) for t, (_, names) in enumerate(tokens)
              if main in names]
        at = at or [(r, t) for r, tokens in enumerate(rows)
                    for t, (_, names) in enumerate(tokens)
                    if any(OPENCAGE_PARTS.get(name) == part for name in names)]
        if at:
            places.setdefault(at[0], []).append(part)
    layout = []
    for r, tokens in enumerate(rows):
        items = []
        text = ""
        for t, (before, _) in enumerate(tokens):
            text += before
            if (r, t) in places:
                items.append((text, min(places[(r, t)], key=OPENCAGE_PRECEDENCE.index)))
                text = ""
        if not items:
            continue
        if any(part == "%A" for _, part in items[1:]):
            return ""
        layout.append(items[0][1] + "".join(spacing(before) + part for before, part in items[1:]))
    return "%n".join(layout)


def with_post_office_practice(code, entry, google, opencage, rest):
    """The entry with its post office's separators, postcode and states, the names it writes,
    and the orders of the other sources that differ from the metadata's layouts, which people
    write and the reader reads. Answers the sources of the layout and of each order."""
    facts = dict(POST_OFFICE_FACTS.get(code, {}))
    sources = ["layout: " + GOOGLE]
    if code in SUPPLEMENTS:
        sources.append(", ".join(FACT_NAMES[field] for field in SUPPLEMENTS[code]) + ": " +
                       SUPPLEMENT_SOURCE[code])
    if facts:
        source = facts.pop("source")
        sources.append(", ".join(FACT_NAMES[field] for field in facts) + ": " + source)
    entry.update(facts)
    if code in POST_OFFICE_SEPARATORS:
        source, fmt = POST_OFFICE_SEPARATORS[code]
        if order_of(fmt) != order_of(entry["fmt"]):
            sys.exit(code + ": separators that change the order of " + entry["fmt"])
        if fmt != entry["fmt"]:
            entry["fmt"] = fmt
            sources.append("separators: " + source)
    layouts = dict(POST_OFFICE_LAYOUTS.get(code, {}))
    post_office = layouts.pop("source", "")
    # The layouts read beside those written, each with its source and whether it is read even
    # where it writes its parts in the order of one read already: Google's wherever another is
    # written, as Google writes the addresses it keeps so ("SINGAPORE %Z", no town).
    orders = []
    for field, fmt in layouts.items():
        placed = [part for part in ("%C", "%S") if part in fmt and part not in entry[field]]
        if placed:
            entry[field] = fmt
            sources[0] = "layout: " + post_office + " (the metadata's has no place for " + \
                " and ".join(PART_NAMES[part] for part in placed) + ")"
        else:
            orders.append((post_office, fmt, False))
    for field in ("fmt", "lfmt"):
        if google[field] and order_of(google[field]) != order_of(entry[field]):
            orders.append((GOOGLE, google[field], True))
    orders.append((OPENCAGE, layout_of_template(opencage), False))
    known = [reading_order(entry["fmt"], rest)]
    if entry["lfmt"]:
        known.append(reading_order(entry["lfmt"], rest))
    older = []
    for source, fmt, always in orders:
        order = reading_order(fmt, rest)
        # A template of no street (a place's name alone) is no order an address is written in.
        if not fmt or "%A" not in fmt or order in known or \
                (not always and any(same_order(order, other) for other in known)):
            continue
        known.append(order)
        older.append(fmt)
        sources.append("read also: " + fmt + " (" + source + ")")
    entry["ofmt"] = "~".join(older)
    for key, name in STATES_ADDED.get(code, []):
        entry["sub_keys"] += "~" + key
        entry["sub_names"] += "~" + name
    entry["names"] = "~".join(POST_OFFICE_NAMES.get(code, []))
    return "; ".join(sources)


def main(source_path, opencage_path, out_path):
    templates, default = opencage_templates(opencage_path)
    rest = next(country["fmt"] for country in countries(source_path)
                if country["id"] == "data/ZZ")
    rows = []
    for country in countries(source_path):
        # "ZZ" holds the layout of every country that has none of its own.
        code = country["id"].rpartition("/")[2]
        country.setdefault("key", code)
        entry = {field: country.get(field, "") for field in FIELDS}
        google = {field: entry[field] for field in ("fmt", "lfmt")}
        for field, value in SUPPLEMENTS.get(code, {}).items():
            entry[field] = value
        for field, suffix in SUPPLEMENT_SUFFIX.get(code, {}).items():
            entry[field] = "(?:" + entry[field] + ")" + suffix
        template = default if code == "ZZ" else templates.get(code, default)
        source = with_post_office_practice(code, entry, google, template, rest)
        entry["zip"] = required_postcode(code, entry["zip"])
        rows.append("    // " + code + ": " + source)
        rows.append("    {" + ", ".join(c_string(entry[field]) for field in COLUMNS) + "},")
    with open(out_path, "w", encoding="utf-8") as out:
        out.write("// Generated by tools/refdata/postaltable.py from Google's address metadata\n")
        out.write("// (tools/refdata/source/countryinfo.txt, Apache License 2.0) and OpenCage's\n")
        out.write("// address-formatting templates (tools/refdata/source/opencage-worldwide.yaml,\n")
        out.write("// MIT licence). Do not edit.\n")
        out.write("// " + ", ".join(COLUMNS) + "\n")
        out.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: postaltable.py countryinfo.txt opencage-worldwide.yaml countrytable.inc")
    main(sys.argv[1], sys.argv[2], sys.argv[3])
