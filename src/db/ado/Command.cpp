#include "db/ado/DriverQuirks.h"
#include "db/ado/Impl.h"

#include <algorithm>

namespace ado {

namespace {

// The SQLite driver counts 0 rows for every statement it takes for a query. What a WITH ...
// INSERT, UPDATE or DELETE changed comes from SQLite's changes(); PRAGMA and EXPLAIN have no
// count (-1).
long CountOfDeferredStatement(SQLHDBC dbc, std::string_view sql) {
    if (!mapping::EqualsNoCase(quirks::LeadingKeyword(sql), "WITH")) return -1;
    odbc::StmtHandle query = odbc::StmtHandle::allocate(dbc);
    char text[] = "select changes()";
    SQLBIGINT count = -1;
    SQLLEN indicator = 0;
    if (!query || !SQL_SUCCEEDED(SQLExecDirect(query.get(), reinterpret_cast<SQLCHAR*>(text), SQL_NTS)) ||
        !SQL_SUCCEEDED(SQLFetch(query.get())) ||
        !SQL_SUCCEEDED(SQLGetData(query.get(), 1, SQL_C_SBIGINT, &count, 0, &indicator)) ||
        indicator == SQL_NULL_DATA)
        return -1;
    return static_cast<long>(count);
}

}  // namespace

CommandPtr Command::Create() { return CommandPtr(std::shared_ptr<Command>(new Command())); }

RecordsetPtr Command::Execute(long* recordsAffected, long /*options*/) {
    Connection& c = *m_connection;   // E_POINTER without an active connection
    c.errors().Clear();
    if (recordsAffected) *recordsAffected = -1;
    if (m_text.empty()) detail::FailWith(c, "Command text was not set for the command object.");
    detail::FinishReading(c);
    c.errors().Clear();   // what finishing an earlier result met belongs to that result
    std::shared_ptr<odbc::Link> link = detail::RequireOpen(c);

    auto recordset = std::make_shared<Recordset::Impl>();
    recordset->connection = m_connection.shared();
    odbc::StmtHandle stmt = odbc::StmtHandle::allocate(link->dbc());
    if (!stmt) detail::Fail(c, SQL_HANDLE_DBC, link->dbc(), "Could not make a statement handle.");

    const bool deferred = quirks::driverNeverRunsDeferredStatementsWithoutColumns(c.impl().driver, m_text);
    if (deferred)
        SQLSetStmtAttr(stmt.get(), SQL_ATTR_CURSOR_TYPE,
                       reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_CURSOR_STATIC)), 0);
    SQLRETURN rc = SQLExecDirect(stmt.get(), reinterpret_cast<SQLCHAR*>(m_text.data()),
                                 static_cast<SQLINTEGER>(m_text.size()));
    if (rc == SQL_NO_DATA) {   // a statement that touched no row
        if (recordsAffected) *recordsAffected = 0;
        return detail::MakeRecordset(recordset);
    }
    long affected = -1;   // until the driver gives a count
    if (!SQL_SUCCEEDED(rc)) detail::Fail(c, SQL_HANDLE_STMT, stmt.get(), "The statement failed.");
    // The first result with columns is the recordset; row counts before it add up (a batch
    // or procedure may report counts before its rows).
    for (;;) {
        SQLSMALLINT columns = 0;
        if (!SQL_SUCCEEDED(SQLNumResultCols(stmt.get(), &columns)))
            detail::Fail(c, SQL_HANDLE_STMT, stmt.get(), "The statement's result cannot be read.");
        if (columns > 0) break;
        SQLLEN count = -1;
        if (deferred)
            count = CountOfDeferredStatement(link->dbc(), m_text);
        else if (!SQL_SUCCEEDED(SQLRowCount(stmt.get(), &count)))
            count = -1;
        if (count >= 0)
            affected = std::max(affected, 0L) + static_cast<long>(count);
        rc = SQLMoreResults(stmt.get());
        if (rc == SQL_NO_DATA) {
            if (recordsAffected) *recordsAffected = affected;
            return detail::MakeRecordset(recordset);   // closed: no rows
        }
        if (!SQL_SUCCEEDED(rc)) detail::Fail(c, SQL_HANDLE_STMT, stmt.get(), "The statement failed.");
    }
    if (!DescribeColumns(stmt.get(), c.impl().driver, recordset->columns))
        detail::Fail(c, SQL_HANDLE_STMT, stmt.get(), "The result's columns cannot be read.");
    recordset->link = std::move(link);
    recordset->stmt = std::move(stmt);
    recordset->fetcher = std::make_unique<Fetcher>(recordset->stmt.get(), recordset->columns, c.impl().driver);
    recordset->open = true;
    recordset->makeFields();
    detail::Register(c, recordset, true);
    recordset->cache.first(recordset->reader);
    recordset->fill();   // positions on the first row, as ADO does
    return detail::MakeRecordset(recordset);
}

}  // namespace ado
