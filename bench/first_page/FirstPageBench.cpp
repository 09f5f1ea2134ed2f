// Time to show the first page of "SELECT *" in the real result view (offscreen), over a
// SQLite table of 1,000 rows and one of 1,000,000 rows. The first page reads at most 202
// rows, so both should cost about the same.
//
//   bench_first_page [--benchmark_repetitions=5]
//
// The database is made once in the build directory (first_page.sqlite).
#include "app/BrenlowApp.h"
#include "app/Globals.h"
#include "app/MainFrame.h"
#include "db/ConnectionString.h"
#include "results/ShowResultView.h"

#include "../common/BenchApp.h"

#include <QElapsedTimer>
#include <QProcess>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

CMainFrame* g_frame = nullptr;
constexpr long kSmallRows = 1000;
constexpr long kBigRows = 1000000;

// Rows of a table, or -1 when it is missing.
long RowCount(const std::string& table) {
    try {
        const ado::CommandPtr command = ado::Command::Create();
        command->PutRefActiveConnection(theApp.m_pConnection);
        command->PutCommandText("SELECT count(*) FROM " + table);
        return std::stol(command->Execute()->GetFields()->Item(0)->CellText());
    } catch (const ado::AdoError&) {
        return -1;
    }
}

// The SQL that makes a table of `rows` rows.
std::string TableScript(const std::string& name, long rows) {
    return "DROP TABLE IF EXISTS " + name + "; CREATE TABLE " + name +
           "(id INTEGER PRIMARY KEY, name VARCHAR(40), amount REAL, created TIMESTAMP, note TEXT); "
           "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < " +
           std::to_string(rows) + ") INSERT INTO " + name +
           " SELECT x, '名称' || x, x * 1.25, '2024-01-02 03:04:05', "
           "CASE WHEN x % 7 = 0 THEN NULL ELSE 'note ' || x END FROM c;";
}

void FirstPage(benchmark::State& state, const std::string& table) {
    CShowResultView* view = g_frame->GetResultView();
    const std::string sql = "SELECT * FROM " + table;
    for (auto _ : state) {
        long affected = 0;
        g_frame->m_pCommand->PutCommandText(sql);
        g_frame->m_pRecordset = g_frame->m_pCommand->Execute(&affected);
        view->ShowExecResult(static_cast<int>(affected));
        QCoreApplication::processEvents();   // lay out and paint the page
        state.PauseTiming();
        if (view->m_wndList.GetItemCount() != 202) state.SkipWithError("first page is not 202 rows");
        // Drop the result so that the next statement does not first read it to the end.
        g_frame->m_pRecordset = nullptr;
        g_pResultSet = nullptr;
        state.ResumeTiming();
    }
}

void BM_FirstPage_1000Rows(benchmark::State& state) { FirstPage(state, "small"); }
void BM_FirstPage_1000000Rows(benchmark::State& state) { FirstPage(state, "big"); }
BENCHMARK(BM_FirstPage_1000Rows)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FirstPage_1000000Rows)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    bench::BenchApp app(argc, argv);
    const std::filesystem::path work =
        bench::EnterWorkDir(std::filesystem::path(QUORVEX_BINARY_DIR) / "bench-first-page");
    const std::filesystem::path db = work / "first_page.sqlite";
    // The driver opens only an existing database file: sqlite3 makes it (once).
    if (!std::filesystem::exists(db) &&
        QProcess::execute("sqlite3", {QString::fromStdString(db.string()), "VACUUM;"}) != 0) {
        std::fprintf(stderr, "sqlite3 could not make %s\n", db.c_str());
        return 1;
    }

    theApp.m_pConnection = ado::Connection::Create();
    theApp.m_pConnection->Open(MakeAccessConnectionString(db.string()));
    std::string script;
    if (RowCount("small") != kSmallRows) script += TableScript("small", kSmallRows);
    if (RowCount("big") != kBigRows) script += TableScript("big", kBigRows);
    if (!script.empty() &&
        QProcess::execute("sqlite3", {QString::fromStdString(db.string()), QString::fromStdString(script)}) != 0) {
        std::fprintf(stderr, "sqlite3 could not fill %s\n", db.c_str());
        return 1;
    }

    auto frame = std::make_unique<CMainFrame>();
    g_frame = frame.get();
    frame->resize(1200, 800);
    frame->show();
    // Let the table-tree load of the new window finish before measuring.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_frame = nullptr;
    frame.reset();
    g_pResultSet = nullptr;
    theApp.m_pConnection->Close();
    return 0;
}
