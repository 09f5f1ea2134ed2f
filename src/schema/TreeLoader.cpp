#include "schema/TreeLoader.h"

#include "schema/Leftbar.h"
#include "schema/TreeImages.h"

#include <QCoreApplication>
#include <QList>
#include <QTreeWidget>

#include <atomic>
#include <chrono>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

// Qt's event queue synchronises inside Qt's own (uninstrumented) code, which ThreadSanitizer does
// not always see; the hand-off of a batch from the worker to the interface thread is declared to
// it explicitly.
#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#define QUORVEX_HANDOFF_RELEASE(p) __tsan_release(p)
#define QUORVEX_HANDOFF_ACQUIRE(p) __tsan_acquire(p)
#else
#define QUORVEX_HANDOFF_RELEASE(p) ((void)(p))
#define QUORVEX_HANDOFF_ACQUIRE(p) ((void)(p))
#endif

namespace {

using Clock = std::chrono::steady_clock;

// About one frame: batches reach the interface at most this far apart while rows keep coming.
constexpr auto kBatchInterval = std::chrono::milliseconds(16);
// A bound on the work of one batch on the interface thread, however fast the driver reads.
constexpr std::size_t kMaxBatchNodes = 4096;

// A catalogue value as a node text: text unchanged, other values by the cell-text rule; a null
// (or binary) name has no text and fails the load.
std::string NameText(const ado::Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (ado::IsNull(value) || std::holds_alternative<ado::Binary>(value))
        throw ado::AdoError(ado::E_FAIL_CODE, "catalogue name is not text");
    return ado::CellText(value);
}

QTreeWidgetItem* NewNode(const std::string& text, int image) {
    auto* item = new QTreeWidgetItem(QStringList(QString::fromStdString(text)));
    item->setIcon(0, TreeImage(image));
    return item;
}

}  // namespace

struct CTreeLoader::Batch {
    struct Node {
        std::string text;
        bool isTable;
    };
    enum class End { None, Complete, Failed };

    std::uint64_t generation = 0;
    std::vector<Node> nodes;   // in rowset order: a table node starts each run of rows
    int count = 0;             // rows counted up to the end of this batch
    End end = End::None;
};

struct CTreeLoader::Job {
    CTreeLoader* loader;
    const std::atomic<std::uint64_t>* current;
    std::uint64_t generation;
    std::string connectionString;
    CatalogueOpener openCatalogue;
    std::shared_ptr<std::atomic<bool>> finished;
};

struct CTreeLoader::State {
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };

    QTreeWidget* tree = nullptr;
    // The load whose batches reach the tree; every Start and Cancel moves it on, which tells a
    // running worker to stop and makes its queued batches stale.
    std::atomic<std::uint64_t> current{0};
    std::vector<Worker> workers;

    // Interface thread only.
    bool running = false;
    StatusSink status;
    QTreeWidgetItem* root = nullptr;
    QTreeWidgetItem* lastTable = nullptr;   // the node that columns of the next batch join
    int shownCount = 0;
};

CTreeLoader::CTreeLoader(QTreeWidget* tree, QObject* parent)
    : QObject(parent), m_pState(std::make_unique<State>()) {
    m_pState->tree = tree;
    // However the program ends, no load runs on past the event loop.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &CTreeLoader::StopAll);
}

CTreeLoader::~CTreeLoader() { StopAll(); }

void CTreeLoader::StopAll() {
    Cancel();
    for (State::Worker& worker : m_pState->workers) worker.thread.join();
    m_pState->workers.clear();
}

ado::RecordsetPtr CTreeLoader::OpenColumnsSchema(const ado::ConnectionPtr& connection) {
    return connection->OpenSchema(ado::adSchemaColumns);
}

void CTreeLoader::Cancel() {
    m_pState->current.fetch_add(1);
    m_pState->running = false;
}

bool CTreeLoader::IsRunning() const { return m_pState->running; }

void CTreeLoader::JoinFinishedThreads() {
    auto& workers = m_pState->workers;
    for (auto it = workers.begin(); it != workers.end();) {
        if (it->finished->load()) {
            it->thread.join();
            it = workers.erase(it);
        } else {
            ++it;
        }
    }
}

void CTreeLoader::Start(std::string connectionString, StatusSink status,
                        CatalogueOpener openCatalogue) {
    Cancel();
    JoinFinishedThreads();
    State& s = *m_pState;
    const std::uint64_t generation = s.current.load();

    s.status = std::move(status);
    s.shownCount = 0;
    s.tree->clear();
    s.root = NewNode(CLeftbar::kRootText, CLeftbar::ImageRoot);
    s.tree->addTopLevelItem(s.root);
    s.lastTable = s.root;
    if (s.status) s.status(QStringLiteral("Load tree table..."));

    auto finished = std::make_shared<std::atomic<bool>>(false);
    Job job{this, &s.current, generation, std::move(connectionString), std::move(openCatalogue),
            finished};
    try {
        s.workers.push_back({std::thread(&CTreeLoader::LoadTreeThreadProc, std::move(job)), finished});
        s.running = true;
    } catch (const std::system_error&) {
        // No thread to be had: the load ends as a failed one, in silence.
        emit LoadEnded(false);
    }
}

void CTreeLoader::LoadTreeThreadProc(Job job) {
    struct MarkFinished {
        std::atomic<bool>& flag;
        ~MarkFinished() { flag.store(true); }
    } markFinished{*job.finished};

    const auto stale = [&job] { return job.current->load() != job.generation; };
    Batch batch;
    batch.generation = job.generation;
    // Released after the last batch has gone: closing them is no part of the wait for the tree.
    ado::ConnectionPtr connection;
    ado::RecordsetPtr rows;
    try {
        if (job.connectionString.empty()) throw ado::AdoError::pointer();
        connection = ado::Connection::Create();
        connection->Open(job.connectionString);
        if (stale()) return;
        rows = job.openCatalogue(connection);

        std::string previousTable;
        int count = 0;
        auto lastPost = Clock::now();
        while (!rows->IsEOF()) {
            if (stale()) return;
            std::string table = NameText(rows->GetCollect("TABLE_NAME"));
            if (table != previousTable) {
                previousTable = table;
                batch.nodes.push_back({std::move(table), true});
            }
            batch.nodes.push_back({NameText(rows->GetCollect("COLUMN_NAME")), false});
            rows->MoveNext();
            batch.count = ++count;

            const auto now = Clock::now();
            if (batch.nodes.size() >= kMaxBatchNodes || now - lastPost >= kBatchInterval) {
                job.loader->Post(std::move(batch));
                batch = Batch{};
                batch.generation = job.generation;
                batch.count = count;
                lastPost = now;
            }
        }
        batch.end = Batch::End::Complete;
    } catch (...) {
        // Any failure ends the load where it is, in silence: the tree keeps what it has.
        batch.end = Batch::End::Failed;
    }
    if (!stale()) job.loader->Post(std::move(batch));
}

void CTreeLoader::Post(Batch&& batch) {
    QUORVEX_HANDOFF_RELEASE(m_pState.get());
    QMetaObject::invokeMethod(
        this,
        [this, batch = std::move(batch)]() mutable {
            QUORVEX_HANDOFF_ACQUIRE(m_pState.get());
            ApplyBatch(batch);
        },
        Qt::QueuedConnection);
}

void CTreeLoader::ApplyBatch(Batch& batch) {
    State& s = *m_pState;
    if (batch.generation != s.current.load() || !s.running) return;
    if (s.tree->topLevelItem(0) != s.root) {
        // The tree was emptied behind the load's back: its nodes have nowhere to go.
        Cancel();
        emit LoadEnded(false);
        return;
    }

    // Build the batch's nodes off the tree and insert them together: columns that continue the
    // last table of the previous batch, then the new tables with their columns already attached.
    QList<QTreeWidgetItem*> continuing;
    QList<QTreeWidgetItem*> newTables;
    QTreeWidgetItem* table = s.lastTable;
    for (const Batch::Node& node : batch.nodes) {
        if (node.isTable) {
            table = NewNode(node.text, CLeftbar::ImageTable);
            newTables.push_back(table);
        } else if (table == s.lastTable) {
            continuing.push_back(NewNode(node.text, CLeftbar::ImageColumn));
        } else {
            table->addChild(NewNode(node.text, CLeftbar::ImageColumn));
        }
    }
    if (!continuing.isEmpty()) s.lastTable->addChildren(continuing);
    if (!newTables.isEmpty()) s.root->addChildren(newTables);
    s.lastTable = table;

    if (batch.count != s.shownCount) {
        s.shownCount = batch.count;
        if (s.status) s.status(QStringLiteral("Load item count: %1.").arg(batch.count));
    }

    switch (batch.end) {
    case Batch::End::None:
        return;
    case Batch::End::Complete:
        s.running = false;
        s.tree->viewport()->update();
        s.root->setExpanded(true);
        emit LoadEnded(true);
        return;
    case Batch::End::Failed:
        s.running = false;
        emit LoadEnded(false);
        return;
    }
}
