// Loading the table tree of a catalogue of N tables x 10 columns (SQLite) to a complete tree,
// and the same catalogue read by plain ODBC (one SQLColumns call) and put into a plain
// QTreeWidget (items built first, inserted together): the loader's price for its worker thread,
// its own connection and its batches. For the loader, max_busy_ms is the longest the interface
// thread was kept from its event loop during a load by its own work, and max_gap_ms the same in
// wall time (on a busy machine this includes time the thread waited for a core).
//
//   QT_QPA_PLATFORM=offscreen bench_tree_load --benchmark_repetitions=8
//       --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
//
// (Interleaving matters on a shared machine: the two sides then meet the same load.)
//
// The files are made by the sqlite3 command in a temporary folder.
#include "SchemaFixture.h"

#include "schema/Leftbar.h"
#include "schema/TreeImages.h"
#include "schema/TreeLoader.h"

#include "../common/BenchApp.h"

#include <sql.h>
#include <sqlext.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include <time.h>

namespace {

constexpr int kColumns = 10;

const schematest::SqliteFile& Catalogue(int tables) {
    static std::map<int, std::unique_ptr<schematest::SqliteFile>> s_files;
    auto& file = s_files[tables];
    if (!file) file = std::make_unique<schematest::SqliteFile>(schematest::TablesScript(tables, kColumns));
    return *file;
}

// A window like the left bar: the tree page above a status line repainted at every text. The
// window owns the page.
struct Host {
    QWidget window;
    QLabel* status;
    explicit Host(QWidget* page) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(page);
        status = new QLabel(&window);
        layout->addWidget(status);
        window.resize(260, 700);
        window.show();
    }
    void Show(const QString& text) {
        status->setText(text);
        status->repaint();
    }
};

// How long the interface thread goes without returning to its event loop, seen by a 1 ms
// precise timer: the longest gap between ticks in wall time (which includes any time the system
// gave the thread's core to other processes), and the longest in the thread's own CPU time (the
// work that kept the loop busy).
class Heartbeat {
public:
    Heartbeat() {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 wall = m_clock.nsecsElapsed();
            const qint64 cpu = ThreadCpuNs();
            m_longestWall = std::max(m_longestWall, wall - m_lastWall);
            m_longestCpu = std::max(m_longestCpu, cpu - m_lastCpu);
            m_lastWall = wall;
            m_lastCpu = cpu;
        });
        m_clock.start();
        m_lastCpu = ThreadCpuNs();
        m_timer.start();
    }
    double LongestGapMs() const { return std::max<qint64>(0, m_longestWall - 1000000) / 1e6; }
    double LongestBusyMs() const { return m_longestCpu / 1e6; }

private:
    static qint64 ThreadCpuNs() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastWall = 0;
    qint64 m_lastCpu = 0;
    qint64 m_longestWall = 0;
    qint64 m_longestCpu = 0;
};

void BM_LoaderToCompleteTree(benchmark::State& state) {
    const schematest::SqliteFile& file = Catalogue(static_cast<int>(state.range(0)));
    auto* leftbar = new CLeftbar;
    Host host(leftbar);
    CLeftbar& page = *leftbar;
    double longestGapMs = 0;
    double longestBusyMs = 0;
    for (auto _ : state) {
        QEventLoop loop;
        bool complete = false;
        QObject::connect(&page.Loader(), &CTreeLoader::LoadEnded, &loop, [&](bool ok) {
            complete = ok;
            loop.quit();
        });
        Heartbeat heartbeat;
        QElapsedTimer clock;
        clock.start();
        QTimer::singleShot(0, [&] {
            page.Loader().Start(file.ConnectionString(), [&](const QString& text) { host.Show(text); });
        });
        loop.exec();
        page.m_wndTree->viewport()->repaint();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        if (!complete) state.SkipWithError("the load failed");
        longestGapMs = std::max(longestGapMs, heartbeat.LongestGapMs());
        longestBusyMs = std::max(longestBusyMs, heartbeat.LongestBusyMs());
        QObject::disconnect(&page.Loader(), &CTreeLoader::LoadEnded, &loop, nullptr);
    }
    state.counters["max_gap_ms"] = longestGapMs;
    state.counters["max_busy_ms"] = longestBusyMs;
    state.counters["nodes"] = page.m_wndTree->topLevelItem(0)->childCount() * (kColumns + 1) + 1;
}

// Plain ODBC: the SQLite driver's own catalogue call, fetched row by row.
struct Odbc {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    explicit Odbc(const std::string& path) {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
        std::string cs = "DRIVER={SQLite3};Database=" + path;
        if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(cs.data()), SQL_NTS,
                                            nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)))
            throw std::runtime_error("no SQLite3 ODBC connection");
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
    }
    ~Odbc() {
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        SQLDisconnect(dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
    }
};

void BM_PlainOdbcAndTreeWidget(benchmark::State& state) {
    const schematest::SqliteFile& file = Catalogue(static_cast<int>(state.range(0)));
    auto* widget = new QTreeWidget;
    Host host(widget);
    QTreeWidget& tree = *widget;
    tree.setHeaderHidden(true);
    tree.setIconSize(QSize(kTreeImageSize, kTreeImageSize));
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        tree.clear();
        host.Show(QStringLiteral("Load tree table..."));
        auto* root = new QTreeWidgetItem(QStringList(QStringLiteral("表结构")));
        root->setIcon(0, TreeImage(1));
        tree.addTopLevelItem(root);

        QList<QTreeWidgetItem*> tables;
        int rows = 0;
        {
            Odbc odbc(file.path());
            if (!SQL_SUCCEEDED(SQLColumns(odbc.stmt, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0)))
                state.SkipWithError("SQLColumns failed");
            char table[512], column[512], previous[512] = "";
            SQLLEN tableLength = 0, columnLength = 0;
            QTreeWidgetItem* current = root;
            while (SQL_SUCCEEDED(SQLFetch(odbc.stmt))) {
                SQLGetData(odbc.stmt, 3, SQL_C_CHAR, table, sizeof table, &tableLength);
                SQLGetData(odbc.stmt, 4, SQL_C_CHAR, column, sizeof column, &columnLength);
                if (std::strcmp(table, previous) != 0) {
                    std::strcpy(previous, table);
                    current = new QTreeWidgetItem(QStringList(QString::fromUtf8(table)));
                    current->setIcon(0, TreeImage(2));
                    tables.push_back(current);
                }
                auto* item = new QTreeWidgetItem(QStringList(QString::fromUtf8(column)));
                item->setIcon(0, TreeImage(3));
                current->addChild(item);
                ++rows;
            }
        }
        root->addChildren(tables);
        host.Show(QStringLiteral("Load item count: %1.").arg(rows));
        root->setExpanded(true);
        tree.viewport()->repaint();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
    state.counters["nodes"] = tree.topLevelItem(0)->childCount() * (kColumns + 1) + 1;
}

BENCHMARK(BM_LoaderToCompleteTree)->Arg(2000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainOdbcAndTreeWidget)->Arg(2000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench::BenchApp app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
