// Turns the OLE DB connection strings of the login dialogs into ODBC connection strings.
// Pure text logic: every fact about the machine (registered drivers, files, freetds.conf) comes
// through the Machine interface, so the mapping is tested with a table of cases.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ado::mapping {

struct Attribute {
    std::string key;
    std::string value;
};

// OLE DB grammar: key=value pairs split at ';'; keys and unquoted values are trimmed; a value
// may be quoted with "..." or '...' (the quote doubled inside) or, as ODBC does, with {...}
// ('}}' inside for '}').
std::vector<Attribute> ParseOleDb(std::string_view text);
// ODBC grammar: only {...} quotes.
std::vector<Attribute> ParseOdbc(std::string_view text);
// The value of the first attribute named key (case-insensitive), or nullptr.
const std::string* Find(const std::vector<Attribute>& attributes, std::string_view key);
bool EqualsNoCase(std::string_view a, std::string_view b);

enum class FileKind { Missing, Unreadable, Jet, Sqlite, Unknown };
// Jet/ACE files say "Standard Jet DB" / "Standard ACE DB" at offset 4; SQLite files begin
// with "SQLite format 3" and a NUL.
FileKind FileKindOfHeader(std::string_view firstBytes);

enum class DriverKind { Other, SQLite, PostgreSQL, FreeTDS, MDBTools, Oracle };
// Recognises a driver by its library file (libtdsodbc.so ...) or, failing that, its name.
DriverKind DriverKindOf(std::string_view library, std::string_view name);

// How a driver reads a value that needs quoting in its connection string.
enum class QuoteStyle {
    Braces,          // ODBC: {...} with '}' doubled inside
    BracesToLast,    // FreeTDS: {...} up to the '}' before ';' or the end; '}}' is not undone
    None,            // SQLite3, MDB Tools: no quoting at all, a value runs to the next ';'
};
QuoteStyle QuoteStyleOf(DriverKind kind);
// The value as the driver must see it; false when the style cannot carry it.
bool QuoteValue(std::string_view value, QuoteStyle style, std::string& out);

// What the mapping asks of the machine.
class Machine {
public:
    virtual ~Machine() = default;
    virtual std::vector<std::string> drivers() const = 0;   // registered ODBC driver names
    virtual std::string driverLibrary(const std::string& driver) const = 0;
    virtual FileKind fileKind(const std::string& path) const = 0;
    virtual bool isFreeTdsServerName(const std::string& name) const = 0;
    // Another name for path that a driver without quoting can take (no ';', no braces, no outer
    // blanks), valid until the Machine is destroyed; empty when none can be made.
    virtual std::string fileAlias(const std::string& path) = 0;
};

struct OdbcTarget {
    std::string connectionString;   // empty when error is set
    std::string driver;             // registered driver name; empty for a DSN
    DriverKind kind = DriverKind::Other;
    std::string error;              // a clear text when the string cannot be served
    std::string sqlState;
    bool ok() const { return error.empty(); }
};

// Provider=SQLOLEDB.1 -> FreeTDS (TDS 7.4); Provider=MSDASQL.1 -> its ODBC attributes, with
// DRIVER={Sybase System 11} served by FreeTDS (TDS 5.0) unless a driver of that name is
// registered; Provider=MSDAORA -> the driver whose name starts with "Oracle";
// Provider=Microsoft.Jet.OLEDB.4.0 -> MDB Tools or SQLite3 by the file's content. A string
// without Provider but with DRIVER= or DSN= is an ODBC string and passes unchanged.
OdbcTarget MapConnectionString(std::string_view text, Machine& machine);

}  // namespace ado::mapping
