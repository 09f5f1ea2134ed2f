/*
 * Checks how values are written into connection strings and how each provider's template is put
 * together. kValues pairs a raw value with the text ConnectionStringValue must produce: plain text
 * goes in as typed, and text holding ';', quotes, braces or blanks at either end is wrapped in
 * double quotes with inner double quotes doubled. The template tests fix whole strings byte for
 * byte. The round-trip test then parses every built string with ado::mapping::ParseOleDb and
 * requires each value to come back unchanged, which keeps the quoting rules and the parser in
 * step.
 */
#include "db/ConnectionString.h"
#include "db/ado/ProviderMapping.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// value is the raw field text; written is the exact text it must become inside a connection
// string.
struct ValueCase {
    std::string value, written;
};

// How a field value goes into a string: plain values as typed, others quoted.
const std::vector<ValueCase> kValues = {
    {"", ""},
    {"scott", "scott"},
    {"a b", "a b"},                       // inner blanks are kept by every reader
    {"a=b", "a=b"},                       // only the first '=' of a part separates
    {"中文密码", "中文密码"},
    {"/home/张三/db.mdb", "/home/张三/db.mdb"},
    {"pa;ss", "\"pa;ss\""},
    {"say \"hi\"", "\"say \"\"hi\"\"\""},
    {"O'Brien", "\"O'Brien\""},
    {"'", "\"'\""},
    {"\"", "\"\"\"\""},
    {"{x}", "\"{x}\""},
    {"a}b", "\"a}b\""},
    {" lead", "\" lead\""},
    {"trail ", "\"trail \""},
    {"\ttab", "\"\ttab\""},
    {"  ", "\"  \""},
    {";\"'{} ", "\";\"\"'{} \""},
};

// The raw value is streamed into the failure message, so a mismatch names its row.
TEST(ConnectionStringTest, FieldValues) {
    for (const auto& c : kValues) EXPECT_EQ(ConnectionStringValue(c.value), c.written) << c.value;
}

// The expected strings keep the templates' blanks before Password and PWD and after "UID=", plus
// Sybase's fixed DRIVER braces and empty DSN. A backslash or non-ASCII path is not quoted.
TEST(ConnectionStringTest, TemplatesForPlainValues) {
    EXPECT_EQ(MakeOracleConnectionString("orcl", "scott", "tiger"),
              "Provider=MSDAORA;Data Source=orcl;User ID=scott; Password=tiger");
    EXPECT_EQ(MakeSqlServerConnectionString("host\\inst", "pubs", "sa", "secret"),
              "Provider=SQLOLEDB.1;Data Source=host\\inst;Initial Catalog=pubs;User ID=sa; PWD=secret");
    EXPECT_EQ(MakeSybaseConnectionString("syb1", "master", "sa", "pw"),
              "Provider=MSDASQL.1;DRIVER={Sybase System 11};Persist Security Info=False;DSN=;"
              "SRVR=syb1;DB=master;UID= sa;PWD=pw");
    EXPECT_EQ(MakeAccessConnectionString("/data/中文.mdb"),
              "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/data/中文.mdb");
}

// An empty field leaves "key=" with nothing after it; empty values are never wrapped in quotes.
TEST(ConnectionStringTest, TemplatesForEmptyFields) {
    EXPECT_EQ(MakeOracleConnectionString("", "", ""), "Provider=MSDAORA;Data Source=;User ID=; Password=");
    EXPECT_EQ(MakeSqlServerConnectionString("", "", "", ""),
              "Provider=SQLOLEDB.1;Data Source=;Initial Catalog=;User ID=; PWD=");
    EXPECT_EQ(MakeSybaseConnectionString("", "", "", ""),
              "Provider=MSDASQL.1;DRIVER={Sybase System 11};Persist Security Info=False;DSN=;"
              "SRVR=;DB=;UID= ;PWD=");
    EXPECT_EQ(MakeAccessConnectionString(""), "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=");
}

// Only the field that needs it is quoted. "a;b\"c" becomes "\"a;b\"\"c\"", and " sa" is quoted for
// its leading blank, after the template's own "UID= ".
TEST(ConnectionStringTest, TemplatesQuoteOnlyTheFieldsThatNeedIt) {
    EXPECT_EQ(MakeSqlServerConnectionString("srv", "", "sa", "a;b\"c"),
              "Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=;User ID=sa; PWD=\"a;b\"\"c\"");
    EXPECT_EQ(MakeSybaseConnectionString("srv", "db", " sa", "{pw}"),
              "Provider=MSDASQL.1;DRIVER={Sybase System 11};Persist Security Info=False;DSN=;"
              "SRVR=srv;DB=db;UID= \" sa\";PWD=\"{pw}\"");
}

// The string as the data layer reads it when it opens the connection.
Pairs ParseConnectionString(const std::string& text) {
    // Keeps the parser's attributes in the order they appear, so the comparisons check both order
    // and content.
    Pairs pairs;
    for (const auto& a : ado::mapping::ParseOleDb(text)) pairs.emplace_back(a.key, a.value);
    return pairs;
}

// Builds the map from a range, so a key that appears twice keeps its first value.
std::map<std::string, std::string> AsMap(const Pairs& pairs) { return {pairs.begin(), pairs.end()}; }

// Every field value of the table, put into every field of every kind, reaches the data layer
// intact.
TEST(ConnectionStringTest, RoundTripThroughParser) {
    for (const auto& c : kValues) {
        const std::string& v = c.value;
        SCOPED_TRACE("value [" + v + "]");

        // Each field gets a different value built from v ("u" appended, "p" prepended), so two
        // swapped fields would show up.
        const auto oracle = ParseConnectionString(MakeOracleConnectionString(v, v + "u", "p" + v));
        EXPECT_EQ(oracle, (Pairs{{"Provider", "MSDAORA"}, {"Data Source", v}, {"User ID", v + "u"},
                                 {"Password", "p" + v}}));

        const auto sql = ParseConnectionString(MakeSqlServerConnectionString(v, v, v, v));
        EXPECT_EQ(sql, (Pairs{{"Provider", "SQLOLEDB.1"}, {"Data Source", v}, {"Initial Catalog", v},
                              {"User ID", v}, {"PWD", v}}));

        // The parsed DRIVER must come back without its braces, and UID must equal v, so the blank
        // the template writes after "UID=" must not reach the value.
        const auto sybase = ParseConnectionString(MakeSybaseConnectionString(v, "d", v, v));
        EXPECT_EQ(sybase, (Pairs{{"Provider", "MSDASQL.1"}, {"DRIVER", "Sybase System 11"},
                                 {"Persist Security Info", "False"}, {"DSN", ""}, {"SRVR", v},
                                 {"DB", "d"}, {"UID", v}, {"PWD", v}}));

        // Only the Access Data Source is checked, looked up by key through AsMap.
        EXPECT_EQ(AsMap(ParseConnectionString(MakeAccessConnectionString(v)))["Data Source"], v);
    }
}

}  // namespace
