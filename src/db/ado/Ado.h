// The program's data-access layer: a small ADO-like object model over unixODBC.
//
// Objects are reference-counted and reached through Ptr<T>; using a null Ptr raises AdoError
// with E_POINTER. Every failing call raises AdoError and fills the owning connection's error
// collection with the driver's diagnostic records (cleared at the start of each operation).
// A connection is used by one thread at a time; a worker opens its own from ConnectionString().
#pragma once

#include "db/ado/AdoError.h"
#include "db/ado/Value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ado {

// ADO's enumeration values, kept with their original numbers.
enum ObjectStateEnum : long { adStateClosed = 0, adStateOpen = 1 };
enum ConnectOptionEnum : long { adConnectUnspecified = -1 };
enum CommandTypeEnum : long { adCmdUnknown = 8, adCmdText = 1 };
enum SchemaEnum : long { adSchemaColumns = 4 };
enum DataTypeEnum : int {
    adEmpty = 0, adSmallInt = 2, adInteger = 3, adSingle = 4, adDouble = 5, adBoolean = 11,
    adTinyInt = 16, adUnsignedTinyInt = 17, adBigInt = 20, adGUID = 72, adBinary = 128,
    adChar = 129, adWChar = 130, adNumeric = 131, adDBDate = 133, adDBTime = 134,
    adDBTimeStamp = 135, adVarChar = 200, adLongVarChar = 201, adVarWChar = 202,
    adLongVarWChar = 203, adVarBinary = 204, adLongVarBinary = 205,
};

// Reference-counted pointer whose use on null raises AdoError(E_POINTER) instead of crashing.
template <class T>
class Ptr {
public:
    Ptr() = default;
    Ptr(std::nullptr_t) {}
    explicit Ptr(std::shared_ptr<T> p) : m_p(std::move(p)) {}

    T* operator->() const { return &checked(); }
    T& operator*() const { return checked(); }
    explicit operator bool() const { return m_p != nullptr; }
    bool operator==(const Ptr& o) const { return m_p == o.m_p; }
    bool operator==(std::nullptr_t) const { return m_p == nullptr; }
    T* get() const { return m_p.get(); }
    void Release() { m_p.reset(); }
    const std::shared_ptr<T>& shared() const { return m_p; }

private:
    T& checked() const {
        if (!m_p) throw AdoError::pointer();
        return *m_p;
    }
    std::shared_ptr<T> m_p;
};

class Connection;
class Command;
class Recordset;
class Field;
class Fields;
using ConnectionPtr = Ptr<Connection>;
using CommandPtr = Ptr<Command>;
using RecordsetPtr = Ptr<Recordset>;
using FieldPtr = Ptr<Field>;
using FieldsPtr = Ptr<Fields>;

// One diagnostic record of the error collection.
struct Error {
    std::string Description;   // the driver's message text (or the layer's own where none)
    std::string SQLState;
    long NativeError = 0;
};

// The connection's error collection as of the last failing operation.
class Errors {
public:
    long Count() const { return static_cast<long>(m_items.size()); }
    const Error& Item(short index) const;   // throws AdoError (E_INVALIDARG) when out of range
    const std::vector<Error>& items() const { return m_items; }
    void Clear() { m_items.clear(); }
    void Append(Error e) { m_items.push_back(std::move(e)); }

private:
    std::vector<Error> m_items;
};

// Index of a field: a number or a column name ("TABLE_NAME").
class FieldIndex {
public:
    FieldIndex(long i) : m_index(i) {}
    FieldIndex(int i) : m_index(i) {}
    FieldIndex(const char* name) : m_name(name) {}
    FieldIndex(std::string name) : m_name(std::move(name)) {}
    bool isName() const { return m_index < 0; }
    long index() const { return m_index; }
    const std::string& name() const { return m_name; }

private:
    long m_index = -1;
    std::string m_name;
};

class Connection : public std::enable_shared_from_this<Connection> {
public:
    static ConnectionPtr Create();
    ~Connection();

    // Opens the OLE DB connection string of a login (Provider=...). Returns only when open.
    // Waits at most ConnectionTimeout() seconds for the server, however the driver behaves.
    // Throws AdoError; Errors() then holds the driver's text (or the layer's own where the
    // driver gives none: a missing driver or file, a time-out).
    void Open(const std::string& connectionString, const std::string& user = {},
              const std::string& password = {}, long options = adConnectUnspecified);
    long State() const;
    void Close();   // throws AdoError
    const Errors& GetErrors() const { return m_errors; }
    const std::string& ConnectionString() const { return m_connectionString; }
    long ConnectionTimeout() const { return m_timeoutSeconds; }
    void PutConnectionTimeout(long seconds) { m_timeoutSeconds = seconds; }

    // Catalogue of columns: TABLE_NAME, COLUMN_NAME, ... with the rows of one table adjacent.
    // Throws AdoError.
    RecordsetPtr OpenSchema(SchemaEnum schema);

    struct Impl;
    Impl& impl() { return *m_impl; }
    Errors& errors() { return m_errors; }

private:
    Connection();
    std::unique_ptr<Impl> m_impl;
    Errors m_errors;
    std::string m_connectionString;
    long m_timeoutSeconds = 15;
};

class Command {
public:
    static CommandPtr Create();

    void PutRefActiveConnection(const ConnectionPtr& connection) { m_connection = connection; }
    ConnectionPtr GetActiveConnection() const { return m_connection; }
    void PutCommandType(CommandTypeEnum type) { m_type = type; }
    CommandTypeEnum GetCommandType() const { return m_type; }
    void PutCommandText(std::string text) { m_text = std::move(text); }
    const std::string& GetCommandText() const { return m_text; }
    long State() const { return adStateClosed; }

    // Runs the text. A statement yielding columns gives an open recordset; any other a closed
    // one, with its row count in *recordsAffected (-1 when unknown). Throws AdoError (E_POINTER
    // without an active connection).
    RecordsetPtr Execute(long* recordsAffected = nullptr, long options = adCmdUnknown);

private:
    Command() = default;
    ConnectionPtr m_connection;
    CommandTypeEnum m_type = adCmdUnknown;
    std::string m_text;
};

class Field {
public:
    const std::string& Name() const;
    DataTypeEnum Type() const;
    long DefinedSize() const;
    Value GetValue() const;   // of the current row; throws AdoError at EOF
    // Appends the current row's cell text (see CellText) without building a Value.
    void AppendCellText(std::string& out) const;
    std::string CellText() const;

    struct Impl;
    explicit Field(std::shared_ptr<Impl> impl) : m_impl(std::move(impl)) {}

private:
    std::shared_ptr<Impl> m_impl;
};

class Fields {
public:
    long Count() const;
    FieldPtr Item(const FieldIndex& index) const;   // throws AdoError when not found

    struct Impl;
    explicit Fields(std::shared_ptr<Impl> impl) : m_impl(std::move(impl)) {}

private:
    std::shared_ptr<Impl> m_impl;
};

// A forward result. MoveFirst never runs the statement again: rows already read are kept
// (spilling to a temporary file past a memory bound) and reading goes on from the driver.
class Recordset {
public:
    long State() const;
    void Close();
    bool IsEOF() const;   // throws AdoError on a closed recordset
    void MoveFirst();     // throws AdoError
    void MoveNext();      // throws AdoError (a failing driver read, e.g. a dead server)
    FieldsPtr GetFields() const;
    Value GetCollect(const FieldIndex& index) const;

    struct Impl;
    explicit Recordset(std::shared_ptr<Impl> impl) : m_impl(std::move(impl)) {}
    Impl& impl() { return *m_impl; }

private:
    std::shared_ptr<Impl> m_impl;
};

// Concatenated descriptions of the connection's error collection, nothing between them.
// A null connection or an empty collection gives the empty text.
std::string GetAdoErrorText(const ConnectionPtr& connection);

}  // namespace ado
