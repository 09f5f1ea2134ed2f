/*
 * Turns an OLE DB or ODBC connection string into an ODBC connection string for a driver registered
 * on the machine. MapConnectionString parses the text into ordered key/value attributes. A string
 * with no Provider passes through unchanged; otherwise a mapper is chosen by the Provider value.
 * SQL Server and the Sybase driver name go to FreeTDS, MSDASQL passes ODBC keys on, Oracle
 * providers look for a registered Oracle driver, and Jet/ACE files go to MDB Tools or SQLite by
 * their header. The mappers build attributes and call Write, which quotes each value in the
 * driver's style. Failures return an OdbcTarget holding an error text and an SQLSTATE instead of a
 * connection string.
 */
#include "db/ado/ProviderMapping.h"

#include <algorithm>
#include <cctype>

namespace ado::mapping {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Only the four characters that IsBlank accepts are stripped; other whitespace stays.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

// Reads a value closed by `close`, where a doubled `close` stands for one. `pos` is just past
// the opening character and ends just past the closing one (or at the end of the text).
std::string ReadQuoted(std::string_view text, std::size_t& pos, char close) {
    std::string value;
    while (pos < text.size()) {
        // With close '}', the text a}}b} gives the value a}b and leaves pos just past the final
        // brace. An unclosed quote runs to the end of the text.
        const char c = text[pos++];
        if (c != close) {
            value += c;
        } else if (pos < text.size() && text[pos] == close) {
            value += close;
            ++pos;
        } else {
            break;
        }
    }
    return value;
}

// Pairs are kept in order, duplicates included. A key with no '=' gets an empty value. oleDbQuotes
// lets '"' and '\'' quote values as well as braces.
std::vector<Attribute> Parse(std::string_view text, bool oleDbQuotes) {
    std::vector<Attribute> attributes;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Blanks and stray semicolons between pairs are skipped, so ;;a=1 yields one attribute.
        if (IsBlank(text[pos]) || text[pos] == ';') {
            ++pos;
            continue;
        }
        // Key: up to '=' ("==" stands for a '=' inside the key).
        std::string key;
        // A ';' before any '=' ends the key. For example, flag;b=2 gives flag with an empty value,
        // then b.
        while (pos < text.size() && text[pos] != ';') {
            if (text[pos] == '=') {
                // For example, a==b=c gives the key a=b and the value c.
                if (pos + 1 < text.size() && text[pos + 1] == '=') {
                    key += '=';
                    pos += 2;
                    continue;
                }
                break;
            }
            key += text[pos++];
        }
        std::string value;
        if (pos < text.size() && text[pos] == '=') {
            ++pos;
            while (pos < text.size() && IsBlank(text[pos]) && text[pos] != ';') ++pos;
            const char first = pos < text.size() ? text[pos] : '\0';
            // Braces always quote. Quote marks quote only in OLE DB syntax, so an ODBC value that
            // starts with '"' is read as plain text.
            if (first == '{' || (oleDbQuotes && (first == '"' || first == '\''))) {
                ++pos;
                value = ReadQuoted(text, pos, first == '{' ? '}' : first);
                while (pos < text.size() && text[pos] != ';') ++pos;   // blanks after the quote
            } else {
                // An unquoted value runs to the next ';' or to the end, and is trimmed. When there
                // is no ';', find gives npos, which min turns into the text's size.
                const std::size_t end = std::min(text.find(';', pos), text.size());
                value = std::string(Trim(text.substr(pos, end - pos)));
                pos = end;
            }
        }
        // The key is trimmed but its case is kept; lookups compare with EqualsNoCase.
        attributes.push_back({std::string(Trim(key)), std::move(value)});
    }
    return attributes;
}

// These are keys of the OLE DB layer. Msdasql drops them rather than passing them to the ODBC
// driver, and maps a few of them to ODBC names.
const char* const kOleDbOnlyKeys[] = {
    "Provider", "Persist Security Info", "Prompt", "Window Handle", "Locale Identifier",
    "Connect Timeout", "Mode", "General Timeout", "OLE DB Services", "Extended Properties",
    "Data Source", "User ID", "Password", "Initial Catalog",
};

bool IsOleDbOnlyKey(std::string_view key) {
    return std::any_of(std::begin(kOleDbOnlyKeys), std::end(kOleDbOnlyKeys),
                       [&](const char* k) { return EqualsNoCase(key, k); });
}

// The first non-empty value among the keys.
std::string FirstOf(const std::vector<Attribute>& attributes,
                    std::initializer_list<std::string_view> keys) {
    // Keys are tried in order of preference. Only the first occurrence of each key is looked at,
    // and if that one is empty the next key is tried. For example, with Data Source empty and
    // Server=x, the result is x.
    for (std::string_view key : keys)
        if (const std::string* v = Find(attributes, key); v && !v->empty()) return *v;
    return {};
}

// Asks the machine for the full driver list on each call and compares names without regard to
// case.
bool IsRegistered(const Machine& machine, std::string_view driver) {
    const std::vector<std::string> drivers = machine.drivers();
    return std::any_of(drivers.begin(), drivers.end(),
                       [&](const std::string& d) { return EqualsNoCase(d, driver); });
}

// The result has an empty connection string; callers look at error and sqlState.
OdbcTarget Failure(std::string text, std::string sqlState) {
    OdbcTarget t;
    t.error = std::move(text);
    t.sqlState = std::move(sqlState);
    return t;
}

OdbcTarget NotInstalled(std::string_view driver, std::string_view package) {
    std::string text = "The ODBC driver \"" + std::string(driver) + "\" is not installed";
    if (!package.empty()) text += " (Debian package " + std::string(package) + ")";
    // IM002 is ODBC's state for a data source or driver that was not found.
    return Failure(text + ".", "IM002");
}

// Writes "DRIVER={driver}" (or "DSN=dsn" when driver is empty) and the attributes in the
// driver's quoting; fails when a value cannot be carried in its syntax.
OdbcTarget Write(const std::string& driver, DriverKind kind, const std::vector<Attribute>& attributes,
                 const std::string& dsn = {}) {
    OdbcTarget t;
    t.driver = driver;
    t.kind = kind;
    const QuoteStyle style = QuoteStyleOf(kind);
    std::string text;
    std::string value;
    if (driver.empty()) {
        // A DSN always gets brace quoting whatever the driver kind. Brace quoting never fails, so
        // the result is not checked.
        QuoteValue(dsn, QuoteStyle::Braces, value);
        text = "DSN=" + value;
    } else {
        text = "DRIVER={" + driver + "}";
    }
    for (const Attribute& a : attributes) {
        // One value that the style cannot carry fails the whole string. The error names the key
        // but does not include the value.
        if (!QuoteValue(a.value, style, value))
            return Failure("The value of " + a.key + " holds characters that the ODBC driver \"" +
                               driver + "\" cannot take in a connection string.",
                           "HY000");
        text += ";" + a.key + "=" + value;
    }
    t.connectionString = std::move(text);
    return t;
}

// At most five digits are allowed, so the stoi calls in the caller cannot overflow. The caller
// then checks the range 1 to 65535.
bool AllDigits(std::string_view s) {
    return !s.empty() && s.size() <= 5 &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string LocalHostIfDefault(std::string_view host) {
    if (host.empty() || host == "." || EqualsNoCase(host, "(local)")) return "localhost";
    return std::string(host);
}

// A server as SQL Server and Sybase users type it: "host", "host,port" (or "host:port"),
// "host\instance", or a freetds.conf entry. FreeTDS takes SERVER+PORT for a host and
// SERVERNAME for a freetds.conf entry, never both.
bool AppendTdsServer(std::string_view dataSource, const std::string& defaultPort,
                     const Machine& machine, std::vector<Attribute>& out, std::string& error) {
    std::string_view ds = Trim(dataSource);
    // A tcp: prefix is dropped, so tcp:db1,1500 is read as db1,1500.
    if (StartsWithNoCase(ds, "tcp:")) ds = Trim(ds.substr(4));
    // A name known to FreeTDS's configuration is passed alone as SERVERNAME, with no PORT.
    if (!ds.empty() && machine.isFreeTdsServerName(std::string(ds))) {
        out.push_back({"SERVERNAME", std::string(ds)});
        return true;
    }
    // With a backslash, no port is written. For example, .\SQLEXPRESS becomes
    // SERVER=localhost\SQLEXPRESS.
    if (const std::size_t slash = ds.find('\\'); slash != std::string_view::npos) {
        // FreeTDS asks the server's browser service for the instance's port.
        out.push_back({"SERVER", LocalHostIfDefault(Trim(ds.substr(0, slash))) + "\\" +
                                     std::string(Trim(ds.substr(slash + 1)))});
        return true;
    }
    std::size_t sep = ds.find(',');
    // A ':' counts as the separator only when there is exactly one. So db:1500 splits, but a host
    // with several colons is taken whole, with the default port.
    if (sep == std::string_view::npos && std::count(ds.begin(), ds.end(), ':') == 1)
        sep = ds.find(':');
    std::string port = defaultPort;
    std::string_view host = ds;
    if (sep != std::string_view::npos) {
        host = Trim(ds.substr(0, sep));
        const std::string_view p = Trim(ds.substr(sep + 1));
        // For example, db,0 and db,70000 fail. db, fails as well, because AllDigits rejects the
        // empty text. The message quotes whichever separator was used.
        if (!AllDigits(p) || std::stoi(std::string(p)) == 0 || std::stoi(std::string(p)) > 65535) {
            error = "The server \"" + std::string(ds) + "\" has no valid port number after \"" +
                    std::string(1, ds[sep]) + "\".";
            return false;
        }
        port = std::string(p);
    }
    // With no separator, the mapper's default port is written.
    out.push_back({"SERVER", LocalHostIfDefault(host)});
    out.push_back({"PORT", port});
    return true;
}

OdbcTarget FreeTds(const std::string& server, const std::string& database, const std::string& user,
                   const std::string& password, const char* tdsVersion,
                   const std::string& defaultPort, Machine& machine) {
    if (!IsRegistered(machine, "FreeTDS")) return NotInstalled("FreeTDS", "tdsodbc");
    std::vector<Attribute> attributes;
    std::string error;
    if (!AppendTdsServer(server, defaultPort, machine, attributes, error))
        return Failure(error, "08001");
    // DATABASE is added only when given, but UID and PWD are always written, even when empty.
    if (!database.empty()) attributes.push_back({"DATABASE", database});
    attributes.push_back({"UID", user});
    attributes.push_back({"PWD", password});
    // The callers pass 7.4 for the SQL Server providers and 5.0 for the Sybase driver name.
    attributes.push_back({"TDS_Version", tdsVersion});
    // The narrow API carries UTF-8 text.
    attributes.push_back({"ClientCharset", "UTF-8"});
    return Write("FreeTDS", DriverKind::FreeTDS, attributes);
}

OdbcTarget SqlServer(const std::vector<Attribute>& a, Machine& machine) {
    return FreeTds(FirstOf(a, {"Data Source", "Server", "Address", "Addr", "Network Address"}),
                   FirstOf(a, {"Initial Catalog", "Database"}), FirstOf(a, {"User ID", "UID", "User"}),
                   FirstOf(a, {"Password", "PWD"}), "7.4", "1433", machine);
}

std::string StripBraces(std::string_view s) {
    s = Trim(s);
    // For example, {FreeTDS} becomes FreeTDS, while {x is kept as it is.
    if (s.size() >= 2 && s.front() == '{' && s.back() == '}') s = s.substr(1, s.size() - 2);
    return std::string(s);
}

// MSDASQL: the ODBC attributes pass on; the OLE DB ones become their ODBC counterparts.
OdbcTarget Msdasql(const std::vector<Attribute>& a, Machine& machine) {
    const std::string driver = StripBraces(FirstOf(a, {"DRIVER"}));
    // The FreeTDS route is taken only when no driver of exactly that name is registered; a
    // registered one is used as named. NA is preferred over SRVR by list order.
    if (EqualsNoCase(driver, "Sybase System 11") && !IsRegistered(machine, driver)) {
        // Sybase's own driver is not on Linux: FreeTDS speaks the same protocol (TDS 5.0).
        // SRVR names the server (an interfaces/freetds.conf entry or a host), NA an address.
        return FreeTds(FirstOf(a, {"NA", "SRVR", "Server Name", "SERVER", "Data Source"}),
                       FirstOf(a, {"DB", "Database", "Initial Catalog"}),
                       FirstOf(a, {"UID", "LogonID", "User ID"}),
                       FirstOf(a, {"PWD", "Password"}), "5.0", "5000", machine);
    }
    std::vector<Attribute> odbc;
    for (const Attribute& attribute : a) {
        // DRIVER is dropped here because Write puts it first. OLE DB keys never reach the driver.
        if (IsOleDbOnlyKey(attribute.key) || EqualsNoCase(attribute.key, "DRIVER")) continue;
        // DSN is kept only when it has a value and no driver is named.
        if (EqualsNoCase(attribute.key, "DSN") && (attribute.value.empty() || !driver.empty()))
            continue;
        odbc.push_back(attribute);
    }
    // The ODBC key is added from its OLE DB synonym only when the string did not give it already,
    // so an explicit UID wins over User ID.
    const auto addUnless = [&](std::string_view key, std::initializer_list<std::string_view> from) {
        const std::string v = FirstOf(a, from);
        if (!v.empty() && !Find(odbc, key)) odbc.push_back({std::string(key), v});
    };
    addUnless("UID", {"User ID"});
    addUnless("PWD", {"Password"});
    addUnless("DATABASE", {"Initial Catalog"});
    // Extended Properties holds an ODBC string of its own. Its pairs are appended after the
    // others, so a key it repeats appears twice.
    if (const std::string* extended = Find(a, "Extended Properties"))
        for (Attribute& e : ParseOdbc(*extended)) odbc.push_back(std::move(e));
    if (driver.empty()) {
        // The DSN attribute is removed from the list because Write puts the DSN first.
        std::string dsn = FirstOf(a, {"DSN", "Data Source"});
        if (dsn.empty())
            return Failure("[unixODBC][Driver Manager]Data source name not found and no default "
                           "driver specified",
                           "IM002");
        odbc.erase(std::remove_if(odbc.begin(), odbc.end(),
                                  [](const Attribute& x) { return EqualsNoCase(x.key, "DSN"); }),
                   odbc.end());
        return Write({}, DriverKind::Other, odbc, dsn);
    }
    if (!IsRegistered(machine, driver)) return NotInstalled(driver, "");
    // The kind is judged from the registered library path as well as the name, so a driver
    // registered under another name is still recognised by its library.
    return Write(driver, DriverKindOf(machine.driverLibrary(driver), driver), odbc);
}

OdbcTarget Oracle(const std::vector<Attribute>& a, Machine& machine) {
    for (const std::string& driver : machine.drivers()) {
        // The first driver whose name starts with Oracle is used, in the order the machine lists
        // them. Data Source becomes DBQ.
        if (!StartsWithNoCase(driver, "Oracle")) continue;
        return Write(driver, DriverKind::Oracle,
                     {{"DBQ", FirstOf(a, {"Data Source"})},
                      {"UID", FirstOf(a, {"User ID", "UID"})},
                      {"PWD", FirstOf(a, {"Password", "PWD"})}});
    }
    return Failure("No Oracle ODBC driver is registered. Install Oracle's ODBC driver (Oracle "
                   "Instant Client) and register it in /etc/odbcinst.ini or ~/.odbcinst.ini under "
                   "a name that begins with \"Oracle\".",
                   "IM002");
}

OdbcTarget Jet(const std::vector<Attribute>& a, Machine& machine) {
    const std::string file = FirstOf(a, {"Data Source", "DBQ"});
    const char* driver = nullptr;
    const char* package = nullptr;
    std::vector<Attribute> attributes;
    // The file's contents, as judged by the machine, choose the driver rather than the provider
    // name. An empty name counts as missing.
    switch (file.empty() ? FileKind::Missing : machine.fileKind(file)) {
    case FileKind::Missing:
        return Failure("Could not find file '" + file + "'.", "HY000");
    case FileKind::Unreadable:
        return Failure("Could not open file '" + file + "': it cannot be read.", "HY000");
    case FileKind::Unknown:
        return Failure("Unrecognized database format '" + file + "'.", "HY000");
    case FileKind::Jet:
        driver = "MDBTools";
        package = "odbc-mdbtools";
        attributes.push_back({"DBQ", file});   // MDB Tools reads DBQ, not Database
        break;
    case FileKind::Sqlite:
        driver = "SQLite3";
        package = "libsqliteodbc";
        attributes.push_back({"Database", file});
        // Stream rows instead of reading the whole result at execute; never create a file.
        attributes.push_back({"StepAPI", "1"});
        attributes.push_back({"NoCreat", "1"});
        break;
    }
    if (!IsRegistered(machine, driver)) return NotInstalled(driver, package);
    const DriverKind kind = DriverKindOf(machine.driverLibrary(driver), driver);
    std::string quoted;
    // The file value is tested before Write, so that a name needing quotes can be swapped for the
    // machine's alias; SQLite and MDB Tools take no quoting.
    if (!QuoteValue(file, QuoteStyleOf(kind), quoted)) {
        // The driver cannot take this name in its connection string: give it another name.
        const std::string alias = machine.fileAlias(file);
        if (alias.empty())
            return Failure("The file name '" + file + "' holds characters that the ODBC driver \"" +
                               std::string(driver) + "\" cannot take; rename or move the file.",
                           "HY000");
        // In both cases the file attribute was pushed first, so front() is the one to replace.
        attributes.front().value = alias;
    }
    return Write(driver, kind, attributes);
}

}  // namespace

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::vector<Attribute> ParseOleDb(std::string_view text) { return Parse(text, true); }
std::vector<Attribute> ParseOdbc(std::string_view text) { return Parse(text, false); }

const std::string* Find(const std::vector<Attribute>& attributes, std::string_view key) {
    // When a key repeats, the first attribute with that key wins.
    for (const Attribute& a : attributes)
        if (EqualsNoCase(a.key, key)) return &a.value;
    return nullptr;
}

FileKind FileKindOfHeader(std::string_view h) {
    // The SQLite header is compared with its terminating null byte included.
    if (h.size() >= 16 && h.substr(0, 16) == std::string_view("SQLite format 3\0", 16))
        return FileKind::Sqlite;
    // The Jet/ACE text sits at offset 4, so at least 19 bytes are needed.
    if (h.size() >= 19 && (h.substr(4, 15) == "Standard Jet DB" || h.substr(4, 15) == "Standard ACE DB"))
        return FileKind::Jet;
    return FileKind::Unknown;
}

DriverKind DriverKindOf(std::string_view library, std::string_view name) {
    // This is a substring search that ignores case.
    const auto has = [](std::string_view s, std::string_view part) {
        for (std::size_t i = 0; i + part.size() <= s.size(); ++i)
            if (EqualsNoCase(s.substr(i, part.size()), part)) return true;
        return false;
    };
    // The library is tested before the name, and the first check that matches decides. For
    // example, the library /usr/lib/libtdsodbc.so with the name My SQL gives FreeTDS.
    for (std::string_view s : {library, name}) {
        if (has(s, "sqlite3odbc") || EqualsNoCase(s, "SQLite3")) return DriverKind::SQLite;
        if (has(s, "psqlodbc") || StartsWithNoCase(s, "PostgreSQL")) return DriverKind::PostgreSQL;
        if (has(s, "tdsodbc") || EqualsNoCase(s, "FreeTDS")) return DriverKind::FreeTDS;
        if (has(s, "mdbodbc") || EqualsNoCase(s, "MDBTools")) return DriverKind::MDBTools;
        if (StartsWithNoCase(s, "Oracle") || has(s, "libsqora")) return DriverKind::Oracle;
    }
    return DriverKind::Other;
}

QuoteStyle QuoteStyleOf(DriverKind kind) {
    switch (kind) {
    case DriverKind::FreeTDS: return QuoteStyle::BracesToLast;
    case DriverKind::SQLite:
    // With style None, any value that needs quoting makes Write fail.
    case DriverKind::MDBTools: return QuoteStyle::None;
    default: return QuoteStyle::Braces;
    }
}

bool QuoteValue(std::string_view value, QuoteStyle style, std::string& out) {
    // Quoting is needed for a ';', a leading '{', or a leading or trailing blank, which the parser
    // would otherwise trim away.
    const bool needsQuotes = value.find(';') != std::string_view::npos ||
                             (!value.empty() && (value.front() == '{' || IsBlank(value.front()) ||
                                                 IsBlank(value.back())));
    if (!needsQuotes) {
        out.assign(value);
        return true;
    }
    switch (style) {
    case QuoteStyle::None:
        return false;
    case QuoteStyle::BracesToLast:
        // FreeTDS ends the value at the first "};": a value holding one cannot be written.
        if (value.find("};") != std::string_view::npos) return false;
        out = "{" + std::string(value) + "}";
        return true;
    // Every '}' inside is doubled. For example, a}b;c becomes {a}}b;c}.
    case QuoteStyle::Braces:
        out = "{";
        for (char c : value) {
            out += c;
            if (c == '}') out += '}';
        }
        out += '}';
        return true;
    }
    return false;
}

OdbcTarget MapConnectionString(std::string_view text, Machine& machine) {
    // The text is parsed in OLE DB syntax to find Provider. An ODBC string is then parsed again in
    // ODBC syntax, where quote marks are plain characters.
    const std::vector<Attribute> a = ParseOleDb(text);
    const std::string* provider = Find(a, "Provider");
    if (!provider) {
        if (!Find(a, "DRIVER") && !Find(a, "DSN") && !Find(a, "FILEDSN"))
            return Failure("[unixODBC][Driver Manager]Data source name not found and no default "
                           "driver specified",
                           "IM002");
        // An ODBC string already: it reaches the driver manager unchanged.
        const std::vector<Attribute> odbc = ParseOdbc(text);
        OdbcTarget t;
        t.connectionString = std::string(text);
        // Only a named driver is checked against the registered drivers; a DSN or FILEDSN is
        // passed on unchecked.
        if (const std::string* driver = Find(odbc, "DRIVER")) {
            t.driver = *driver;
            if (!IsRegistered(machine, t.driver)) return NotInstalled(t.driver, "");
            t.kind = DriverKindOf(machine.driverLibrary(t.driver), t.driver);
        }
        return t;
    }
    // Provider names may carry a version suffix (".1") or none.
    const auto is = [&](std::string_view name) {
        // For example, SQLOLEDB.1 matches SQLOLEDB, but SQLOLEDBX does not.
        return EqualsNoCase(*provider, name) || StartsWithNoCase(*provider, std::string(name) + ".");
    };
    if (is("SQLOLEDB") || is("SQLNCLI") || is("MSOLEDBSQL")) return SqlServer(a, machine);
    if (is("MSDASQL")) return Msdasql(a, machine);
    if (is("MSDAORA") || is("OraOLEDB")) return Oracle(a, machine);
    if (is("Microsoft.Jet.OLEDB") || is("Microsoft.ACE.OLEDB")) return Jet(a, machine);
    return Failure("Provider cannot be found. It may not be properly installed.", "IM002");
}

}  // namespace ado::mapping
