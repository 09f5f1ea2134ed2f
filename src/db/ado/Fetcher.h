// Reads a statement's rows into a row cache: in blocks into bound columns where the driver
// allows it, else row by row with SQLGetData and a small buffer looped for long values.
#pragma once

#include "db/ado/Ado.h"
#include "db/ado/ProviderMapping.h"
#include "db/ado/RowCache.h"

#include <sql.h>
#include <sqlext.h>

#include <string>
#include <vector>

namespace ado {

struct Column {
    std::string name;
    SQLSMALLINT sqlType = 0;
    SQLULEN size = 0;
    DataTypeEnum type = adEmpty;
    long definedSize = 0;
    CellKind kind = CellKind::Text;   // how values are kept
    SQLSMALLINT cType = SQL_C_CHAR;   // how values are fetched
    bool asText = false;              // fetched as text and read by the layer
};

// The columns of the statement's current result; false when the driver fails (its
// diagnostics are then on the statement).
bool DescribeColumns(SQLHSTMT stmt, mapping::DriverKind driver, std::vector<Column>& columns);

class Fetcher {
public:
    Fetcher(SQLHSTMT stmt, const std::vector<Column>& columns, mapping::DriverKind driver);
    Fetcher(const Fetcher&) = delete;
    Fetcher& operator=(const Fetcher&) = delete;

    enum class Status { Rows, End, Failed };
    // Adds the next rows to the cache: a block, or (one row a fetch) a few rows read ahead.
    // A failure after some rows is kept for the next call. On Failed the driver's diagnostics
    // are on the statement (nothing was asked of it since) and error() may hold a text of the
    // layer's own.
    Status fetch(RowCache& cache);
    const std::string& error() const { return m_error; }

private:
    enum class Mode {
        Blocks,      // bound columns, many rows a fetch
        BoundRows,   // bound columns, one row a fetch; a value longer than its buffer read again
        Pieces,      // SQLGetData for every value, in pieces
    };
    struct Binding {
        std::vector<char> data;
        std::vector<SQLLEN> indicators;
        SQLLEN width = 0;
    };
    bool bind(Mode mode);
    Status fetchBound(RowCache& cache);
    Status fetchRow(RowCache& cache);
    bool readCell(int column, RowWriter& row);
    bool readPieces(int column, RowWriter& row);
    bool addBoundCell(int column, std::size_t r, RowWriter& row);

    SQLHSTMT m_stmt;
    const std::vector<Column>& m_columns;
    std::vector<Binding> m_bindings;
    std::vector<SQLUSMALLINT> m_rowStatus;
    SQLULEN m_fetched = 0;
    Mode m_mode = Mode::Pieces;
    bool m_failed = false;   // the last row fetch failed; said at the next call
    bool m_ended = false;
    std::size_t m_rowArraySize = 1;
    std::string m_scratch;
    std::string m_error;
};

}  // namespace ado
