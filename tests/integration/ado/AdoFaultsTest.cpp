// Bad input and dead servers: every one gives a clear text in the error collection, never a
// crash or a hang.
#include "db/ado/LoginWorker.h"

#include "Support.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace ado;
using namespace adotest;

namespace {

// Opens and expects a failure; returns the error collection's text.
std::string FailedOpenText(const std::string& connectionString, long timeout = 15) {
    // A fresh connection with the given time-out, 15 by default; after the throw it must still be
    // closed.
    ConnectionPtr c = Connection::Create();
    c->PutConnectionTimeout(timeout);
    EXPECT_THROW(c->Open(connectionString), AdoError) << connectionString;
    EXPECT_EQ(c->State(), adStateClosed);
    return GetAdoErrorText(c);
}

TEST(AdoFaults, ServerKilledWhileAResultIsRead) {
    ConnectionPtr reader = Open(PostgresConnectionString());
    ConnectionPtr killer = Open(PostgresConnectionString());
    // The reader's server process id, used by the second connection to end that session.
    const std::string pid = ReadRows(Query(reader, "select pg_backend_pid()"))[0][0];
    RecordsetPtr rs = Query(reader, "select g, repeat('x', 40) from generate_series(1, 200000) g");
    ReadRows(rs, 10);
    // pg_terminate_backend returns true, which renders as -1 like other booleans.
    EXPECT_EQ(ReadRows(Query(killer, "select pg_terminate_backend(" + pid + ")"))[0][0], "-1");

    bool failed = false;
    std::size_t read = 10;
    try {
        // The bound on read stops the loop even if the kill had no effect; read counts from the 10
        // rows already taken.
        while (!rs->IsEOF() && read <= 200000) {
            rs->GetFields()->Item(1)->CellText();
            rs->MoveNext();
            ++read;
        }
    } catch (const AdoError&) {
        failed = true;
    }
    EXPECT_TRUE(failed) << "read " << read << " rows of a result whose server was killed";
    EXPECT_LT(read, 200000u);
    EXPECT_FALSE(GetAdoErrorText(reader).empty());
    // Losing the server closes the connection.
    EXPECT_EQ(reader->State(), adStateClosed);
    // The rows read stay readable; reading on past them fails again, as does a new statement.
    rs->MoveFirst();
    EXPECT_EQ(ReadRows(rs, 3).size(), 3u);
    CommandPtr cmd = Command::Create();
    cmd->PutRefActiveConnection(reader);
    cmd->PutCommandText("select 1");
    EXPECT_THROW(cmd->Execute(), AdoError);
    EXPECT_EQ(GetAdoErrorText(reader), "Operation is not allowed when the object is closed.");
}

TEST(AdoFaults, FreeTdsToAPortWhereNothingListens) {
    // ClosedPort gives a port with no listener, tried through both FreeTDS paths: SQLOLEDB and the
    // Sybase ODBC driver.
    const std::string port = std::to_string(ClosedPort());
    const std::string sqlServer = FailedOpenText("Provider=SQLOLEDB.1;Data Source=127.0.0.1," + port +
                                                 ";Initial Catalog=master;User ID=sa; PWD=secret");
    EXPECT_NE(sqlServer.find("Unable to connect: Adaptive Server is unavailable or does not exist"),
              std::string::npos)
        << sqlServer;
    const std::string sybase = FailedOpenText(
        "Provider=MSDASQL.1;DRIVER={Sybase System 11};Persist Security Info=False;DSN=;SRVR=127.0.0.1:" + port +
        ";DB=pubs;UID= sa;PWD=secret");
    EXPECT_NE(sybase.find("Adaptive Server is unavailable"), std::string::npos) << sybase;
    // The password from the connection string must not appear in the error text.
    EXPECT_EQ(sybase.find("secret"), std::string::npos) << "the password must not show";
}

TEST(AdoFaults, MissingDriversAndFilesGiveClearTexts) {
    TempDir dir;
    const std::string missing = dir.path() + "/missing.db";
    // The missing path must be named in the text and must not be created by the attempt.
    EXPECT_EQ(FailedOpenText(JetString(missing)), "Could not find file '" + missing + "'.");
    EXPECT_FALSE(std::filesystem::exists(missing)) << "opening must never create the file";

    const std::string text = dir.path() + "/notes.txt";
    // A plain text file where a database is expected.
    std::ofstream(text) << "just text";
    EXPECT_EQ(FailedOpenText(JetString(text)), "Unrecognized database format '" + text + "'.");

    EXPECT_NE(FailedOpenText("Provider=MSDASQL.1;DRIVER={No Such Driver 7};Server=x").find(
                  "The ODBC driver \"No Such Driver 7\" is not installed"),
              std::string::npos);
    EXPECT_NE(FailedOpenText("Provider=MSDAORA;Data Source=orcl;User ID=scott; Password=tiger").find(
                  "No Oracle ODBC driver is registered"),
              std::string::npos);
    EXPECT_NE(FailedOpenText("Provider=Nope.1;Data Source=x").find("Provider cannot be found"), std::string::npos);
    // A driver registered with a library that is not there: the driver manager's own text.
    EXPECT_NE(FailedOpenText("Driver={SQLite};Database=" + dir.path() + "/x.db").find("Can't open lib"),
              std::string::npos);
}

TEST(AdoFaults, NullObjectsRaiseEPointer) {
    // Calling through an empty ConnectionPtr must throw AdoError with E_POINTER_CODE.
    ConnectionPtr none;
    try {
        none->Open("x");
        FAIL();
    } catch (const AdoError& e) {
        EXPECT_EQ(e.code(), E_POINTER_CODE);
    }
    CommandPtr cmd = Command::Create();
    cmd->PutCommandText("select 1");   // no active connection
    try {
        cmd->Execute();
        FAIL();
    } catch (const AdoError& e) {
        EXPECT_EQ(e.code(), E_POINTER_CODE);
    }
    RecordsetPtr rs;
    EXPECT_THROW(rs->IsEOF(), AdoError);
    // Asking an empty connection for its error text gives an empty text.
    EXPECT_EQ(GetAdoErrorText(none), "");
}

// A server that accepts and never answers: FreeTDS speaking TDS 5.0 ignores the login
// time-out, so the layer bounds the wait itself.
TEST(AdoFaults, LoginToAServerThatNeverAnswersTimesOut) {
    // SilentServer accepts the connection but never answers.
    SilentServer server;
    const auto start = std::chrono::steady_clock::now();
    ConnectionPtr c = Connection::Create();
    c->PutConnectionTimeout(2);
    EXPECT_THROW(c->Open("Provider=MSDASQL.1;DRIVER={Sybase System 11};Persist Security Info=False;DSN=;SRVR=127.0.0.1," +
                         std::to_string(server.port()) + ";DB=;UID= sa;PWD=pw"),
                 AdoError);
    const auto waited = std::chrono::steady_clock::now() - start;
    // With a two-second time-out, ten seconds leaves slack while still catching a wait that
    // ignores it.
    EXPECT_LT(waited, std::chrono::seconds(10));
    ASSERT_EQ(c->GetErrors().Count(), 1);
    // HYT00 is the ODBC SQLSTATE for a time-out.
    EXPECT_EQ(c->GetErrors().Item(0).SQLState, "HYT00");
    EXPECT_NE(GetAdoErrorText(c).find("Login timeout expired"), std::string::npos) << GetAdoErrorText(c);
    EXPECT_EQ(c->State(), adStateClosed);

    // When the server finally goes away the abandoned login ends and frees its handles.
    server.stop();
    // Polls up to 100 times at 100 ms, ten seconds in all, for the abandoned login to end after
    // the server stops.
    for (int i = 0; i < 100 && AbandonedLoginsRunning() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(AbandonedLoginsRunning(), 0);
}

// Values the login dialog quotes (';', quotes, braces) reach FreeTDS whole: the TDS 5.0 login
// packet carries user and password in 30-byte fields, each followed by its length.
TEST(AdoFaults, QuotedValuesReachFreeTdsIntact) {
    SilentServer server;
    const std::string user = "us;er";
    const std::string password = "p;w}d\"x";
    // Inside double quotes the ';' stays part of the value and "" stands for one quote, so the
    // values sent must be us;er and p;w}d"x; the time-out is one second.
    FailedOpenText("Provider=MSDASQL.1;DRIVER={Sybase System 11};Persist Security Info=False;DSN=;SRVR=127.0.0.1," +
                       std::to_string(server.port()) + ";DB=;UID= \"us;er\";PWD=\"p;w}d\"\"x\"",
                   1);
    const std::string packet = server.received();
    // The password's length byte sits at 0x46 + 30 = 0x64, so 0x65 bytes are the least needed.
    ASSERT_GE(packet.size(), 0x65u) << "no login packet";
    const auto field = [&](std::size_t at) {
        // Reads a field's length byte 30 bytes past its start and returns that many bytes: the
        // user at 0x27 has its length at 0x45, and the password starts right after, at 0x46.
        return packet.substr(at, static_cast<unsigned char>(packet[at + 30]));
    };
    EXPECT_EQ(field(0x27), user);
    EXPECT_EQ(field(0x46), password);
}

TEST(AdoFaults, FileNamesTheDriversCannotTakeStillOpen) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() + "/a;b");
    const std::string file = dir.path() + "/a;b/{c} \"d\".db";
    MakeSqliteFile(dir.path() + "/plain.db", {"create table t(x text)", "insert into t values ('中文')"});
    // The database is made under a plain name and then renamed, so the awkward name exists only
    // when the layer opens it.
    std::filesystem::rename(dir.path() + "/plain.db", file);
    ConnectionPtr c = Open(JetString(file));
    EXPECT_EQ(ReadRows(Query(c, "select x from t"))[0][0], "中文");
    Exec(c, "insert into t values ('more')");   // writes go to the real file
    c->Close();
    ConnectionPtr again = Open(JetString(file));
    // The second connection sees both rows, so the insert went to the renamed file.
    EXPECT_EQ(ReadRows(Query(again, "select count(*) from t"))[0][0], "2");
}

TEST(AdoFaults, ClosingTheConnectionClosesItsResults) {
    TempDir dir;
    MakeSqliteFile(dir.path() + "/t.db", {"create table t(x integer)", "insert into t values (1), (2)"});
    ConnectionPtr c = Open(JetString(dir.path() + "/t.db"));
    RecordsetPtr rs = Query(c, "select x from t");
    // Open on an already open connection throws.
    EXPECT_THROW(c->Open(JetString(dir.path() + "/t.db")), AdoError);   // already open
    c->Close();
    EXPECT_EQ(c->State(), adStateClosed);
    // Closing the connection also closes its open result.
    EXPECT_EQ(rs->State(), adStateClosed);
    EXPECT_THROW(rs->MoveNext(), AdoError);
    EXPECT_EQ(GetAdoErrorText(c), "Operation is not allowed when the object is closed.");
    // Closing an already closed connection throws.
    EXPECT_THROW(c->Close(), AdoError);
    // A closed connection can be opened again.
    c->Open(JetString(dir.path() + "/t.db"));   // and it opens again
    EXPECT_EQ(c->State(), adStateOpen);
}

}  // namespace
