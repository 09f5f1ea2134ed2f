/*
 * Gives the ado integration tests their connections, scratch folders and fake network peers. Open,
 * Exec and Query each turn an ADO failure into a non-fatal gtest failure carrying the connection's
 * error text, then rethrow, so a test both sees why and stops at that step; MakeSqliteFile builds
 * on Open and Exec. SilentServer runs a background thread that polls a listening loopback socket
 * and its accepted clients. That thread shares the client list, the first connection and its
 * received bytes with the test thread under one mutex. stop joins that thread before any socket is
 * closed.
 */
#include "Support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>

namespace adotest {
namespace {

// As the program's main does: unixODBC converts text for the drivers by LC_CTYPE.
const bool g_utf8 = [] { return std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr; }();

}  // namespace

// Values outside the three enumerators come out as "?".
std::string NameOf(Backend b) {
    switch (b) {
    case Backend::SQLite: return "SQLite";
    case Backend::PostgreSQL: return "PostgreSQL";
    case Backend::MDBTools: return "MDBTools";
    }
    return "?";
}

// An empty value counts as unset; the caller then gets an empty string after a non-fatal failure
// and has to cope with it.
std::string RequiredEnv(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) {
        ADD_FAILURE() << name << " is not set: run the tests through scripts/test.sh, which sets it.";
        return {};
    }
    return v;
}

std::string PostgresConnectionString() {
    const std::string base = RequiredEnv("QUORVEX_PG_CONNSTR");
    // An empty base stays empty, so a missing variable never yields a string holding only
    // ";BoolsAsChar=0".
    return base.empty() ? base : base + ";BoolsAsChar=0";
}

// The process id is the suffix, e.g. "items" in process 4711 gives "items_4711"; every call with
// the same base in one process returns the same name.
std::string Unique(const std::string& base) { return base + "_" + std::to_string(getpid()); }

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvex-ado-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer in place; on failure m_path stays empty, so path()
    // is empty and the destructor removes nothing.
    if (mkdtemp(pattern.data())) m_path = pattern;
}

TempDir::~TempDir() {
    // The error_code overload keeps remove_all from throwing out of the destructor.
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
}

void MakeSqliteFile(const std::string& path, const std::vector<std::string>& statements) {
    ado::ConnectionPtr c = Open("Driver={SQLite3};Database=" + path);
    for (const std::string& s : statements) Exec(c, s);
    c->Close();
}

std::string JetString(const std::string& file) {
    // As the login dialog quotes a value holding ';', quotes or braces.
    std::string quoted = "\"";
    for (char ch : file) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + quoted + "\"";
}

ado::ConnectionPtr Open(const std::string& connectionString) {
    ado::ConnectionPtr c = ado::Connection::Create();
    try {
        c->Open(connectionString);
    } catch (const ado::AdoError&) {
        // The error text is read from the connection before rethrowing, so the failure message
        // carries the driver's reason.
        ADD_FAILURE() << "Open failed: " << ado::GetAdoErrorText(c);
        throw;
    }
    return c;
}

// Returns the rows-affected count that Execute writes through its out parameter.
long Exec(const ado::ConnectionPtr& c, const std::string& sql) {
    ado::CommandPtr cmd = ado::Command::Create();
    cmd->PutRefActiveConnection(c);
    cmd->PutCommandText(sql);
    long affected = 0;
    try {
        cmd->Execute(&affected);
    } catch (const ado::AdoError&) {
        ADD_FAILURE() << sql << ": " << ado::GetAdoErrorText(c);
        throw;
    }
    return affected;
}

ado::RecordsetPtr Query(const ado::ConnectionPtr& c, const std::string& sql) {
    ado::CommandPtr cmd = ado::Command::Create();
    cmd->PutRefActiveConnection(c);
    // The unknown type is set on the command and passed again to Execute, so the kind of command
    // text is declared in neither place.
    cmd->PutCommandType(ado::adCmdUnknown);
    cmd->PutCommandText(sql);
    try {
        return cmd->Execute(nullptr, ado::adCmdUnknown);
    } catch (const ado::AdoError&) {
        ADD_FAILURE() << sql << ": " << ado::GetAdoErrorText(c);
        throw;
    }
}

std::vector<std::vector<std::string>> ReadRows(const ado::RecordsetPtr& rs, std::size_t limit) {
    std::vector<std::vector<std::string>> rows;
    const ado::FieldsPtr fields = rs->GetFields();
    std::vector<ado::FieldPtr> f;
    // Field objects are fetched once, before the loop, and reused for every row.
    for (long i = 0; i < fields->Count(); ++i) f.push_back(fields->Item(i));
    // Reading starts at the recordset's current row and moves it forward: with limit 2 on five
    // rows, starting at the first, two rows come back and the recordset is left on the third.
    while (rows.size() < limit && !rs->IsEOF()) {
        std::vector<std::string> row;
        for (const ado::FieldPtr& field : f) row.push_back(field->CellText());
        rows.push_back(std::move(row));
        rs->MoveNext();
    }
    return rows;
}

SilentServer::SilentServer() {
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed address leaves port 0, so bind picks a free port, which getsockname then reads
    // back into a.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        listen(m_listener, 8) != 0 || getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        // On failure no thread starts and port() stays 0; stop still closes a listener socket that
        // was created.
        ADD_FAILURE() << "no loopback listener";
        return;
    }
    m_port = ntohs(a.sin_port);
    // The thread starts last, after m_port is set.
    m_thread = std::thread([this] { run(); });
}

void SilentServer::run() {
    // Accepts, reads and never writes; gives up on its own after a minute.
    for (int rounds = 0; !m_stop && rounds < 600; ++rounds) {
        // The poll set is rebuilt each round from m_clients, with the listener always at index 0;
        // the lock is held only while copying.
        std::vector<pollfd> fds{{m_listener, POLLIN, 0}};
        {
            std::lock_guard lock(m_mutex);
            for (int c : m_clients) fds.push_back({c, POLLIN, 0});
        }
        // The 100 ms timeout means m_stop is checked at least that often, so stop waits about one
        // round at most.
        if (poll(fds.data(), fds.size(), 100) <= 0) continue;
        if (fds[0].revents & POLLIN) {
            const int c = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            std::lock_guard lock(m_mutex);
            if (c >= 0) {
                // A connection becomes the first only while no client is connected and nothing has
                // been received; once bytes have arrived, later connections never replace it.
                if (m_clients.empty() && m_received.empty()) m_first = c;
                m_clients.push_back(c);
            }
        }
        for (std::size_t i = 1; i < fds.size(); ++i) {
            // POLLHUP is handled too, so a peer that closed gives a read of 0 and is removed.
            if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buf[4096];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            std::lock_guard lock(m_mutex);
            if (n > 0 && fds[i].fd == m_first) m_received.append(buf, static_cast<std::size_t>(n));
            if (n <= 0) {   // the client went away
                close(fds[i].fd);
                std::erase(m_clients, fds[i].fd);
                // Clearing m_first keeps a later connection that reuses this descriptor number
                // from being taken for the first.
                if (fds[i].fd == m_first) m_first = -1;
            }
        }
    }
}

std::string SilentServer::received() {
    std::lock_guard lock(m_mutex);
    // Returns a copy taken under the lock, since the thread may be appending at the same time.
    return m_received;
}

void SilentServer::stop() {
    // The flag is set and the thread joined before any descriptor is closed, so the loop never
    // polls or reads a closed one; a second call finds nothing to join or close.
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    std::lock_guard lock(m_mutex);
    for (int c : m_clients) close(c);
    m_clients.clear();
    if (m_listener >= 0) close(m_listener);
    m_listener = -1;
}

SilentServer::~SilentServer() { stop(); }

// Binding to port 0 gets a free loopback port from the kernel; the socket is then closed without
// ever listening.
int ClosedPort() {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);   // bound, never listened: nothing answers there
    return ntohs(a.sin_port);
}

}  // namespace adotest
