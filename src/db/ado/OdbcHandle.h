// Move-only owners of ODBC handles; the destructor frees the handle and never throws.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <utility>

namespace ado::odbc {

template <SQLSMALLINT Type>
class Handle {
public:
    Handle() = default;
    explicit Handle(SQLHANDLE h) noexcept : m_h(h) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& o) noexcept : m_h(std::exchange(o.m_h, nullptr)) {}
    Handle& operator=(Handle&& o) noexcept {
        if (this != &o) {
            reset();
            m_h = std::exchange(o.m_h, nullptr);
        }
        return *this;
    }
    ~Handle() { reset(); }

    // A new handle under parent (SQL_NULL_HANDLE for an environment); empty on failure.
    static Handle allocate(SQLHANDLE parent) noexcept {
        SQLHANDLE h = SQL_NULL_HANDLE;
        if (!SQL_SUCCEEDED(SQLAllocHandle(Type, parent, &h))) return Handle();
        return Handle(h);
    }

    SQLHANDLE get() const noexcept { return m_h; }
    explicit operator bool() const noexcept { return m_h != SQL_NULL_HANDLE; }
    void reset() noexcept {
        if (m_h != SQL_NULL_HANDLE) SQLFreeHandle(Type, m_h);
        m_h = SQL_NULL_HANDLE;
    }

private:
    SQLHANDLE m_h = SQL_NULL_HANDLE;
};

using EnvHandle = Handle<SQL_HANDLE_ENV>;
using DbcHandle = Handle<SQL_HANDLE_DBC>;
using StmtHandle = Handle<SQL_HANDLE_STMT>;

// An environment set to ODBC 3 behaviour; empty when the driver manager refuses.
inline EnvHandle AllocateEnvironment() noexcept {
    EnvHandle env = EnvHandle::allocate(SQL_NULL_HANDLE);
    if (env && !SQL_SUCCEEDED(SQLSetEnvAttr(env.get(), SQL_ATTR_ODBC_VERSION,
                                            reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)))
        env.reset();
    return env;
}

// An environment and one connection on it. Disconnects (when connected) before freeing, and
// frees the connection before its environment.
class Link {
public:
    Link() = default;
    Link(EnvHandle env, DbcHandle dbc) noexcept : m_env(std::move(env)), m_dbc(std::move(dbc)) {}
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;
    Link(Link&& o) noexcept
        : m_env(std::move(o.m_env)), m_dbc(std::move(o.m_dbc)),
          m_connected(std::exchange(o.m_connected, false)) {}
    Link& operator=(Link&& o) noexcept {
        if (this != &o) {
            disconnect();
            m_dbc = std::move(o.m_dbc);
            m_env = std::move(o.m_env);
            m_connected = std::exchange(o.m_connected, false);
        }
        return *this;
    }
    ~Link() { disconnect(); }

    SQLHDBC dbc() const noexcept { return m_dbc.get(); }
    bool connected() const noexcept { return m_connected; }
    void markConnected() noexcept { m_connected = true; }
    void disconnect() noexcept {
        if (m_connected) SQLDisconnect(m_dbc.get());
        m_connected = false;
    }

private:
    EnvHandle m_env;   // declared first: freed last
    DbcHandle m_dbc;
    bool m_connected = false;
};

}  // namespace ado::odbc
