// The inside of the object model, shared by its source files.
#pragma once

#include "db/ado/Ado.h"
#include "db/ado/Fetcher.h"
#include "db/ado/OdbcHandle.h"
#include "db/ado/ProviderMapping.h"
#include "db/ado/RowCache.h"

#include <memory>
#include <string>
#include <vector>

namespace ado {

// ADO's own error numbers and texts for misuse of the objects.
inline constexpr std::int32_t adErrObjectClosed = static_cast<std::int32_t>(0x800A0E78);
inline constexpr std::int32_t adErrObjectOpen = static_cast<std::int32_t>(0x800A0E79);
inline constexpr std::int32_t adErrNoCurrentRecord = static_cast<std::int32_t>(0x800A0BCD);
inline constexpr std::int32_t adErrItemNotFound = static_cast<std::int32_t>(0x800A0CC1);
inline constexpr const char* kObjectClosedText = "Operation is not allowed when the object is closed.";

struct Connection::Impl {
    std::shared_ptr<odbc::Link> link;   // null while closed
    mapping::DriverKind driver = mapping::DriverKind::Other;
    bool broken = false;                // the server went away: the connection reports closed
    // The recordset whose statement is still open on the link (at most one: drivers allow one
    // active result per connection), and every open recordset, closed with the connection.
    std::weak_ptr<Recordset::Impl> reading;
    std::vector<std::weak_ptr<Recordset::Impl>> recordsets;
};

struct Field::Impl {
    Recordset::Impl* recordset;   // the Field lives inside it
    int column;
};

struct Fields::Impl {
    Recordset::Impl* recordset;
};

struct Recordset::Impl : std::enable_shared_from_this<Recordset::Impl> {
    std::shared_ptr<Connection> connection;
    bool open = false;
    std::vector<Column> columns;
    RowCache cache;
    RowCache::Reader reader;
    const char* current = nullptr;   // the reader's row; null at EOF
    // The driver's side while rows remain to be read (declared in freeing order, last first).
    std::shared_ptr<odbc::Link> link;
    odbc::StmtHandle stmt;
    std::unique_ptr<Fetcher> fetcher;
    // A failed read: its records are raised again when reading reaches the end of the rows.
    std::vector<Error> failure;
    std::vector<Field> fieldObjects;
    Fields fieldsObject{std::make_shared<Fields::Impl>(Fields::Impl{this})};

    ~Impl();
    void makeFields();
    bool atEnd() const { return reader.row() >= cache.rowCount(); }
    // Reads from the driver until the reader's row is cached or the rows are done, and finds
    // the row. Throws AdoError on a driver failure, which also ends the reading.
    void fill();
    void locate();   // finds the reader's row again after rows were added
    // Reads every remaining row into the cache (failures are kept for the reader) and frees
    // the statement.
    void drain() noexcept;
    void closeStatement() noexcept;
    void close() noexcept;
    RowView currentRow() {   // throws AdoError when closed or at EOF
        if (!open || !current) failNoCurrentRow();
        return RowView(current);
    }
    void requireOpen() const;

private:
    bool fetchMore();
    [[noreturn]] void failNoCurrentRow() const;
};

namespace detail {

// Records the handle's diagnostics (or fallback when it has none) in the connection's error
// collection, notes a lost link, and throws AdoError.
[[noreturn]] void Fail(Connection& c, SQLSMALLINT handleType, SQLHANDLE handle,
                       const std::string& fallback);
// Records every one of records (not empty) in the connection's error collection and throws
// AdoError with the first one's text.
[[noreturn]] void Raise(Connection& c, const std::vector<Error>& records);
// Records a text of the layer's own and throws AdoError with code.
[[noreturn]] void FailWith(Connection& c, const std::string& text, std::int32_t code = E_FAIL_CODE,
                           const std::string& sqlState = "HY000");
// Notes a lost link when the records say so or the driver reports the connection dead.
void NoteLinkFailure(Connection& c, const std::vector<Error>& records);
// The open link; throws AdoError when the connection is closed or broken.
std::shared_ptr<odbc::Link> RequireOpen(Connection& c);
// Finishes reading the result still open on the connection, so that a new statement can run.
void FinishReading(Connection& c);
void Register(Connection& c, const std::shared_ptr<Recordset::Impl>& recordset, bool reading);
RecordsetPtr MakeRecordset(std::shared_ptr<Recordset::Impl> impl);

}  // namespace detail
}  // namespace ado
