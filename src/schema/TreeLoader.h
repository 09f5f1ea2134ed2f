// The table-tree loader: reads the columns catalogue on a worker thread, through a connection of
// its own, and fills the tree on the interface thread.
#pragma once

#include "db/ado/Ado.h"

#include <QObject>

#include <functional>
#include <string>

class QTreeWidget;

class CTreeLoader : public QObject {
    Q_OBJECT
public:
    // Shows a progress text (status pane 0); called on the interface thread.
    using StatusSink = std::function<void(const QString&)>;
    // Opens the catalogue on the worker's own connection: a recordset with the fields TABLE_NAME
    // and COLUMN_NAME, rows of one table next to each other. Throws ado::AdoError.
    using CatalogueOpener = std::function<ado::RecordsetPtr(const ado::ConnectionPtr&)>;

    explicit CTreeLoader(QTreeWidget* tree, QObject* parent = nullptr);
    // Cancels a running load and waits for every thread it started.
    ~CTreeLoader() override;

    // The columns schema rowset (adSchemaColumns), the catalogue of every load in the program.
    static ado::RecordsetPtr OpenColumnsSchema(const ado::ConnectionPtr& connection);

    // On the interface thread: cancels a running load, empties the tree down to its root
    // "表结构", shows "Load tree table..." and starts LoadTreeThreadProc on a new thread, which
    // opens a connection from connectionString. Returns at once.
    void Start(std::string connectionString, StatusSink status,
               CatalogueOpener openCatalogue = &CTreeLoader::OpenColumnsSchema);
    // Stops a running load where it is; its later nodes never reach the tree.
    void Cancel();
    bool IsRunning() const;

signals:
    // The current load has ended: complete (root expanded) or failed (tree kept as it is).
    void LoadEnded(bool complete);

private:
    struct State;
    State* m_pState;
};
