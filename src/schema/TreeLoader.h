// The table-tree loader: reads the columns catalogue on a worker thread, through a connection of
// its own, and fills the tree on the interface thread.
//
// The worker reaches the interface only through queued calls carrying values, in batches of about
// one frame, so a large catalogue is not slowed by one insertion and repaint per row while the
// tree still grows visibly. A load that starts while another runs cancels the other: the nodes of
// a cancelled load never reach the tree. A failure ends the load in silence; the tree keeps what
// it has.
#pragma once

#include "db/ado/Ado.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QTreeWidget;

class CTreeLoader : public QObject {
    Q_OBJECT
public:
    // Shows a progress text (status pane 0); called on the interface thread.
    using StatusSink = std::function<void(const QString&)>;
    // Opens the catalogue on the worker's own connection: a recordset with the fields TABLE_NAME
    // and COLUMN_NAME, rows of one table next to each other. Runs on the worker thread; throws
    // ado::AdoError.
    using CatalogueOpener = std::function<ado::RecordsetPtr(const ado::ConnectionPtr&)>;

    explicit CTreeLoader(QTreeWidget* tree, QObject* parent = nullptr);
    // Cancels a running load and waits for every thread it started (a thread blocked in the
    // driver is waited for until the driver returns). The same happens when the application's
    // event loop is about to end.
    ~CTreeLoader() override;

    // The columns schema rowset (adSchemaColumns), the catalogue of every load of the program.
    static ado::RecordsetPtr OpenColumnsSchema(const ado::ConnectionPtr& connection);

    // On the interface thread: cancels a running load, empties the tree down to its root
    // "表结构", shows "Load tree table..." and starts LoadTreeThreadProc on a new thread, which
    // opens a connection from connectionString (empty: no connection, the load fails). Returns
    // at once. Table nodes and "Load item count: %d." follow as the worker reads; at the end
    // the root is expanded.
    void Start(std::string connectionString, StatusSink status,
               CatalogueOpener openCatalogue = &CTreeLoader::OpenColumnsSchema);
    // Stops the running load where it is; its later nodes never reach the tree.
    void Cancel();
    // True from Start until the current load has ended or is cancelled.
    bool IsRunning() const;

signals:
    // The current load has ended: complete (root expanded) or failed (tree kept as it is).
    void LoadEnded(bool complete);

private:
    struct State;
    struct Batch;
    struct Job;

    static void LoadTreeThreadProc(Job job);
    void Post(Batch&& batch);          // worker thread: queue a batch to the interface thread
    void ApplyBatch(Batch& batch);     // interface thread
    void JoinFinishedThreads();
    void StopAll();   // cancel, and wait for every thread

    std::unique_ptr<State> m_pState;
};
