/*
 * Holds the connection object and the failure helpers that the command and recordset code call.
 * Every failure path copies its records into the connection's error collection and then throws
 * AdoError. When the link is lost, the connection is marked broken, so State reports closed even
 * though the link object still exists. Recordsets register here as weak references, and at most
 * one is marked as the one still reading; FinishReading drains it before the next statement runs.
 * Open maps the ADO-style string to an ODBC one, logs in, and records the driver kind that later
 * picks quirks.
 */
#include "db/ado/Diagnostics.h"
#include "db/ado/DriverQuirks.h"
#include "db/ado/Impl.h"
#include "db/ado/LoginWorker.h"
#include "db/ado/SystemMachine.h"

#include <algorithm>

namespace ado {

// ---- shared helpers -----------------------------------------------------------------------

namespace detail {

// Acts only on a live link not yet marked broken. Loss shows either as a link-failure SQLSTATE in
// the records or, where the driver's answer can be believed, as SQL_ATTR_CONNECTION_DEAD; a failed
// attribute query counts as not lost.
void NoteLinkFailure(Connection& c, const std::vector<Error>& records) {
    Connection::Impl& impl = c.impl();
    if (!impl.link || impl.broken) return;
    bool lost = std::any_of(records.begin(), records.end(),
                            [](const Error& e) { return odbc::IsLinkFailure(e.SQLState); });
    if (!lost && quirks::driverAnswersConnectionQueries(impl.driver)) {
        SQLUINTEGER dead = SQL_CD_FALSE;
        lost = SQL_SUCCEEDED(SQLGetConnectAttr(impl.link->dbc(), SQL_ATTR_CONNECTION_DEAD, &dead,
                                               0, nullptr)) &&
               dead == SQL_CD_TRUE;
    }
    if (lost) impl.broken = true;
}

void Fail(Connection& c, SQLSMALLINT handleType, SQLHANDLE handle, const std::string& fallback) {
    std::vector<Error> records = odbc::ReadDiagnostics(handleType, handle);
    // A driver that leaves no record still yields one here, because Raise reads records.front()
    // and needs a non-empty list.
    if (records.empty()) records.push_back({fallback, "HY000", 0});
    NoteLinkFailure(c, records);
    Raise(c, records);
}

void Raise(Connection& c, const std::vector<Error>& records) {
    for (const Error& e : records) c.errors().Append(e);
    // Only the first record's text goes into the exception; the collection keeps all of them.
    throw AdoError(E_FAIL_CODE, records.front().Description);
}

void FailWith(Connection& c, const std::string& text, std::int32_t code, const std::string& sqlState) {
    c.errors().Append({text, sqlState, 0});
    throw AdoError(code, text);
}

std::shared_ptr<odbc::Link> RequireOpen(Connection& c) {
    // State is also closed when the link exists but is broken, so a dead link is refused here too.
    if (c.State() != adStateOpen) FailWith(c, kObjectClosedText, adErrObjectClosed);
    return c.impl().link;
}

void FinishReading(Connection& c) {
    // A recordset that no longer exists is simply forgotten; a live one is drained first.
    if (std::shared_ptr<Recordset::Impl> r = c.impl().reading.lock()) r->drain();
    c.impl().reading.reset();
}

void Register(Connection& c, const std::shared_ptr<Recordset::Impl>& recordset, bool reading) {
    auto& list = c.impl().recordsets;
    // Expired entries are pruned at each registration, so the list does not grow with recordsets
    // already gone.
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& w) { return w.expired(); }),
               list.end());
    list.push_back(recordset);
    if (reading) c.impl().reading = recordset;
}

RecordsetPtr MakeRecordset(std::shared_ptr<Recordset::Impl> impl) {
    return RecordsetPtr(std::make_shared<Recordset>(std::move(impl)));
}

}  // namespace detail

// ---- Connection ---------------------------------------------------------------------------

Connection::Connection() : m_impl(std::make_unique<Impl>()) {}

Connection::~Connection() = default;

ConnectionPtr Connection::Create() { return ConnectionPtr(std::shared_ptr<Connection>(new Connection())); }

long Connection::State() const {
    // Open needs both a link and no noted link failure.
    return m_impl->link && !m_impl->broken ? adStateOpen : adStateClosed;
}

void Connection::Open(const std::string& connectionString, const std::string& user,
                      const std::string& password, long /*options*/) {
    m_errors.Clear();
    if (m_impl->link) {
        // A healthy open connection cannot be opened again. A broken one is closed, and the errors
        // Close left behind are cleared.
        if (!m_impl->broken) detail::FailWith(*this, "Operation is not allowed when the object is open.",
                                              adErrObjectOpen);
        Close();   // a connection whose server went away may be opened again
        m_errors.Clear();
    }
    m_connectionString = connectionString;

    SystemMachine machine;   // its file aliases last until the driver has opened the file
    mapping::OdbcTarget target = mapping::MapConnectionString(connectionString, machine);
    if (!target.ok()) detail::FailWith(*this, target.error, E_FAIL_CODE, target.sqlState);
    std::string odbc = target.connectionString;
    // Explicit arguments win over the string's own, as ADO's do.
    const auto add = [&](const char* key, const std::string& value, const char* what) {
        // An empty user or password adds nothing, so the connection string's own UID or PWD stays
        // in force.
        if (value.empty()) return;
        std::string quoted;
        // Quoting follows the target driver's style. A value that cannot be quoted fails the open
        // before any login is tried.
        if (!mapping::QuoteValue(value, mapping::QuoteStyleOf(target.kind), quoted))
            detail::FailWith(*this, std::string("The ") + what + " holds characters the ODBC driver cannot take.");
        odbc += std::string(";") + key + "=" + quoted;
    };
    add("UID", user, "user name");
    add("PWD", password, "password");

    LoginResult login = ConnectWithin(odbc, m_timeoutSeconds,
                                      !quirks::driverHangsWhenLoginTimeoutExpires(target.kind, odbc));
    if (!login.link) {
        if (login.timedOut) {
            m_errors.Append({"Login timeout expired: the server gave no answer within " +
                                 std::to_string(m_timeoutSeconds) + " seconds.",
                             "HYT00", 0});
        } else {
            for (Error& e : login.diagnostics) m_errors.Append(std::move(e));
            // Ensures at least one message after a failed login. It names the driver, or the data
            // source when the string named none, so Item(0) below always exists.
            if (m_errors.Count() == 0)
                m_errors.Append({(target.driver.empty() ? std::string("The ODBC data source")
                                                        : "The ODBC driver \"" + target.driver + "\"") +
                                     " could not open the connection and gave no reason.",
                                 "HY000", 0});
        }
        throw AdoError(E_FAIL_CODE, m_errors.Item(0).Description);
    }
    m_impl->link = std::move(login.link);
    m_impl->broken = false;
    m_impl->driver = target.kind;
    // A DSN hides the driver, so its kind starts as Other. Asking for SQL_DRIVER_NAME lets the
    // quirks apply anyway; if the call fails, the kind stays Other.
    if (m_impl->driver == mapping::DriverKind::Other) {
        // A DSN: ask the driver its library's name.
        char name[256] = {};
        SQLSMALLINT length = 0;
        // One byte is held back, so the zero-filled buffer stays terminated even when the driver
        // fills the rest.
        if (SQL_SUCCEEDED(SQLGetInfo(m_impl->link->dbc(), SQL_DRIVER_NAME, name, sizeof name - 1, &length)))
            m_impl->driver = mapping::DriverKindOf(name, "");
    }
}

void Connection::Close() {
    m_errors.Clear();
    // Closing a connection that was never opened fails, but closing a broken one proceeds.
    if (!m_impl->link) detail::FailWith(*this, kObjectClosedText, adErrObjectClosed);
    // Live recordsets are closed first, so none keeps using the link's handles after they are
    // freed below.
    for (const auto& weak : m_impl->recordsets)
        if (std::shared_ptr<Recordset::Impl> r = weak.lock()) r->close();
    m_impl->recordsets.clear();
    m_impl->reading.reset();
    m_impl->link.reset();   // disconnects and frees the handles
    m_impl->broken = false;
}

}  // namespace ado
