// What sets the drivers apart, as named predicates (measured on Debian 12 with unixODBC 2.3.11).
#pragma once

#include "db/ado/ProviderMapping.h"

#include <cctype>
#include <string_view>

namespace ado::quirks {

using mapping::DriverKind;

// Drivers that keep every value as text inside and convert on request: the SQLite driver (and
// SQLite does not hold a column to its declared type or size: an INTEGER column may hold 'abc',
// a VARCHAR(10) a page of text), and MDB Tools (which refuses SQL_C_SBIGINT and SQL_C_DOUBLE
// for an integer column, without a diagnostic). Values are fetched as text and read by the
// layer, keeping the text where it is not of the declared type.
inline bool driverKeepsValuesAsText(DriverKind k) {
    return k == DriverKind::SQLite || k == DriverKind::MDBTools;
}

// Rows are fetched in blocks into bound columns only where declared sizes are real limits and
// the driver fills row arrays: not SQLite (sizes are no limits, and a cut value cannot be read
// again in a block), not MDB Tools (no row arrays), not a driver we have not measured.
inline bool driverFetchesBlocks(DriverKind k) {
    return k == DriverKind::PostgreSQL || k == DriverKind::FreeTDS || k == DriverKind::Oracle;
}

// Where a value may be longer than any buffer, rows are fetched one at a time into bound
// buffers, and a value that did not fit is read again with SQLGetData (SQL_GD_BOUND). Measured
// for SQLite and PostgreSQL; other drivers get every value with SQLGetData.
inline bool driverRereadsBoundColumns(DriverKind k) {
    return k == DriverKind::SQLite || k == DriverKind::PostgreSQL;
}

// MDB Tools' SQLColumns lists nothing for a pattern such as "%": it wants one exact table name,
// so the catalogue is gathered table by table from SQLTables.
inline bool driverNeedsExactTableForColumns(DriverKind k) { return k == DriverKind::MDBTools; }

// MDB Tools' SQLColAttribute crashes the process when given a null length pointer: ask it
// nothing beyond SQLDescribeCol.
inline bool driverCrashesOnNullLengthPointer(DriverKind k) { return k == DriverKind::MDBTools; }

// MDB Tools answers SQLGetInfo and SQLGetConnectAttr with whatever was in the caller's buffer.
inline bool driverAnswersConnectionQueries(DriverKind k) { return k != DriverKind::MDBTools; }

// FreeTDS speaking TDS 5.0 with a login time-out set hangs for good once the time-out expires,
// even after the server closes the socket; without one it returns when the server answers or
// goes away. The layer bounds the wait itself (LoginWorker) and leaves the driver's unset.
inline bool driverHangsWhenLoginTimeoutExpires(DriverKind k, std::string_view odbcConnectionString) {
    return k == DriverKind::FreeTDS && odbcConnectionString.find("TDS_Version=5.0") != std::string_view::npos;
}

// The first word of a statement, after blanks and comments ("--" to the line end, "/* */").
inline std::string_view LeadingKeyword(std::string_view sql) {
    std::size_t i = 0;
    while (i < sql.size()) {
        if (std::isspace(static_cast<unsigned char>(sql[i]))) {
            ++i;
        } else if (sql.substr(i, 2) == "--") {
            const std::size_t end = sql.find('\n', i);
            i = end == std::string_view::npos ? sql.size() : end + 1;
        } else if (sql.substr(i, 2) == "/*") {
            const std::size_t end = sql.find("*/", i + 2);
            i = end == std::string_view::npos ? sql.size() : end + 2;
        } else {
            break;
        }
    }
    std::size_t end = i;
    while (end < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[end])) || sql[end] == '_')) ++end;
    return sql.substr(i, end - i);
}

// The SQLite driver streams every statement that begins with SELECT, PRAGMA, WITH or EXPLAIN:
// at execute it only prepares it, and steps it at the first fetch. Such a statement without
// columns (WITH ... INSERT, PRAGMA foreign_keys = ON) is then never run, yet reports success.
// All but SELECT run with a static cursor, which the driver executes at once (a WITH query's
// rows are then read whole at execute).
inline bool driverNeverRunsDeferredStatementsWithoutColumns(DriverKind k, std::string_view sql) {
    if (k != DriverKind::SQLite) return false;
    const std::string_view word = LeadingKeyword(sql);
    for (std::string_view deferred : {"WITH", "PRAGMA", "EXPLAIN"}) {
        if (mapping::EqualsNoCase(word, deferred)) return true;
    }
    return false;
}

}  // namespace ado::quirks
