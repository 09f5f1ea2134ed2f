// Reading a large SQLite result: through ado taking every field's cell text, beside the
// fastest plain ODBC loop (columns bound, rows fetched in blocks) over the same rows. Reports
// the time of each, their ratio, and each run's peak resident memory for 250k and 1M rows.
//
//   build-*/bench/ado_read/ado_read_bench [--rounds=N]   (5 rounds of each by default)
//
// The data file (1,000,000 rows) is made once in the build folder and kept.
#include "db/ado/Ado.h"

#include <benchmark/benchmark.h>
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr long kRows = 1000000;

std::string DataFile() { return std::string(QUORVEX_BENCH_DIR) + "/ado_read_1m.db"; }

void Exec(const ado::ConnectionPtr& c, const std::string& sql) {
    ado::CommandPtr cmd = ado::Command::Create();
    cmd->PutRefActiveConnection(c);
    cmd->PutCommandText(sql);
    cmd->Execute();
}

// integer, text with quotes and Chinese, decimal, timestamp, text with NULLs.
void MakeDataFile() {
    const std::string path = DataFile();
    if (std::filesystem::exists(path)) return;
    const std::string partial = path + ".part";
    std::filesystem::remove(partial);
    ado::ConnectionPtr c = ado::Connection::Create();
    c->Open("Driver={SQLite3};Database=" + partial);   // a plain ODBC string may create a file
    Exec(c, "create table big(id integer primary key, name text, amount decimal(12,2), at timestamp, note text)");
    Exec(c, "insert into big with recursive g(i) as (select 1 union all select i + 1 from g where i < " +
                std::to_string(kRows) +
                ") select i, 'O''Brien \"quoted\" 名字' || i, (i % 100000) / 100.0, "
                "datetime('2024-01-01', '+' || (i % 500000) || ' minutes'), "
                "case when i % 3 = 0 then null else 'note ' || i || ' 中文' end from g");
    c->Close();
    std::filesystem::rename(partial, path);
}

std::string Query(long rows) { return "select * from big limit " + std::to_string(rows); }

// Peak resident memory since the last reset, in MiB (Linux resets VmHWM through clear_refs).
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }
double PeakMemoryMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

struct Figures {
    double bestSeconds = 1e9;      // wall clock
    double bestCpuSeconds = 1e9;   // this thread's processor time: all the reading runs on it
    double peakMiB = 0;
};

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
std::map<std::string, Figures> g_figures;

template <class Read>
void Measure(benchmark::State& state, const std::string& name, long rows, Read read) {
    MakeDataFile();
    std::size_t bytes = 0;
    for (auto _ : state) {
        ResetPeakMemory();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuSeconds();
        const long seen = read(rows, bytes);
        const double cpu = ThreadCpuSeconds() - cpuStart;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (seen != rows) state.SkipWithError("wrong row count");
        Figures& f = g_figures[name + "/" + std::to_string(rows)];
        f.bestSeconds = std::min(f.bestSeconds, seconds);
        f.bestCpuSeconds = std::min(f.bestCpuSeconds, cpu);
        f.peakMiB = std::max(f.peakMiB, PeakMemoryMiB());
        state.counters["peak_rss_MiB"] = PeakMemoryMiB();
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(state.iterations() * rows);
}

// Through ado: every field's cell text, row by row.
long ReadThroughAdo(long rows, std::size_t& bytes) {
    ado::ConnectionPtr c = ado::Connection::Create();
    c->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + DataFile());
    ado::CommandPtr cmd = ado::Command::Create();
    cmd->PutRefActiveConnection(c);
    cmd->PutCommandText(Query(rows));
    ado::RecordsetPtr rs = cmd->Execute();
    ado::FieldsPtr fields = rs->GetFields();
    std::vector<ado::FieldPtr> f;
    for (long i = 0; i < fields->Count(); ++i) f.push_back(fields->Item(i));
    std::string text;
    long seen = 0;
    for (; !rs->IsEOF(); rs->MoveNext(), ++seen) {
        for (const ado::FieldPtr& field : f) {
            text.clear();
            field->AppendCellText(text);
            bytes += text.size();
        }
    }
    return seen;
}

// Plain ODBC: every column bound as text, rows fetched 256 at a time.
long ReadPlainOdbc(long rows, std::size_t& bytes) {
    SQLHENV env;
    SQLHDBC dbc;
    SQLHSTMT stmt;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    const std::string cs = "Driver={SQLite3};Database=" + DataFile() + ";StepAPI=1";
    SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(cs.c_str())), SQL_NTS, nullptr, 0,
                     nullptr, SQL_DRIVER_NOPROMPT);
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
    constexpr SQLULEN kBlock = 256;
    constexpr SQLLEN kWidth = 128;
    constexpr int kColumns = 5;
    SQLULEN fetched = 0;
    SQLSetStmtAttr(stmt, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0);
    SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(kBlock), 0);
    SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    std::vector<char> data(kColumns * kBlock * kWidth);
    std::vector<SQLLEN> indicators(kColumns * kBlock);
    std::string q = Query(rows);
    SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(q.data()), SQL_NTS);
    for (int c = 0; c < kColumns; ++c)
        SQLBindCol(stmt, static_cast<SQLUSMALLINT>(c + 1), SQL_C_CHAR, &data[c * kBlock * kWidth], kWidth,
                   &indicators[c * kBlock]);
    long seen = 0;
    while (SQL_SUCCEEDED(SQLFetch(stmt))) {
        seen += static_cast<long>(fetched);
        for (int c = 0; c < kColumns; ++c)
            for (SQLULEN r = 0; r < fetched; ++r)
                if (indicators[c * kBlock + r] > 0) bytes += static_cast<std::size_t>(indicators[c * kBlock + r]);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return seen;
}

// Plain and ado runs alternate, so that a change in the machine's load meets both alike; the
// best run of each counts.
void Register(int rounds) {
    for (const long rows : {250000L, kRows}) {
        for (int round = 0; round < rounds; ++round) {
            for (const char* name : {"plain", "ado"}) {
                const std::string n = name;
                benchmark::RegisterBenchmark((n + "/" + std::to_string(rows)).c_str(),
                                             [n, rows](benchmark::State& state) {
                                                 Measure(state, n, rows, n == "ado" ? ReadThroughAdo : ReadPlainOdbc);
                                             })
                    ->Iterations(1)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_CTYPE, "C.UTF-8");   // as the program does: UTF-8 text for the drivers
    // The program runs several threads (Qt's, the table-tree loader, ado's login worker), and
    // glibc's locks cost more once a process has more than one: measure both loops that way.
    std::thread([] {}).join();
    int rounds = 5;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--rounds=", 0) == 0) rounds = std::max(1, std::stoi(argv[i] + 9));
    Register(rounds);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nbest of each (wall clock, processor time of the reading thread), peak resident memory\n");
    for (const auto& [name, f] : g_figures)
        std::printf("  %-14s %8.3f s  %8.3f s cpu   peak RSS %7.1f MiB\n", name.c_str(), f.bestSeconds,
                    f.bestCpuSeconds, f.peakMiB);
    for (const long rows : {250000L, kRows}) {
        const std::string n = std::to_string(rows);
        if (g_figures.count("ado/" + n) && g_figures.count("plain/" + n))
            std::printf("  ratio ado/plain at %7s rows: %.2f wall, %.2f cpu\n", n.c_str(),
                        g_figures["ado/" + n].bestSeconds / g_figures["plain/" + n].bestSeconds,
                        g_figures["ado/" + n].bestCpuSeconds / g_figures["plain/" + n].bestCpuSeconds);
    }
    return 0;
}
