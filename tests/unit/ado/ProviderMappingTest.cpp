// The OLE DB -> ODBC connection-string mapping, against a machine described in the test.
#include "db/ado/DriverQuirks.h"
#include "db/ado/ProviderMapping.h"

#include <gtest/gtest.h>

#include <map>

using namespace ado::mapping;

namespace {

// Stands in for the host: the registered ODBC drivers with their libraries, the kind of each known
// file, a FreeTDS server-name check and file aliasing. All are held in plain fields that a test
// may change before mapping.
class FakeMachine : public Machine {
public:
    // Name-to-library pairs, in the order drivers() reports them.
    std::vector<std::pair<std::string, std::string>> registered = {
        {"FreeTDS", "libtdsodbc.so"},        {"SQLite3", "libsqlite3odbc.so"},
        {"MDBTools", "libmdbodbc.so"},       {"PostgreSQL Unicode", "psqlodbcw.so"},
    };
    // A path absent from this map is Missing; the key with a leading blank only matches a Data
    // Source that keeps that blank.
    std::map<std::string, FileKind> files = {
        {"/data/a.mdb", FileKind::Jet},      {"/data/a.db", FileKind::Sqlite},
        {"/data/notes.txt", FileKind::Unknown}, {"/data/locked.mdb", FileKind::Unreadable},
        {"/data/x;y.db", FileKind::Sqlite},  {" /data/blank.mdb", FileKind::Jet},
    };
    // Each path handed to fileAlias, in call order.
    std::vector<std::string> aliases;

    std::vector<std::string> drivers() const override {
        std::vector<std::string> names;
        for (const auto& d : registered) names.push_back(d.first);
        return names;
    }
    // An unregistered driver yields an empty library name.
    std::string driverLibrary(const std::string& driver) const override {
        for (const auto& d : registered)
            if (d.first == driver) return d.second;
        return {};
    }
    FileKind fileKind(const std::string& path) const override {
        const auto it = files.find(path);
        return it == files.end() ? FileKind::Missing : it->second;
    }
    // Only this one name counts as a server listed in freetds.conf.
    bool isFreeTdsServerName(const std::string& name) const override { return name == "egServer50"; }
    // Every path gets the same alias, which the cases for file names with ';' or an outer blank
    // expect in their output.
    std::string fileAlias(const std::string& path) override {
        aliases.push_back(path);
        return "/tmp/quorvex-alias/db";
    }
};

// One mapping case; error defaults to false, so a successful case lists only three fields.
struct Case {
    const char* name;
    const char* input;
    const char* expected;   // the ODBC string, or a part of the error text when error is set
    bool error = false;
};

// Each row is one parameter of the ProviderMapping suite, named after its first field.
const Case kCases[] = {
    // SQL Server -> FreeTDS 7.4; Data Source as SQL Server users type it.
    {"sql server template", "Provider=SQLOLEDB.1;Data Source=db1;Initial Catalog=sales;User ID=sa; PWD=secret",
     "DRIVER={FreeTDS};SERVER=db1;PORT=1433;DATABASE=sales;UID=sa;PWD=secret;TDS_Version=7.4;ClientCharset=UTF-8"},
    {"host and port", "Provider=SQLOLEDB.1;Data Source=10.1.2.3,1500;Initial Catalog=;User ID=sa; PWD=",
     "DRIVER={FreeTDS};SERVER=10.1.2.3;PORT=1500;UID=sa;PWD=;TDS_Version=7.4;ClientCharset=UTF-8"},
    {"named instance", "Provider=SQLOLEDB.1;Data Source=(local)\\SQLEXPRESS;Initial Catalog=db;User ID=u; PWD=p",
     "DRIVER={FreeTDS};SERVER=localhost\\SQLEXPRESS;DATABASE=db;UID=u;PWD=p;TDS_Version=7.4;ClientCharset=UTF-8"},
    {"freetds.conf entry", "Provider=SQLOLEDB.1;Data Source=egServer50;Initial Catalog=;User ID=u; PWD=p",
     "DRIVER={FreeTDS};SERVERNAME=egServer50;UID=u;PWD=p;TDS_Version=7.4;ClientCharset=UTF-8"},
    {"local server", "Provider=SQLOLEDB.1;Data Source=.;Initial Catalog=;User ID=u; PWD=p",
     "DRIVER={FreeTDS};SERVER=localhost;PORT=1433;UID=u;PWD=p;TDS_Version=7.4;ClientCharset=UTF-8"},
    {"bad port", "Provider=SQLOLEDB.1;Data Source=db1,12ab;User ID=u; PWD=p", "no valid port", true},
    {"password with semicolon", "Provider=SQLOLEDB.1;Data Source=db1;Initial Catalog=;User ID=sa; PWD=\"a;b\"",
     "DRIVER={FreeTDS};SERVER=db1;PORT=1433;UID=sa;PWD={a;b};TDS_Version=7.4;ClientCharset=UTF-8"},
    {"password with quote and braces", "Provider=SQLOLEDB.1;Data Source=db1;User ID=sa; PWD=\"{x\"\"}y\"",
     "DRIVER={FreeTDS};SERVER=db1;PORT=1433;UID=sa;PWD={{x\"}y};TDS_Version=7.4;ClientCharset=UTF-8"},
    {"password with outer blanks", "Provider=SQLOLEDB.1;Data Source=db1;User ID=sa; PWD=' pw '",
     "DRIVER={FreeTDS};SERVER=db1;PORT=1433;UID=sa;PWD={ pw };TDS_Version=7.4;ClientCharset=UTF-8"},
    {"password FreeTDS cannot carry", "Provider=SQLOLEDB.1;Data Source=db1;User ID=sa; PWD=\"x};y\"",
     "cannot take", true},

    // Sybase through MSDASQL: FreeTDS 5.0 unless "Sybase System 11" is registered.
    {"sybase template",
     "Provider=MSDASQL.1;DRIVER={Sybase System 11};Persist Security Info=False;DSN=;SRVR=syb1;DB=pubs;UID= sa;PWD=pw",
     "DRIVER={FreeTDS};SERVER=syb1;PORT=5000;DATABASE=pubs;UID=sa;PWD=pw;TDS_Version=5.0;ClientCharset=UTF-8"},
    {"sybase host:port",
     "Provider=MSDASQL.1;DRIVER={Sybase System 11};Persist Security Info=False;DSN=;SRVR=syb1:4100;DB=;UID= sa;PWD=",
     "DRIVER={FreeTDS};SERVER=syb1;PORT=4100;UID=sa;PWD=;TDS_Version=5.0;ClientCharset=UTF-8"},
    {"msdasql passes odbc attributes",
     "Provider=MSDASQL.1;Driver={PostgreSQL Unicode};Server=h;Port=5433;User ID=u;Password=p",
     "DRIVER={PostgreSQL Unicode};Server=h;Port=5433;UID=u;PWD=p"},
    {"msdasql dsn", "Provider=MSDASQL.1;Data Source=warehouse;User ID=u;Password=\"p;q\"",
     "DSN=warehouse;UID=u;PWD={p;q}"},
    {"msdasql missing driver", "Provider=MSDASQL.1;DRIVER={Nope 9};Server=x",
     "The ODBC driver \"Nope 9\" is not installed", true},

    // Oracle: the registered driver whose name begins with "Oracle".
    {"oracle without driver", "Provider=MSDAORA;Data Source=orcl;User ID=scott; Password=tiger",
     "No Oracle ODBC driver is registered", true},

    // Access: by the file's first bytes.
    {"jet file", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/data/a.mdb", "DRIVER={MDBTools};DBQ=/data/a.mdb"},
    {"sqlite file", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/data/a.db",
     "DRIVER={SQLite3};Database=/data/a.db;StepAPI=1;NoCreat=1"},
    {"missing file", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/data/gone.mdb",
     "Could not find file '/data/gone.mdb'.", true},
    {"empty file name", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=", "Could not find file ''.", true},
    {"not a database", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/data/notes.txt",
     "Unrecognized database format '/data/notes.txt'.", true},
    {"unreadable file", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/data/locked.mdb", "cannot be read", true},
    {"file name the driver cannot take", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"/data/x;y.db\"",
     "DRIVER={SQLite3};Database=/tmp/quorvex-alias/db;StepAPI=1;NoCreat=1"},
    {"file name with outer blank", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\" /data/blank.mdb\"",
     "DRIVER={MDBTools};DBQ=/tmp/quorvex-alias/db"},

    // ODBC strings pass unchanged; unknown providers and empty strings fail clearly.
    {"odbc string", "Driver={PostgreSQL Unicode};Server=127.0.0.1;Pwd={a;b}",
     "Driver={PostgreSQL Unicode};Server=127.0.0.1;Pwd={a;b}"},
    {"odbc string, driver missing", "Driver={Nope};Server=x", "The ODBC driver \"Nope\" is not installed", true},
    {"unknown provider", "Provider=Foo.Bar;Data Source=x", "Provider cannot be found", true},
    {"nothing to connect to", "", "Data source name not found", true},
};

// gtest prints a parameter through PrintTo, so failure messages show the case name instead of raw
// bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ProviderMapping : public testing::TestWithParam<Case> {};

// A fresh FakeMachine per case keeps changes and recorded aliases from carrying over between
// cases.
TEST_P(ProviderMapping, MapsToOdbc) {
    const Case& c = GetParam();
    FakeMachine machine;
    const OdbcTarget t = MapConnectionString(c.input, machine);
    // An error case needs the expected text somewhere in the error and no connection string at
    // all.
    if (c.error) {
        EXPECT_FALSE(t.ok());
        EXPECT_NE(t.error.find(c.expected), std::string::npos) << t.error;
        EXPECT_TRUE(t.connectionString.empty());
    } else {
        EXPECT_TRUE(t.ok()) << t.error;
        EXPECT_EQ(t.connectionString, c.expected);
    }
}

// Parameter names may hold only letters, digits and '_', so every other character becomes '_':
// "odbc string, driver missing" becomes "odbc_string__driver_missing".
INSTANTIATE_TEST_SUITE_P(Cases, ProviderMapping, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             std::string n;
                             for (const char* p = info.param.name; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

// Registering drivers changes the outcome. The Oracle driver is found by its name's prefix. A
// registered "Sybase System 11" is used instead of FreeTDS and keeps the Sybase keys, with the
// blank trimmed from UID.
TEST(ProviderMappingMachine, RegisteredDriversDecide) {
    FakeMachine machine;
    machine.registered.push_back({"Oracle 19 ODBC driver", "libsqora.so.19.1"});
    machine.registered.push_back({"Sybase System 11", "libsybdrvodb.so"});
    const OdbcTarget oracle = MapConnectionString("Provider=MSDAORA;Data Source=orcl;User ID=scott; Password=tiger", machine);
    EXPECT_EQ(oracle.connectionString, "DRIVER={Oracle 19 ODBC driver};DBQ=orcl;UID=scott;PWD=tiger");
    EXPECT_EQ(oracle.kind, DriverKind::Oracle);
    const OdbcTarget sybase = MapConnectionString(
        "Provider=MSDASQL.1;DRIVER={Sybase System 11};Persist Security Info=False;DSN=;SRVR=s;DB=d;UID= u;PWD=p", machine);
    EXPECT_EQ(sybase.connectionString, "DRIVER={Sybase System 11};SRVR=s;DB=d;UID=u;PWD=p");

    // Emptying the registry turns both mappings into errors, each checked by a word its message
    // must contain.
    machine.registered.clear();
    EXPECT_NE(MapConnectionString("Provider=SQLOLEDB.1;Data Source=h", machine).error.find("tdsodbc"), std::string::npos);
    EXPECT_NE(MapConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/data/a.mdb", machine).error.find("odbc-mdbtools"),
              std::string::npos);
}

// One string covers each quoting form. Blanks around keys and values are trimmed. "" inside double
// quotes and '' inside single quotes stand for one quote, and }} inside braces for one brace. ==
// in a key stands for a literal '='. An empty value and a key with no '=' are still attributes.
TEST(ConnectionStringGrammar, OleDbValues) {
    const std::vector<Attribute> a = ParseOleDb(
        "  Provider = X ;Password=\"a;\"\"b\" ;User ID='it''s';Data Source={c;}}d} ;Key==Eq=v;Empty=;Flag");
    ASSERT_EQ(a.size(), 7u);
    EXPECT_EQ(a[0].key, "Provider");
    EXPECT_EQ(a[0].value, "X");
    EXPECT_EQ(a[1].value, "a;\"b");
    EXPECT_EQ(a[2].value, "it's");
    EXPECT_EQ(a[3].value, "c;}d");
    EXPECT_EQ(a[4].key, "Key=Eq");
    EXPECT_EQ(a[4].value, "v");
    EXPECT_EQ(a[5].value, "");
    EXPECT_EQ(a[6].key, "Flag");
    // Find ignores case and returns a pointer to the value, or nullptr when no key matches.
    EXPECT_EQ(*Find(a, "password"), "a;\"b");
    EXPECT_EQ(Find(a, "missing"), nullptr);
    // In ODBC strings a quote is an ordinary character.
    EXPECT_EQ(ParseOdbc("PWD=\"x\";A={y;z}")[0].value, "\"x\"");
    // Braces still group in ODBC strings, so the ';' stays inside the value.
    EXPECT_EQ(ParseOdbc("PWD=\"x\";A={y;z}")[1].value, "y;z");
}

TEST(ConnectionStringGrammar, QuotingPerDriver) {
    struct Q {
        const char* value;
        QuoteStyle style;
        bool ok;
        const char* out;
    };
    // With Braces, "a}b" stays bare while "a;b}" and "{x" are braced, each inner '}' doubled.
    // BracesToLast braces "a;b}c" and " x" without doubling but refuses "a};b". None cannot carry
    // ';' yet passes blanks and the empty value.
    const Q cases[] = {
        {"plain", QuoteStyle::Braces, true, "plain"},
        {"a}b", QuoteStyle::Braces, true, "a}b"},
        {"a;b}", QuoteStyle::Braces, true, "{a;b}}}"},
        {"{x", QuoteStyle::Braces, true, "{{x}"},
        {"a;b}c", QuoteStyle::BracesToLast, true, "{a;b}c}"},
        {"a};b", QuoteStyle::BracesToLast, false, ""},
        {" x", QuoteStyle::BracesToLast, true, "{ x}"},
        {"a;b", QuoteStyle::None, false, ""},
        {"/tmp/a b/c.db", QuoteStyle::None, true, "/tmp/a b/c.db"},
        {"", QuoteStyle::None, true, ""},
    };
    for (const Q& q : cases) {
        std::string out;
        EXPECT_EQ(QuoteValue(q.value, q.style, out), q.ok) << q.value;
        // The output is compared only when quoting succeeded; a refused value's out is not
        // checked.
        if (q.ok) {
            EXPECT_EQ(out, q.out) << q.value;
        }
    }
}

TEST(FileKinds, FromFirstBytes) {
    // The explicit length 20 keeps the embedded NUL bytes in the view; the literal alone would end
    // at the first one.
    EXPECT_EQ(FileKindOfHeader(std::string_view("SQLite format 3\0rest", 20)), FileKind::Sqlite);
    EXPECT_EQ(FileKindOfHeader(std::string_view("\0\1\0\0Standard Jet DB\0", 20)), FileKind::Jet);
    EXPECT_EQ(FileKindOfHeader(std::string_view("\0\1\0\0Standard ACE DB\0", 20)), FileKind::Jet);
    // A header reading "SQLite format 2" and an empty header both come out Unknown.
    EXPECT_EQ(FileKindOfHeader("SQLite format 2"), FileKind::Unknown);
    EXPECT_EQ(FileKindOfHeader(""), FileKind::Unknown);
}

TEST(FileKinds, DriverKinds) {
    // Either argument can decide: a library path with an empty name, or a name with an empty
    // library, as the PostgreSQL and MDBTools lines show; here the FreeTDS library wins over the
    // name "SQL Server".
    EXPECT_EQ(DriverKindOf("libtdsodbc.so", "SQL Server"), DriverKind::FreeTDS);
    EXPECT_EQ(DriverKindOf("/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so", ""), DriverKind::PostgreSQL);
    EXPECT_EQ(DriverKindOf("", "MDBTools"), DriverKind::MDBTools);
    EXPECT_EQ(DriverKindOf("libsqlite3odbc.so", "x"), DriverKind::SQLite);
    // A driver matching none of the known kinds is Other.
    EXPECT_EQ(DriverKindOf("libmyodbc8w.so", "MySQL"), DriverKind::Other);
}

TEST(DriverQuirksTest, StatementsTheSqliteDriverWouldNeverRun) {
    using ado::quirks::driverNeverRunsDeferredStatementsWithoutColumns;
    struct Case {
        const char* sql;
        bool deferred;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"WITH x AS (SELECT 1) INSERT INTO t SELECT * FROM x", true},
             {"  -- note\r\n /* a */ with x as (select 1) delete from t", true},
             {"PRAGMA foreign_keys = ON", true},
             {"explain select 1", true},
             {"SELECT * FROM t", false},          // streamed, always has columns
             {"WITHOUT_ROWID_T", false},          // a word that only starts like one
             {"insert into t values (1)", false},
             {"/* unclosed comment", false},
             {"", false},
         }) {
        EXPECT_EQ(driverNeverRunsDeferredStatementsWithoutColumns(DriverKind::SQLite, c.sql), c.deferred) << c.sql;
        // For the PostgreSQL kind the answer is false for every statement listed.
        EXPECT_FALSE(driverNeverRunsDeferredStatementsWithoutColumns(DriverKind::PostgreSQL, c.sql)) << c.sql;
    }
}

}  // namespace
