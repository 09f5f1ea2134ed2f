/*
 * Implements the Recordset, Fields and Field objects over rows that a fetcher pulls from an ODBC
 * statement into a RowCache. Navigation moves the impl's reader through the cache; when the reader
 * reaches rows not yet read, fill() asks fetchMore for more, and locate() then points current at
 * the reader's packed row or at nothing. The statement, fetcher and link are released as soon as
 * the rows end or a fetch fails, while the cached rows stay for MoveFirst. A read failure is kept
 * in failure so that MoveNext at the end raises it again. The Fields and Field pointers handed out
 * share ownership of the impl.
 */
#include "db/ado/Diagnostics.h"
#include "db/ado/Impl.h"
#include "db/ado/ProviderMapping.h"

namespace ado {

namespace {

// Used by MoveNext and failNoCurrentRow when a call needs a row and the reader has none.
constexpr const char* kNoCurrentRecordText =
    "Either BOF or EOF is True, or the current record has been deleted. Requested operation "
    "requires a current record.";
constexpr const char* kItemNotFoundText =
    "Item cannot be found in the collection corresponding to the requested name or ordinal.";

}  // namespace

// ---- Recordset::Impl ----------------------------------------------------------------------

Recordset::Impl::~Impl() { closeStatement(); }

// One Field::Impl per column, holding this impl and the column's position; Fields::Item hands out
// pointers into this vector.
void Recordset::Impl::makeFields() {
    fieldObjects.clear();
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        fieldObjects.emplace_back(std::make_shared<Field::Impl>(Field::Impl{this, i}));
}

void Recordset::Impl::requireOpen() const {
    if (!open) {
        connection->errors().Clear();
        detail::FailWith(*connection, kObjectClosedText, adErrObjectClosed);
    }
}

// Returns true when the fetcher added rows to the cache, and false once the rows end or there is
// no fetcher. Either the end or a failure releases the statement, so later calls return false
// without touching the driver.
bool Recordset::Impl::fetchMore() {
    if (!fetcher) return false;
    Fetcher::Status status;
    try {
        status = fetcher->fetch(cache);
    } catch (const AdoError& e) {   // the temporary file could not be written
        // Kept so that a later MoveNext at the end raises the same error again.
        failure = {{e.what(), "HY000", 0}};
        closeStatement();
        throw;
    }
    if (status == Fetcher::Status::Rows) return true;
    if (status == Fetcher::Status::Failed) {
        std::vector<Error> records = odbc::ReadDiagnostics(SQL_HANDLE_STMT, stmt.get());
        if (!fetcher->error().empty()) records.push_back({fetcher->error(), "HY000", 0});
        // Ensures the raised error always carries at least one message.
        if (records.empty()) records.push_back({"The ODBC driver failed to read a row and gave no reason.", "HY000", 0});
        detail::NoteLinkFailure(*connection, records);
        failure = records;
        closeStatement();
        detail::Raise(*connection, records);
    }
    closeStatement();
    return false;
}

void Recordset::Impl::fill() {
    try {
        // Fetches only while the reader is past the last cached row, so moving over rows already
        // read never touches the driver.
        while (atEnd() && fetchMore()) {
        }
    } catch (const AdoError&) {
        // current is set even when a fetch fails, so it never points at a row the reader has left.
        locate();
        throw;
    }
    locate();
}

void Recordset::Impl::locate() { current = atEnd() ? nullptr : cache.row(reader).data(); }

// Reads every remaining row into the cache and swallows fetch errors, as a noexcept method must.
void Recordset::Impl::drain() noexcept {
    try {
        while (fetchMore()) {
        }
    } catch (const AdoError&) {
        // Kept in `failure`: the reader meets it at the end of the rows read.
    }
    try {
        locate();
    } catch (const AdoError&) {
        current = nullptr;   // the temporary file cannot be read back: no current row
    }
}

void Recordset::Impl::closeStatement() noexcept {
    fetcher.reset();
    stmt.reset();
    link.reset();
}

void Recordset::Impl::close() noexcept {
    closeStatement();
    cache.clear();
    // Rewinds the reader so that it drops its share of any block buffer.
    cache.first(reader);
    current = nullptr;
    failure.clear();
    open = false;
}

// The closed-object error takes precedence over the no-row error.
void Recordset::Impl::failNoCurrentRow() const {
    requireOpen();
    connection->errors().Clear();
    detail::FailWith(*connection, kNoCurrentRecordText, adErrNoCurrentRecord);
}

// ---- Recordset ----------------------------------------------------------------------------

long Recordset::State() const { return m_impl->open ? adStateOpen : adStateClosed; }

void Recordset::Close() {
    m_impl->requireOpen();
    // The connection remembers one recordset it is reading through; that link is dropped only when
    // it is this one.
    if (m_impl->connection->impl().reading.lock() == m_impl) m_impl->connection->impl().reading.reset();
    m_impl->close();
}

bool Recordset::IsEOF() const {
    m_impl->requireOpen();
    return m_impl->atEnd();
}

void Recordset::MoveFirst() {
    Impl& r = *m_impl;
    r.requireOpen();
    r.connection->errors().Clear();
    // Rewinds to row 0; fill() then fetches that row when the cache holds none yet.
    r.cache.first(r.reader);
    r.fill();
}

void Recordset::MoveNext() {
    Impl& r = *m_impl;
    r.requireOpen();
    r.connection->errors().Clear();
    if (r.atEnd()) {
        // The rows ended in a read failure: say so again rather than pretend they are all.
        if (!r.failure.empty()) detail::Raise(*r.connection, r.failure);
        detail::FailWith(*r.connection, kNoCurrentRecordText, adErrNoCurrentRecord);
    }
    // Steps over the current row; fill() fetches when the step reaches rows not yet read.
    r.cache.next(r.reader);
    r.fill();
}

FieldsPtr Recordset::GetFields() const {
    m_impl->requireOpen();
    // This is an aliasing shared_ptr: it points at the impl's Fields object but owns the impl, so
    // the collection keeps the recordset alive.
    return FieldsPtr(std::shared_ptr<Fields>(m_impl, &m_impl->fieldsObject));
}

Value Recordset::GetCollect(const FieldIndex& index) const { return GetFields()->Item(index)->GetValue(); }

// ---- Fields and Field ---------------------------------------------------------------------

long Fields::Count() const {
    m_impl->recordset->requireOpen();
    return static_cast<long>(m_impl->recordset->columns.size());
}

FieldPtr Fields::Item(const FieldIndex& index) const {
    Recordset::Impl& r = *m_impl->recordset;
    r.requireOpen();
    long position = -1;
    if (index.isName()) {
        for (std::size_t i = 0; i < r.columns.size(); ++i) {
            if (mapping::EqualsNoCase(r.columns[i].name, index.name())) {
                position = static_cast<long>(i);
                break;
            }
        }
    } else if (index.index() < static_cast<long>(r.columns.size())) {
        position = index.index();
    }
    if (position < 0) {
        r.connection->errors().Clear();
        detail::FailWith(*r.connection, kItemNotFoundText, adErrItemNotFound);
    }
    return FieldPtr(std::shared_ptr<Field>(r.shared_from_this(),
                                           &r.fieldObjects[static_cast<std::size_t>(position)]));
}

namespace {

const Column& ColumnOf(const Field::Impl& field) {
    return field.recordset->columns[static_cast<std::size_t>(field.column)];
}

}  // namespace

const std::string& Field::Name() const { return ColumnOf(*m_impl).name; }

DataTypeEnum Field::Type() const { return ColumnOf(*m_impl).type; }

long Field::DefinedSize() const { return ColumnOf(*m_impl).definedSize; }

Value Field::GetValue() const { return m_impl->recordset->currentRow().value(m_impl->column); }

void Field::AppendCellText(std::string& out) const {
    m_impl->recordset->currentRow().appendCellText(m_impl->column, out);
}

std::string Field::CellText() const {
    std::string out;
    AppendCellText(out);
    return out;
}

}  // namespace ado
