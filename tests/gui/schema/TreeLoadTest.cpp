// The table tree and its loader on their own page, over real SQLite files: what a load leaves in
// the tree and the status bar, failures, and loads that overlap each other or a query.
#include "SchemaFixture.h"

#include "schema/Leftbar.h"
#include "schema/TreeImages.h"
#include "schema/TreeLoader.h"

#include <QSignalSpy>
#include <QTest>

#include <map>
#include <memory>
#include <set>
#include <thread>
#include <vector>

using schematest::DumpTree;
using schematest::SqliteFile;
using schematest::TablesScript;

namespace {

constexpr int kWaitMs = 60000;

// The tree page with the status texts it shows.
struct Page {
    std::vector<QString> status;
    CLeftbar page;   // destroyed first: its loader may still hold the status sink

    CTreeLoader& loader() { return page.Loader(); }
    QTreeWidget& tree() { return *page.m_wndTree; }
    void Start(const std::string& connectionString,
               CTreeLoader::CatalogueOpener open = &CTreeLoader::OpenColumnsSchema) {
        loader().Start(connectionString, [this](const QString& text) { status.push_back(text); },
                       std::move(open));
    }
    QString LastStatus() const { return status.empty() ? QString() : status.back(); }
};

// A catalogue from a query, for rowsets a real catalogue never gives (runs apart, null names).
CTreeLoader::CatalogueOpener Query(std::string sql) {
    return [sql](const ado::ConnectionPtr& connection) {
        ado::CommandPtr command = ado::Command::Create();
        command->PutRefActiveConnection(connection);
        command->PutCommandText(sql);
        return command->Execute();
    };
}

ado::ConnectionPtr Open(const std::string& connectionString) {
    ado::ConnectionPtr connection = ado::Connection::Create();
    connection->Open(connectionString);
    return connection;
}

// What a complete load of the file must show: read straight from the columns catalogue.
std::string CatalogueDump(const std::string& connectionString) {
    ado::RecordsetPtr rows = Open(connectionString)->OpenSchema(ado::adSchemaColumns);
    std::string columns, out, previous;
    for (; !rows->IsEOF(); rows->MoveNext()) {
        const std::string table = ado::CellText(rows->GetCollect("TABLE_NAME"));
        if (table != previous) out += "  " + table + " [-]\n";
        previous = table;
        out += "    " + ado::CellText(rows->GetCollect("COLUMN_NAME")) + "\n";
    }
    return out.empty() ? "表结构\n" : "表结构 [+]\n" + out;
}

// Waits for the end of the current load; returns whether it completed.
bool WaitForEnd(QSignalSpy& ended) {
    if (ended.isEmpty() && !ended.wait(kWaitMs)) throw std::runtime_error("the load did not end");
    return ended.takeFirst().at(0).toBool();
}

QImage ImageOf(const QIcon& icon) {
    return icon.pixmap(kTreeImageSize, kTreeImageSize).toImage().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

class TreeLoadTest : public QObject {
    Q_OBJECT
private slots:
    void completeLoadShowsCatalogueInRowsetOrder();
    void runsOfOneTableApartGiveTwoNodes();   // and a table without column rows is absent
    void emptyDatabaseLeavesOnlyRootExpanded();
    void failurePartWayKeepsWhatItHasAndRetrySucceeds();
    void missingConnectionOrFileEndsInSilence();
    void accessFileLoadsTableByTable();
    void largeCatalogueArrivesInBatchesEndingWithExactCount();
    void overlappingLoadsLeaveOneCompleteTree();
    void queryOnInterfaceThreadDuringLoad();
    void pageDestroyedWhileLoading();
};

void TreeLoadTest::completeLoadShowsCatalogueInRowsetOrder() {
    SqliteFile file(QStringLiteral("CREATE TABLE zeta(b TEXT, a TEXT);"
                                   "CREATE TABLE alpha(id INTEGER);"
                                   "CREATE TABLE 用户(姓名 TEXT, 年龄 INTEGER);"));
    Page p;
    QSignalSpy ended(&p.loader(), &CTreeLoader::LoadEnded);
    p.Start(file.ConnectionString());
    QCOMPARE(p.status, std::vector<QString>{QStringLiteral("Load tree table...")});
    QVERIFY(WaitForEnd(ended));

    const std::string dump = DumpTree(p.tree());
    QCOMPARE(dump, CatalogueDump(file.ConnectionString()));

    // Every table once, with its columns (the catalogue is not vacuous).
    std::map<std::string, std::set<std::string>> seen;
    QTreeWidgetItem* root = p.tree().topLevelItem(0);
    for (int t = 0; t < root->childCount(); ++t)
        for (int c = 0; c < root->child(t)->childCount(); ++c)
            seen[root->child(t)->text(0).toStdString()].insert(root->child(t)->child(c)->text(0).toStdString());
    const std::map<std::string, std::set<std::string>> expected = {
        {"zeta", {"a", "b"}}, {"alpha", {"id"}}, {"用户", {"姓名", "年龄"}}};
    QCOMPARE(seen, expected);
    QCOMPARE(root->childCount(), 3);
    QCOMPARE(p.LastStatus(), QStringLiteral("Load item count: 5."));

    // Nodes carry their level's image: 1 the root, 2 a table, 3 a column.
    QCOMPARE(ImageOf(root->icon(0)), ImageOf(TreeImage(CLeftbar::ImageRoot)));
    QCOMPARE(ImageOf(root->child(0)->icon(0)), ImageOf(TreeImage(CLeftbar::ImageTable)));
    QCOMPARE(ImageOf(root->child(0)->child(0)->icon(0)), ImageOf(TreeImage(CLeftbar::ImageColumn)));
    QVERIFY(ImageOf(TreeImage(CLeftbar::ImageTable)) != ImageOf(TreeImage(CLeftbar::ImageColumn)));
}

void TreeLoadTest::runsOfOneTableApartGiveTwoNodes() {
    // Tables listed with their column rows; V has no column rows.
    SqliteFile file(QStringLiteral(
        "CREATE TABLE tabs(t TEXT); INSERT INTO tabs VALUES ('T'),('U'),('V');"
        "CREATE TABLE cols(ord INTEGER, t TEXT, c TEXT);"
        "INSERT INTO cols VALUES (1,'T','A'),(2,'T','B'),(3,'U','X'),(4,'T','C');"));
    Page p;
    QSignalSpy ended(&p.loader(), &CTreeLoader::LoadEnded);
    p.Start(file.ConnectionString(),
            Query("SELECT tabs.t AS TABLE_NAME, c AS COLUMN_NAME FROM tabs JOIN cols ON cols.t = tabs.t"
                  " ORDER BY ord"));
    QVERIFY(WaitForEnd(ended));
    QCOMPARE(DumpTree(p.tree()), std::string("表结构 [+]\n"
                                             "  T [-]\n    A\n    B\n"
                                             "  U [-]\n    X\n"
                                             "  T [-]\n    C\n"));
    QCOMPARE(p.LastStatus(), QStringLiteral("Load item count: 4."));
}

void TreeLoadTest::emptyDatabaseLeavesOnlyRootExpanded() {
    SqliteFile file(QStringLiteral("PRAGMA user_version = 1;"));
    Page p;
    QSignalSpy ended(&p.loader(), &CTreeLoader::LoadEnded);
    p.Start(file.ConnectionString());
    QVERIFY(WaitForEnd(ended));
    QCOMPARE(DumpTree(p.tree()), std::string("表结构\n"));
    QVERIFY(p.tree().topLevelItem(0)->isExpanded());
    QCOMPARE(p.status, std::vector<QString>{QStringLiteral("Load tree table...")});
}

void TreeLoadTest::failurePartWayKeepsWhatItHasAndRetrySucceeds() {
    // Row 11 has no table name: its text cannot be read, and the load ends there.
    SqliteFile file(QStringLiteral(
        "CREATE TABLE real_table(x TEXT);"
        "CREATE TABLE cat(ord INTEGER, t TEXT, c TEXT);"
        "INSERT INTO cat VALUES (1,'T1','a'),(2,'T1','b'),(3,'T1','c'),(4,'T1','d'),(5,'T1','e'),"
        "(6,'T2','f'),(7,'T2','g'),(8,'T2','h'),(9,'T2','i'),(10,'T2','j'),"
        "(11,NULL,'k'),(12,'T3','l');"));
    Page p;
    QSignalSpy ended(&p.loader(), &CTreeLoader::LoadEnded);
    p.Start(file.ConnectionString(),
            Query("SELECT t AS TABLE_NAME, c AS COLUMN_NAME FROM cat ORDER BY ord"));
    QVERIFY(!WaitForEnd(ended));
    QCOMPARE(DumpTree(p.tree()), std::string("表结构 [-]\n"
                                             "  T1 [-]\n    a\n    b\n    c\n    d\n    e\n"
                                             "  T2 [-]\n    f\n    g\n    h\n    i\n    j\n"));
    QCOMPARE(p.LastStatus(), QStringLiteral("Load item count: 10."));
    QVERIFY(!p.loader().IsRunning());

    // Nothing stale arrives later; a new load (F8) starts from scratch and completes.
    QTest::qWait(50);
    QCOMPARE(p.tree().topLevelItem(0)->child(1)->childCount(), 5);
    p.Start(file.ConnectionString());
    QVERIFY(WaitForEnd(ended));
    QCOMPARE(DumpTree(p.tree()), CatalogueDump(file.ConnectionString()));
}

void TreeLoadTest::missingConnectionOrFileEndsInSilence() {
    const QTemporaryDir dir;
    const std::string missing = MakeAccessConnectionString(dir.filePath(QStringLiteral("none.mdb")).toStdString());
    for (const std::string& connectionString : {std::string(), missing}) {
        Page p;
        QSignalSpy ended(&p.loader(), &CTreeLoader::LoadEnded);
        p.Start(connectionString);
        QVERIFY(!WaitForEnd(ended));
        QCOMPARE(DumpTree(p.tree()), std::string("表结构\n"));
        QVERIFY(!p.tree().topLevelItem(0)->isExpanded());
        QCOMPARE(p.status, std::vector<QString>{QStringLiteral("Load tree table...")});
    }
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("none.mdb"))));
}

void TreeLoadTest::accessFileLoadsTableByTable() {
    // MDB Tools lists columns only for one exact table name; the tree still shows them all.
    const QString sample = qEnvironmentVariable("QUORVEX_MDB_SAMPLE");
    QVERIFY2(!sample.isEmpty(), "QUORVEX_MDB_SAMPLE is not set: it must name node-adodb.mdb (scripts/test.sh sets it)");
    const std::string connectionString = MakeAccessConnectionString(sample.toStdString());
    Page p;
    QSignalSpy ended(&p.loader(), &CTreeLoader::LoadEnded);
    p.Start(connectionString);
    QVERIFY(WaitForEnd(ended));
    const std::string dump = DumpTree(p.tree());
    QCOMPARE(dump, CatalogueDump(connectionString));
    QVERIFY2(dump.find("\n  Users [-]\n") != std::string::npos, dump.c_str());
}

void TreeLoadTest::largeCatalogueArrivesInBatchesEndingWithExactCount() {
    SqliteFile file(TablesScript(600, 10));
    Page p;
    QSignalSpy ended(&p.loader(), &CTreeLoader::LoadEnded);
    p.Start(file.ConnectionString());
    QVERIFY(WaitForEnd(ended));

    // The tree grew in steps: several counts, rising, the last one exact.
    QVERIFY2(p.status.size() > 2, qPrintable(QString::number(p.status.size())));
    int previous = 0;
    for (std::size_t i = 1; i < p.status.size(); ++i) {
        const QString& text = p.status[i];
        QVERIFY(text.startsWith(QStringLiteral("Load item count: ")) && text.endsWith('.'));
        const int count = text.mid(17, text.size() - 18).toInt();
        QVERIFY(count > previous);
        previous = count;
    }
    QCOMPARE(p.LastStatus(), QStringLiteral("Load item count: 6000."));
    QCOMPARE(DumpTree(p.tree()), CatalogueDump(file.ConnectionString()));
}

void TreeLoadTest::overlappingLoadsLeaveOneCompleteTree() {
    SqliteFile file(TablesScript(300, 5));
    const std::string expected = CatalogueDump(file.ConnectionString());
    Page p;
    QSignalSpy ended(&p.loader(), &CTreeLoader::LoadEnded);

    // Ten starts in a row: only the last load reaches the tree, and it ends once.
    for (int i = 0; i < 10; ++i) p.Start(file.ConnectionString());
    QVERIFY(WaitForEnd(ended));
    QTest::qWait(100);
    QVERIFY(ended.isEmpty());
    QCOMPARE(DumpTree(p.tree()), expected);
    QCOMPARE(p.LastStatus(), QStringLiteral("Load item count: 1500."));

    // A start while batches of the previous load wait in the event queue: they never land.
    SqliteFile large(TablesScript(600, 10));
    p.Start(large.ConnectionString());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    p.Start(file.ConnectionString());
    QVERIFY(WaitForEnd(ended));
    QTest::qWait(100);
    QVERIFY(ended.isEmpty());
    QCOMPARE(DumpTree(p.tree()), expected);
    QCOMPARE(p.LastStatus(), QStringLiteral("Load item count: 1500."));

    // Starts while earlier loads are part-way through filling the tree.
    for (int i = 0; i < 10; ++i) {
        p.Start(file.ConnectionString());
        QTest::qWait(3 * i);
    }
    while (p.loader().IsRunning()) QVERIFY(ended.wait(kWaitMs));
    QTest::qWait(100);
    QCOMPARE(DumpTree(p.tree()), expected);
    QCOMPARE(p.LastStatus(), QStringLiteral("Load item count: 1500."));
}

void TreeLoadTest::queryOnInterfaceThreadDuringLoad() {
    SqliteFile file(TablesScript(500, 10) +
                    QStringLiteral("CREATE TABLE data(v INTEGER); INSERT INTO data VALUES (1),(2),(3);"));
    Page p;
    QSignalSpy ended(&p.loader(), &CTreeLoader::LoadEnded);
    ado::ConnectionPtr program = Open(file.ConnectionString());
    ado::CommandPtr command = ado::Command::Create();
    command->PutRefActiveConnection(program);
    command->PutCommandText("SELECT SUM(v) FROM data");

    p.Start(file.ConnectionString());
    int queries = 0;
    while (p.loader().IsRunning() || queries == 0) {
        ado::RecordsetPtr sum = command->Execute();
        QCOMPARE(ado::CellText(sum->GetCollect(0)), std::string("6"));
        ++queries;
        QCoreApplication::processEvents();
    }
    QVERIFY(WaitForEnd(ended));
    QCOMPARE(DumpTree(p.tree()), CatalogueDump(file.ConnectionString()));
}

void TreeLoadTest::pageDestroyedWhileLoading() {
    SqliteFile file(TablesScript(500, 10));
    for (int wait : {0, 5, 20}) {
        auto p = std::make_unique<Page>();
        p->Start(file.ConnectionString());
        QTest::qWait(wait);
        p.reset();   // cancels the load and waits for its thread
        QTest::qWait(20);
    }
}

QTEST_MAIN(TreeLoadTest)
#include "TreeLoadTest.moc"
