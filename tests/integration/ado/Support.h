// Helpers of the ado integration tests: the backends, a temporary folder, loopback servers.
#pragma once

#include "db/ado/Ado.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace adotest {

// The drivers the suite runs against.
enum class Backend { SQLite, PostgreSQL, MDBTools };
std::string NameOf(Backend b);

// An environment variable the test command sets; a test that needs it fails without it.
std::string RequiredEnv(const char* name);

// The PostgreSQL connection string of the test command. psqlodbc reports booleans as text
// unless told otherwise (BoolsAsChar=1 is its default).
std::string PostgresConnectionString();

// A table name of this process, so that tests running at once on one server do not meet.
std::string Unique(const std::string& base);

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// Creates a SQLite file through the driver (a plain ODBC string may create one) and runs the
// statements in it.
void MakeSqliteFile(const std::string& path, const std::vector<std::string>& statements);
std::string JetString(const std::string& file);

ado::ConnectionPtr Open(const std::string& connectionString);
long Exec(const ado::ConnectionPtr& c, const std::string& sql);
ado::RecordsetPtr Query(const ado::ConnectionPtr& c, const std::string& sql);
// Cell texts of the rows from the current one on (at most `limit` rows).
std::vector<std::vector<std::string>> ReadRows(const ado::RecordsetPtr& rs, std::size_t limit = SIZE_MAX);

// A loopback TCP server that accepts and never answers, keeping what it receives.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();   // closes every socket: a client waiting on it then sees the end
    int port() const { return m_port; }
    void stop();
    std::string received();   // bytes of the first connection

private:
    void run();
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<int> m_clients;
    int m_first = -1;
    std::string m_received;
    std::thread m_thread;
};

// A loopback port where nothing listens.
int ClosedPort();

}  // namespace adotest
