// The ado layer against real drivers: SQLite files, a PostgreSQL server, the sample Access file
// through MDB Tools. Each driver's own behaviour is spelled out where the expectations differ.
#include "Support.h"

#include <set>

using namespace ado;
using namespace adotest;

namespace {

// Fixture run once per backend: SetUp builds that backend's connection string and opens the one
// connection every test shares, and TearDown drops the tables that table() queued.
class AdoDrivers : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        switch (GetParam()) {
        case Backend::SQLite:
            // The SQLite database lives in the fixture's temporary directory and is created with a
            // seed table before the connection opens, so the open finds an existing database file.
            m_file = m_dir.path() + "/test.db";
            MakeSqliteFile(m_file, {"create table seed(x integer)"});
            m_connectionString = JetString(m_file);
            break;
        case Backend::PostgreSQL:
            m_connectionString = PostgresConnectionString();
            break;
        case Backend::MDBTools:
            // The Access sample comes from the path in QUORVEX_MDB_SAMPLE; both file backends get
            // their connection string from JetString.
            m_connectionString = JetString(RequiredEnv("QUORVEX_MDB_SAMPLE"));
            break;
        }
        // An ASSERT in SetUp stops the test before Open is tried when the connection string is
        // empty.
        ASSERT_FALSE(m_connectionString.empty());
        m_conn = Open(m_connectionString);
    }
    void TearDown() override {
        // Each drop that fails is swallowed, so one missing table neither hides the test's own
        // result nor stops the remaining drops.
        for (const std::string& t : m_dropped) {
            try {
                Exec(m_conn, "drop table " + t);
            } catch (const AdoError&) {
            }
        }
    }
    // MDB Tools reads only: no table can be made there.
    bool writable() const { return GetParam() != Backend::MDBTools; }
    // Returns a fresh name from Unique. Only on PostgreSQL is a leftover table of that name
    // dropped first and the name queued for TearDown; the SQLite tables stay in the file in the
    // temporary directory.
    std::string table(const std::string& base) {
        const std::string name = Unique(base);
        if (GetParam() == Backend::PostgreSQL) {
            Exec(m_conn, "drop table if exists " + name);
            m_dropped.push_back(name);
        }
        return name;
    }
    // A table of n rows (id, a text with quotes and Chinese).
    std::string numbers(int n) {
        const std::string t = table("numbers");
        Exec(m_conn, "create table " + t + "(id integer, name varchar(40))");
        if (GetParam() == Backend::PostgreSQL) {
            // generate_series gives the rows on PostgreSQL: n = 3 yields ids 1..3 named O'Brien 名1
            // to O'Brien 名3, the doubled quote being SQL escaping for one quote.
            Exec(m_conn, "insert into " + t + " select g, 'O''Brien 名' || g from generate_series(1," +
                             std::to_string(n) + ") g");
        } else {
            // On the other writable backend a recursive CTE counts i from 1 up to n, giving the
            // same rows as the PostgreSQL branch.
            Exec(m_conn, "insert into " + t + " with recursive g(i) as (select 1 union all select i + 1 from g where i < " +
                             std::to_string(n) + ") select i, 'O''Brien 名' || i from g");
        }
        return t;
    }

    // Members are destroyed in reverse order of declaration, so m_conn is released before m_dir,
    // which holds the SQLite file.
    TempDir m_dir;
    std::string m_file;
    std::string m_connectionString;
    ConnectionPtr m_conn;
    std::vector<std::string> m_dropped;
};

// One expected column: its name, the ADO type and defined size the driver reports, and the cell
// text the layer renders.
struct Expected {
    const char* name;
    DataTypeEnum type;
    long definedSize;
    const char* text;
};

TEST_P(AdoDrivers, TypesDefinedSizesAndCellTexts) {
    std::string sql;
    std::vector<Expected> expected;
    switch (GetParam()) {
    case Backend::SQLite: {
        const std::string t = table("types");
        Exec(m_conn, "create table " + t +
                         "(i integer, d decimal(10,2), n numeric(10,2), f float, v varchar(20), c text, "
                         "dt date, ts timestamp, ts0 timestamp, b boolean, bin blob, nul integer)");
        Exec(m_conn, "insert into " + t +
                         " values (42, 12.5, 12.34, 0.1, 'O''Brien \"q\"', '中文字符', '2024-02-29', "
                         "'2024-02-29 13:45:30.250', '2024-02-29 00:00:00', 1, x'00FF10', null)");
        // The expected texts show the layer's rendering: ts loses its fractional seconds, a
        // midnight timestamp shows as its date alone, true shows as -1, a blob as 0x with
        // upper-case hex, and null as an empty text.
        sql = "select * from " + t;
        // The SQLite driver reports a declared DECIMAL as VARCHAR and NUMERIC as DOUBLE.
        expected = {{"i", adInteger, 4, "42"},        {"d", adVarChar, 10, "12.5"},
                    {"n", adDouble, 8, "12.34"},       {"f", adDouble, 8, "0.1"},
                    {"v", adVarChar, 20, "O'Brien \"q\""}, {"c", adLongVarChar, 65536, "中文字符"},
                    {"dt", adDBDate, 6, "2024-02-29"}, {"ts", adDBTimeStamp, 16, "2024-02-29 13:45:30"},
                    {"ts0", adDBTimeStamp, 16, "2024-02-29"}, {"b", adBoolean, 2, "-1"},
                    {"bin", adBinary, 255, "0x00FF10"}, {"nul", adInteger, 4, ""}};
        break;
    }
    case Backend::PostgreSQL: {
        const std::string t = table("types");
        Exec(m_conn, "create table " + t +
                         "(i integer, big bigint, d numeric(10,2), f float8, r real, v varchar(20), c text, "
                         "dt date, ts timestamp, ts0 timestamp, b boolean, bin bytea, nul integer)");
        Exec(m_conn, "insert into " + t +
                         " values (42, 9007199254740993, 12.5, 0.1, 0.1, 'O''Brien \"q\"', '中文字符', "
                         "'2024-02-29', '2024-02-29 13:45:30.25', '2024-02-29', false, '\\x00ff10', null)");
        sql = "select * from " + t;
        // 9007199254740993 is 2^53 + 1, which a double would round, so the exact text shows the
        // bigint is not carried as a double; numeric(10,2) keeps its scale as 12.50, false shows
        // as 0, and bytea '\x00ff10' comes back as 0x00FF10.
        expected = {{"i", adInteger, 4, "42"},         {"big", adBigInt, 8, "9007199254740993"},
                    {"d", adNumeric, 19, "12.50"},      {"f", adDouble, 8, "0.1"},
                    {"r", adSingle, 4, "0.1"},          {"v", adVarChar, 20, "O'Brien \"q\""},
                    {"c", adLongVarChar, 8190, "中文字符"}, {"dt", adDBDate, 6, "2024-02-29"},
                    {"ts", adDBTimeStamp, 16, "2024-02-29 13:45:30"},
                    {"ts0", adDBTimeStamp, 16, "2024-02-29"}, {"b", adBoolean, 2, "0"},
                    {"bin", adLongVarBinary, 2147483647, "0x00FF10"}, {"nul", adInteger, 4, ""}};
        break;
    }
    case Backend::MDBTools:
        // The sample file's third user; MDB Tools reports Text(255) with 510 bytes.
        sql = "select * from Users where UserId = 3";
        // The birthday is a timestamp at midnight, so like ts0 it shows as its date alone.
        expected = {{"UserId", adInteger, 4, "3"},          {"UserName", adVarChar, 510, "张三"},
                    {"UserSex", adVarChar, 510, "男"},       {"UserBirthday", adDBTimeStamp, 16, "1986-12-18"},
                    {"UserMarried", adBoolean, 2, "-1"}};
        break;
    }
    // Runs one query that must return exactly one row and compares every column three ways: the
    // field's CellText, CellText of its GetValue, and CellText of GetCollect by name. After
    // MoveNext the recordset must be at EOF, where reading a value throws.
    const auto check = [&](const std::string& query, const std::vector<Expected>& columns) {
        RecordsetPtr rs = Query(m_conn, query);
        // An ASSERT inside the lambda returns only from the lambda, so a failed check skips the
        // rest of that call while the test goes on.
        ASSERT_EQ(rs->State(), adStateOpen);
        ASSERT_FALSE(rs->IsEOF());
        FieldsPtr fields = rs->GetFields();
        ASSERT_EQ(fields->Count(), static_cast<long>(columns.size()));
        for (long i = 0; i < fields->Count(); ++i) {
            const Expected& e = columns[static_cast<std::size_t>(i)];
            FieldPtr f = fields->Item(i);
            EXPECT_EQ(f->Name(), e.name);
            EXPECT_EQ(f->Type(), e.type) << e.name;
            EXPECT_EQ(f->DefinedSize(), e.definedSize) << e.name;
            EXPECT_EQ(f->CellText(), e.text) << e.name;
            EXPECT_EQ(CellText(f->GetValue()), e.text) << e.name;
            EXPECT_EQ(CellText(rs->GetCollect(e.name)), e.text) << e.name;
        }
        rs->MoveNext();
        EXPECT_TRUE(rs->IsEOF());
        EXPECT_THROW(fields->Item(0)->GetValue(), AdoError);   // no current row at EOF
    };
    check(sql, expected);
    if (GetParam() == Backend::PostgreSQL) {
        // Without the long columns every column is bound and rows come in blocks.
        std::vector<Expected> bounded;
        std::string columns;
        // Keeps every column except c and bin, so the list reads "i, big, d, f, r, v, dt, ts, ts0,
        // b, nul".
        for (const Expected& e : expected) {
            if (e.type == adLongVarChar || e.type == adLongVarBinary) continue;
            bounded.push_back(e);
            columns += (columns.empty() ? "" : ", ") + std::string(e.name);
        }
        // substr from " from " keeps " from <table>", so this selects the listed columns of the
        // same single row.
        check("select " + columns + sql.substr(sql.find(" from ")), bounded);
    }
}

TEST_P(AdoDrivers, RecordsAffectedAndOpenOrClosedResults) {
    if (!writable()) {
        // MDB Tools refuses every change.
        CommandPtr cmd = Command::Create();
        cmd->PutRefActiveConnection(m_conn);
        cmd->PutCommandText("update Users set UserSex = 'x' where UserId = 1");
        EXPECT_THROW(cmd->Execute(), AdoError);
        // The text is read from the connection's error collection after Execute has thrown.
        EXPECT_NE(GetAdoErrorText(m_conn).find("Couldn't parse SQL"), std::string::npos) << GetAdoErrorText(m_conn);
        return;
    }
    const std::string t = table("counts");
    Exec(m_conn, "create table " + t + "(x integer)");
    // The three rows are 1, 2, 3; the update below matches 2 and 3, leaving 1, 12, 13.
    EXPECT_EQ(Exec(m_conn, "insert into " + t + " values (1), (2), (3)"), 3);
    CommandPtr cmd = Command::Create();
    cmd->PutRefActiveConnection(m_conn);
    cmd->PutCommandText("update " + t + " set x = x + 10 where x > 1");
    // affected starts at -5, so each check proves Execute wrote the count.
    long affected = -5;
    RecordsetPtr closed = cmd->Execute(&affected);
    EXPECT_EQ(affected, 2);
    EXPECT_EQ(closed->State(), adStateClosed);
    EXPECT_THROW(closed->IsEOF(), AdoError);
    // The largest x is now 13, so this matches nothing: the count must be 0 and the result still
    // closed.
    cmd->PutCommandText("update " + t + " set x = 0 where x > 100");   // no row: SQL_NO_DATA
    EXPECT_EQ(cmd->Execute(&affected)->State(), adStateClosed);
    EXPECT_EQ(affected, 0);
    // Removes the 1, leaving 12 and 13, which the final ordered read checks.
    cmd->PutCommandText("delete from " + t + " where x = 1");
    cmd->Execute(&affected);
    EXPECT_EQ(affected, 1);
    cmd->PutCommandText("select x from " + t + " where x > 100");   // columns, no rows: open
    RecordsetPtr empty = cmd->Execute(&affected);
    EXPECT_EQ(empty->State(), adStateOpen);
    EXPECT_TRUE(empty->IsEOF());
    // A statement that returns columns reports -1 as its count.
    EXPECT_EQ(affected, -1);
    EXPECT_EQ(ReadRows(Query(m_conn, "select x from " + t + " order by x")),
              (std::vector<std::vector<std::string>>{{"12"}, {"13"}}));
}

// Statements that change data but begin like a query run once, with their count, and a WITH
// query still reads. (The SQLite driver only prepares such statements at execute. The
// PostgreSQL driver, reading through a cursor as the tests set it up, cannot take a
// data-changing WITH at all.)
TEST_P(AdoDrivers, StatementsThatBeginLikeQueriesRunOnce) {
    if (GetParam() != Backend::SQLite) GTEST_SKIP() << "a quirk of the SQLite driver";
    const std::string t = table("cte");
    Exec(m_conn, "create table " + t + "(x integer)");
    // Inserts 1 and 2; a second run would store each twice, which the delete below would reveal.
    EXPECT_EQ(Exec(m_conn, "with v(a) as (select 1 union all select 2) insert into " + t + " select a from v"), 2);
    // The leading comment means the text starts with neither WITH nor a verb; deleting x = 2 must
    // count 1, so the insert above ran once.
    EXPECT_EQ(Exec(m_conn, "/* c */ with v(a) as (select 2) delete from " + t + " where x in (select a from v)"), 1);
    // Only the 1 is left, read through a WITH query as 10.
    EXPECT_EQ(ReadRows(Query(m_conn, "with v(a) as (select x * 10 from " + t + ") select a from v")),
              (std::vector<std::vector<std::string>>{{"10"}}));
    EXPECT_EQ(Exec(m_conn, "pragma user_version = 7"), -1);
    EXPECT_EQ(ReadRows(Query(m_conn, "pragma user_version")), (std::vector<std::vector<std::string>>{{"7"}}));
}

TEST_P(AdoDrivers, FailingStatementLeavesTheDriversText) {
    CommandPtr cmd = Command::Create();
    cmd->PutRefActiveConnection(m_conn);
    cmd->PutCommandText("select * from no_such_table_here");
    try {
        cmd->Execute();
        FAIL() << "a missing table must fail";
    } catch (const AdoError& e) {
        // A failed Execute throws AdoError carrying E_FAIL_CODE.
        EXPECT_EQ(e.code(), E_FAIL_CODE);
    }
    const std::string text = GetAdoErrorText(m_conn);
    // Each backend's driver words the failure in its own text, which must show up in the
    // connection's error collection.
    const char* expected = GetParam() == Backend::SQLite       ? "no such table: no_such_table_here"
                           : GetParam() == Backend::PostgreSQL ? "relation \"no_such_table_here\" does not exist"
                                                               : "Couldn't parse SQL";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    EXPECT_GE(m_conn->GetErrors().Count(), 1);
    // The connection stays usable, and the next operation starts with an empty collection.
    EXPECT_EQ(m_conn->State(), adStateOpen);
    // MDB Tools gets a query on Users in place of select 1; any successful operation must leave
    // the error text empty.
    ReadRows(Query(m_conn, GetParam() == Backend::MDBTools ? "select * from Users" : "select 1"));
    EXPECT_EQ(GetAdoErrorText(m_conn), "");
}

// MoveFirst starts again from the first row without running the statement again: a statement
// with a side effect shows it ran once (PostgreSQL: a function that inserts a row; SQLite has no
// statement with rows and a side effect, but random() would give new values on a second run);
// rows past the memory bound come back from disk.
TEST_P(AdoDrivers, MoveFirstAfterPartialAndFullReadRunsTheStatementOnce) {
    std::string sql;
    std::string countSql;
    std::size_t rows = 0;
    switch (GetParam()) {
    case Backend::SQLite:
        // Each row carries random(), so rows from a second run of the statement would differ and
        // the comparisons below would fail.
        sql = "select id, name, random() from " + numbers(200000);
        rows = 200000;
        break;
    case Backend::PostgreSQL: {
        const std::string log = table("log");
        const std::string fn = Unique("rows_with_side_effect");
        Exec(m_conn, "create table " + log + "(at timestamp)");
        // Each call of the function inserts one log row, so the log count below tells how often
        // the statement ran.
        Exec(m_conn, "create or replace function " + fn + "(n integer) returns table(id integer, name text) as $$ "
                     "insert into " + log + " values (now()); "
                     "select g, 'O''Brien 名' || g from generate_series(1, n) g $$ language sql");
        sql = "select * from " + fn + "(200000)";
        countSql = "select count(*) from " + log;
        rows = 200000;
        break;
    }
    case Backend::MDBTools:
        sql = "select * from Users";
        rows = 3;
        break;
    }
    RecordsetPtr rs = Query(m_conn, sql);
    // Reads rows / 3 + 1 rows first: 66,667 of 200,000, or 2 of the 3 sample rows.
    const auto partial = ReadRows(rs, rows / 3 + 1);
    rs->MoveFirst();
    const auto full = ReadRows(rs);
    ASSERT_EQ(full.size(), rows);
    // The partial read must be a prefix of the full read.
    EXPECT_TRUE(std::equal(partial.begin(), partial.end(), full.begin()));
    rs->MoveFirst();
    EXPECT_EQ(ReadRows(rs), full);
    rs->MoveFirst();
    // The vector built from two iterators is the first two rows, compared with a second partial
    // read after rewinding.
    EXPECT_EQ(ReadRows(rs, 2), std::vector(full.begin(), full.begin() + 2));
    if (GetParam() == Backend::MDBTools) {
        EXPECT_EQ(full[2][1], "张三");
        return;
    }
    // The last row's name ends with the row count, e.g. O'Brien 名200000.
    EXPECT_EQ(full.back()[1], "O'Brien 名" + std::to_string(rows));
    if (!countSql.empty()) {
        // One log row after three MoveFirst calls and several full reads.
        EXPECT_EQ(ReadRows(Query(m_conn, countSql))[0][0], "1");
    }
    // The first result stays readable after another statement ran on the same connection.
    ReadRows(Query(m_conn, "select 1"));
    // Rewinding after another statement ran on the connection must still give the same rows.
    rs->MoveFirst();
    EXPECT_EQ(ReadRows(rs), full);
}

// A statement run while an earlier result is not fully read: the earlier one is read to its
// end first and stays readable.
TEST_P(AdoDrivers, EarlierResultStaysReadableWhileLaterStatementsRun) {
    // Writable backends use a 5,000-row table; MDB Tools reads the 3 rows of Users.
    const std::string t = writable() ? numbers(5000) : "Users";
    const std::size_t n = writable() ? 5000 : 3;
    RecordsetPtr first = Query(m_conn, "select * from " + t);
    // first stays partly read, two rows in, when second is issued.
    const auto head = ReadRows(first, 2);
    RecordsetPtr second = Query(m_conn, "select * from " + t);
    if (writable()) {
        // This changes row 1 after both queries were issued, yet head[0] must still equal all[0].
        EXPECT_EQ(Exec(m_conn, "update " + t + " set name = 'changed' where id = 1"), 1);
    }
    const auto rest = ReadRows(first);
    EXPECT_EQ(head.size() + rest.size(), n);
    const auto all = ReadRows(second);
    ASSERT_EQ(all.size(), n);
    EXPECT_EQ(head[0], all[0]);
    EXPECT_EQ(rest.back(), all.back());
    // A rewind after the full read gives the same first two rows again.
    first->MoveFirst();
    EXPECT_EQ(ReadRows(first, 2), head);
}

// Values longer than any buffer arrive whole: long texts, binaries, and on SQLite a text in a
// column whose declared size is smaller (SQLite does not hold a column to it).
TEST_P(AdoDrivers, LongValuesArriveWhole) {
    if (!writable()) GTEST_SKIP() << "MDB Tools cannot store values";
    const std::string t = table("long");
    const bool pg = GetParam() == Backend::PostgreSQL;
    Exec(m_conn, "create table " + t + "(id integer, body text, small varchar(10), bin " +
                     (pg ? "bytea" : "blob") + ")");
    // 40,000 characters, 100,000 bytes: a piece boundary falls inside a Chinese character.
    std::string body;
    for (int i = 0; i < 10000; ++i) body += "ab中文";
    // PostgreSQL gets exactly ten characters for varchar(10); SQLite gets 3,000 q's plus one
    // Chinese character in the same declared size.
    const std::string small = pg ? "ten chars!" : std::string(3000, 'q') + "尾";
    std::string hex;
    std::string expectedBin = "0x";
    // Builds 3,000 bytes in hex, byte i being i mod 256: for i = 300 that is 44, high digit 44 >>
    // 4 = 2 and low digit 300 % 16 = 12, giving "2C".
    for (int i = 0; i < 3000; ++i) {
        static const char* digits = "0123456789ABCDEF";
        hex += digits[(i % 256) >> 4];
        hex += digits[i % 16];
    }
    expectedBin += hex;
    // PostgreSQL turns the hex into bytea with decode, SQLite takes a blob literal; row 2 has
    // short values and a null binary.
    Exec(m_conn, "insert into " + t + " values (1, '" + body + "', '" + small + "', " +
                     (pg ? "decode('" + hex + "', 'hex')" : "x'" + hex + "'") + "), (2, 'short', 'x', null)");
    const auto rows = ReadRows(Query(m_conn, "select * from " + t + " order by id"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][1].size(), body.size());
    EXPECT_EQ(rows[0][1], body);
    EXPECT_EQ(rows[0][2], small);
    EXPECT_EQ(rows[0][3], expectedBin);
    // The null binary reads as an empty text.
    EXPECT_EQ(rows[1], (std::vector<std::string>{"2", "short", "x", ""}));
}

TEST_P(AdoDrivers, ColumnsCatalogueListsEachTableInOneRun) {
    std::string tableName;
    std::vector<std::string> columns;
    if (writable()) {
        tableName = table("catalogue");
        Exec(m_conn, "create table " + tableName + "(id integer, 名字 varchar(10), born date)");
        columns = {"id", "名字", "born"};
    } else {
        tableName = "Users";
        columns = {"UserId", "UserName", "UserSex", "UserBirthday", "UserMarried"};
    }
    RecordsetPtr rs = m_conn->OpenSchema(adSchemaColumns);
    ASSERT_EQ(rs->State(), adStateOpen);
    std::vector<std::string> seen;
    std::set<std::string> finished;
    std::string current;
    std::vector<std::string> found;
    // Each time the table name changes, the previous table goes into finished, and meeting a
    // finished name again fails, so each table's columns must arrive in one unbroken run.
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::string table = CellText(rs->GetCollect("TABLE_NAME"));
        const std::string column = CellText(rs->GetFields()->Item("COLUMN_NAME")->GetValue());
        ASSERT_FALSE(table.empty());
        ASSERT_FALSE(column.empty());
        if (table != current) {
            EXPECT_FALSE(finished.count(table)) << table << " comes back after another table";
            if (!current.empty()) finished.insert(current);
            current = table;
        }
        if (table == tableName) found.push_back(column);
        // rfind with position 0 returns 0 only when the name starts with MSys, so no Access system
        // table may be listed.
        EXPECT_NE(table.rfind("MSys", 0), 0u) << "system table listed: " << table;
    }
    // The test table's columns must appear in declaration order, the Chinese name included.
    EXPECT_EQ(found, columns);
    // MoveFirst reads the catalogue again from its start.
    rs->MoveFirst();
    EXPECT_FALSE(rs->IsEOF());
    // After the rewind the first row is a table's first column.
    EXPECT_EQ(rs->GetFields()->Item("ORDINAL_POSITION")->CellText(), "1");
}

// Runs every test once per backend, each instance named by NameOf.
INSTANTIATE_TEST_SUITE_P(Drivers, AdoDrivers,
                         testing::Values(Backend::SQLite, Backend::PostgreSQL, Backend::MDBTools),
                         [](const testing::TestParamInfo<Backend>& info) { return NameOf(info.param); });

}  // namespace
