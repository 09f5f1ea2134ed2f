// A script of 10,000 single-row INSERT batches run through the editor's batch path (F5 in a
// real main window, offscreen, over a SQLite file), against a plain ODBC loop that runs the
// same 10,000 statements on a connection of its own. Both run in autocommit; both connections
// turn SQLite's sync off and keep its journal in memory, so that the disk does not drown the
// difference being measured.
//
//   bench_batch_insert [--benchmark_repetitions=5]
//
// The database is made in the build directory (bench-batch-insert/batch_insert.sqlite).
#include "app/BrenlowApp.h"
#include "app/Globals.h"
#include "app/MainFrame.h"
#include "db/ConnectionString.h"
#include "editor/SqlInputView.h"

#include "../common/BenchApp.h"

#include <QKeyEvent>

#include <sql.h>
#include <sqlext.h>

#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kBatches = 10000;
constexpr const char* kPragmas[] = {"PRAGMA synchronous = OFF", "PRAGMA journal_mode = MEMORY"};

CMainFrame* g_frame = nullptr;
std::filesystem::path g_db;

std::string Statement(int i) {
    return "INSERT INTO t(id, name) VALUES(" + std::to_string(i) + ", 'row " + std::to_string(i) + "')";
}

void Exec(const std::string& sql) {
    g_frame->m_pCommand->PutCommandText(sql);
    g_frame->m_pCommand->Execute();
}

long RowCount() {
    g_frame->m_pCommand->PutCommandText("SELECT count(*) FROM t");
    return std::stol(g_frame->m_pCommand->Execute()->GetFields()->Item(0)->CellText());
}

void EmptyTable() { Exec("DELETE FROM t"); }

void BM_EditorBatchPath(benchmark::State& state) {
    CSqlInputView* editor = g_frame->GetSqlInputView();
    std::string script;
    for (int i = 0; i < kBatches; ++i) script += Statement(i) + "\r\ngo\r\n";
    editor->SetTextBytes(script);
    for (auto _ : state) {
        state.PauseTiming();
        EmptyTable();
        state.ResumeTiming();
        // The key release that F5 gives the editor.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_F5, Qt::NoModifier);
        QApplication::sendEvent(editor, &release);
        QCoreApplication::processEvents();   // the pane's last repaint
        state.PauseTiming();
        if (RowCount() != kBatches) state.SkipWithError("not every batch ran");
        state.ResumeTiming();
    }
    state.counters["statements/s"] = benchmark::Counter(double(kBatches) * double(state.iterations()),
                                                        benchmark::Counter::kIsRate);
}

// The same statements through the program's data-access layer alone (no editor, no result
// view): tells the layer's share of the difference from the editor's.
void BM_DataLayerLoop(benchmark::State& state) {
    std::vector<std::string> statements;
    for (int i = 0; i < kBatches; ++i) statements.push_back(Statement(i));
    ado::CommandPtr command = ado::Command::Create();
    command->PutRefActiveConnection(theApp.m_pConnection);
    for (auto _ : state) {
        state.PauseTiming();
        EmptyTable();
        state.ResumeTiming();
        for (const std::string& sql : statements) {
            long affected = 0;
            command->PutCommandText(sql);
            command->Execute(&affected);
        }
        state.PauseTiming();
        if (RowCount() != kBatches) state.SkipWithError("not every statement ran");
        state.ResumeTiming();
    }
}

// The same statements through bare ODBC calls.
void BM_PlainOdbcLoop(benchmark::State& state) {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    // The driver options the program's own connection uses.
    std::string connect = "Driver=SQLite3;Database=" + g_db.string() + ";StepAPI=1;NoCreat=1;";
    if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(connect.data()), SQL_NTS,
                                        nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT))) {
        state.SkipWithError("cannot connect");
        return;
    }
    std::vector<std::string> statements;
    for (int i = 0; i < kBatches; ++i) statements.push_back(Statement(i));
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
    for (const char* pragma : kPragmas) {
        // A pragma that answers with a row runs when the row is fetched (the driver steps lazily).
        SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(pragma)), SQL_NTS);
        while (SQL_SUCCEEDED(SQLFetch(stmt))) {
        }
        SQLFreeStmt(stmt, SQL_CLOSE);
    }
    for (auto _ : state) {
        state.PauseTiming();
        EmptyTable();
        state.ResumeTiming();
        for (std::string& sql : statements) {
            const SQLRETURN rc = SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS);
            if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) state.SkipWithError("insert failed");
            SQLLEN rows = 0;
            SQLRowCount(stmt, &rows);
            SQLFreeStmt(stmt, SQL_CLOSE);
        }
        state.PauseTiming();
        if (RowCount() != kBatches) state.SkipWithError("not every statement ran");
        state.ResumeTiming();
    }
    state.counters["statements/s"] = benchmark::Counter(double(kBatches) * double(state.iterations()),
                                                        benchmark::Counter::kIsRate);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
}

BENCHMARK(BM_EditorBatchPath)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_DataLayerLoop)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_PlainOdbcLoop)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
    bench::BenchApp app(argc, argv);
    const std::filesystem::path work =
        bench::EnterWorkDir(std::filesystem::path(QUORVEX_BINARY_DIR) / "bench-batch-insert");
    g_db = work / "batch_insert.sqlite";
    std::filesystem::remove(g_db);
    // The driver never creates a file: the sqlite3 tool makes it.
    const std::string make = "sqlite3 '" + g_db.string() + "' 'CREATE TABLE t(id INTEGER, name VARCHAR(40));'";
    if (std::system(make.c_str()) != 0) {
        std::fprintf(stderr, "bench_batch_insert: sqlite3 could not make %s\n", g_db.c_str());
        return 1;
    }

    theApp.m_pConnection = ado::Connection::Create();
    theApp.m_pConnection->Open(MakeAccessConnectionString(g_db.string()));
    auto frame = std::make_unique<CMainFrame>();
    g_frame = frame.get();
    frame->resize(1200, 800);
    frame->show();
    QCoreApplication::processEvents();
    for (const char* pragma : kPragmas) Exec(pragma);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    frame->GetSqlInputView()->setModified(false);
    g_frame = nullptr;
    frame.reset();
    g_pResultSet = nullptr;
    theApp.m_pConnection->Close();
    return 0;
}
