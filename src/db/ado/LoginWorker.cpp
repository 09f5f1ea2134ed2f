/*
 * Runs the driver's connect on a worker thread so that the caller can stop waiting at a deadline.
 * ConnectWithin builds the handles, puts them in an Attempt shared with the worker, and waits on
 * its condition variable. RunAttempt records the outcome under the mutex, then either wakes the
 * caller or, if the caller has already marked the attempt abandoned, frees the link itself.
 * Because both sides check done and abandoned under the same mutex, only one of them takes the
 * link. g_abandoned counts workers that are still inside the driver after their caller has left.
 */
#include "db/ado/LoginWorker.h"

#include "db/ado/Diagnostics.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace ado {
namespace {

// The caller raises this when it gives up, and the worker lowers it only after it has freed the
// handles.
std::atomic<int> g_abandoned{0};

// Shared by the caller and the worker; whichever lets go last frees the handles.
struct Attempt {
    std::mutex mutex;
    std::condition_variable finished;
    // done is the wait's predicate. abandoned tells the worker that nobody will read the result.
    // Both are touched only under mutex.
    bool done = false;
    bool abandoned = false;
    std::string connectionString;
    // Whichever side keeps the link moves it out. A failed connect leaves it here, and it is freed
    // with the last shared_ptr to the Attempt.
    std::unique_ptr<odbc::Link> link;
    bool connected = false;
    std::vector<Error> diagnostics;
};

void RunAttempt(const std::shared_ptr<Attempt>& attempt) {
    const SQLRETURN rc = SQLDriverConnect(
        attempt->link->dbc(), nullptr,
        reinterpret_cast<SQLCHAR*>(const_cast<char*>(attempt->connectionString.c_str())), SQL_NTS,
        nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    // This is read outside the lock because the caller does not touch the link until done is set.
    std::vector<Error> diagnostics = odbc::ReadDiagnostics(SQL_HANDLE_DBC, attempt->link->dbc());
    std::unique_lock lock(attempt->mutex);
    // Marking the link connected makes its destructor call SQLDisconnect before freeing the
    // handles.
    if (SQL_SUCCEEDED(rc)) attempt->link->markConnected();
    attempt->connected = SQL_SUCCEEDED(rc);
    attempt->diagnostics = std::move(diagnostics);
    attempt->done = true;
    if (attempt->abandoned) {
        // Nobody waits any more: disconnect and free here, on this thread.
        std::unique_ptr<odbc::Link> link = std::move(attempt->link);
        // The link is freed after unlocking, because disconnecting can block. The counter drops
        // only once the handles are gone.
        lock.unlock();
        link.reset();
        --g_abandoned;
        return;
    }
    lock.unlock();
    // The notify comes after the unlock. The wait's predicate rechecks done, so a notify sent
    // before the caller waits is not lost.
    attempt->finished.notify_all();
}

}  // namespace

LoginResult ConnectWithin(const std::string& odbcConnectionString, long timeoutSeconds,
                          bool driverTimeout) {
    LoginResult result;
    odbc::EnvHandle env = odbc::AllocateEnvironment();
    odbc::DbcHandle dbc = env ? odbc::DbcHandle::allocate(env.get()) : odbc::DbcHandle();
    if (!dbc) {
        result.diagnostics.push_back(
            {"The ODBC driver manager could not make a connection handle.", "HY001", 0});
        return result;
    }
    // The driver's own login time-out is set as well, so a driver that honours it gives up near
    // the same deadline with its own error.
    if (timeoutSeconds > 0 && driverTimeout)
        SQLSetConnectAttr(dbc.get(), SQL_ATTR_LOGIN_TIMEOUT,
                          reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(timeoutSeconds)), 0);

    auto attempt = std::make_shared<Attempt>();
    attempt->connectionString = odbcConnectionString;
    attempt->link = std::make_unique<odbc::Link>(std::move(env), std::move(dbc));
    // The thread stays unjoinable when its creation fails and RunAttempt runs inline, so the join
    // at the end is skipped.
    std::thread worker;
    try {
        // The lambda copies the shared_ptr, which keeps the Attempt alive on the worker after the
        // caller returns.
        worker = std::thread([attempt] { RunAttempt(attempt); });
    } catch (const std::system_error&) {
        // No thread to spare: connect here, unbounded, rather than not at all.
        RunAttempt(attempt);
    }

    std::unique_lock lock(attempt->mutex);
    const auto isDone = [&] { return attempt->done; };
    if (timeoutSeconds > 0) {
        attempt->finished.wait_for(lock, std::chrono::seconds(timeoutSeconds), isDone);
    } else {
        attempt->finished.wait(lock, isDone);
    }
    // The wait ended without done. Setting abandoned under the lock hands the link to the worker,
    // and the thread is detached because it may not end within this call.
    if (!attempt->done) {
        attempt->abandoned = true;
        ++g_abandoned;
        lock.unlock();
        worker.detach();
        result.timedOut = true;
        return result;
    }
    result.diagnostics = std::move(attempt->diagnostics);
    // Only a connected link is handed out. A timed-out result carries neither a link nor
    // diagnostics.
    if (attempt->connected) result.link = std::shared_ptr<odbc::Link>(std::move(attempt->link));
    lock.unlock();
    // The worker has already set done, so the join only waits for its last unlock and notify.
    if (worker.joinable()) worker.join();
    return result;
}

int AbandonedLoginsRunning() { return g_abandoned.load(); }

}  // namespace ado
