/*
 * Reads result rows from an ODBC statement into a RowCache in whichever of three ways the driver
 * allows. DescribeColumns first fixes each column's ADO type, cell kind and the C type it is
 * fetched as. The constructor then tries bound buffers filled in row blocks, then bound buffers
 * one row at a time, and otherwise reads every value with SQLGetData. Once fetch reports End or
 * Failed in the one-row modes, it keeps reporting that. Text from drivers that keep values as text
 * is parsed into the column's kind where it fits and is kept as text where it does not.
 */
#include "db/ado/Fetcher.h"

#include "db/ado/DriverQuirks.h"
#include "db/ado/TypeMapping.h"
#include "db/ado/ValueText.h"

#include <sqlext.h>

#include <algorithm>
#include <cstring>

namespace ado {
namespace {

// Long types, and text or binary columns declared longer than this, rule out block mode.
constexpr SQLULEN kLongestBoundText = 4000;        // characters; longer columns are read in pieces
constexpr SQLLEN kRowBufferWidth = 512;            // bytes of a text bound for one row at a time
constexpr std::size_t kBlockBytes = 1u << 20;      // of bound buffers
// A block holds the lesser of this and kBlockBytes divided by the row's bound width.
constexpr std::size_t kMaxBlockRows = 256;
constexpr std::size_t kPieceSize = 512;            // SQLGetData buffer
// In the one-row modes, a single fetch call adds up to this many rows.
constexpr int kReadAhead = 32;                     // rows a call when rows come one a fetch

// Any type not listed is stored as text.
CellKind KindOf(DataTypeEnum type) {
    switch (type) {
    case adSmallInt: case adInteger: case adTinyInt: case adUnsignedTinyInt: case adBigInt:
        return CellKind::Integer;
    case adSingle: case adDouble: return CellKind::Double;
    case adBoolean: return CellKind::Boolean;
    case adNumeric: return CellKind::Decimal;
    case adDBDate: return CellKind::Date;
    case adDBTime: return CellKind::Time;
    case adDBTimeStamp: return CellKind::Timestamp;
    case adBinary: case adVarBinary: case adLongVarBinary: return CellKind::Binary;
    default: return CellKind::Text;
    }
}

// Decimal falls to the default and is fetched as text, so its digits are kept.
SQLSMALLINT CTypeOf(CellKind kind, DataTypeEnum type) {
    switch (kind) {
    case CellKind::Integer: return SQL_C_SBIGINT;
    case CellKind::Double: return type == adSingle ? SQL_C_FLOAT : SQL_C_DOUBLE;
    case CellKind::Boolean: return SQL_C_BIT;
    case CellKind::Date: return SQL_C_TYPE_DATE;
    case CellKind::Time: return SQL_C_TYPE_TIME;
    case CellKind::Timestamp: return SQL_C_TYPE_TIMESTAMP;
    case CellKind::Binary: return SQL_C_BINARY;
    default: return SQL_C_CHAR;
    }
}

bool IsLongType(SQLSMALLINT t) {
    return t == SQL_LONGVARCHAR || t == SQL_WLONGVARCHAR || t == SQL_LONGVARBINARY;
}

bool IsUnsigned(SQLHSTMT stmt, SQLUSMALLINT column, mapping::DriverKind driver) {
    // Access's Byte is unsigned; MDB Tools is asked nothing beyond SQLDescribeCol.
    if (quirks::driverCrashesOnNullLengthPointer(driver)) return true;
    SQLLEN value = SQL_FALSE;
    SQLSMALLINT length = 0;
    // A failed attribute query counts as signed.
    return SQL_SUCCEEDED(SQLColAttribute(stmt, column, SQL_DESC_UNSIGNED, nullptr, 0, &length, &value)) &&
           value == SQL_TRUE;
}

enum class Piece { Value, Null, Failed };

// Reads a text or binary value in pieces of kPieceSize bytes, handing each to sink.
template <class Sink>
Piece GetPieces(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType, Sink&& sink) {
    char buffer[kPieceSize];
    // For text, the driver writes a terminator, so each piece carries one byte less of data.
    const SQLLEN room = cType == SQL_C_CHAR ? SQLLEN{kPieceSize - 1} : SQLLEN{kPieceSize};
    for (bool first = true;; first = false) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(stmt, column, cType, buffer, sizeof buffer, &indicator);
        // On the first call this yields a value with no pieces, which the caller stores as empty.
        if (rc == SQL_NO_DATA) return Piece::Value;   // all of it read already
        if (!SQL_SUCCEEDED(rc)) return Piece::Failed;
        // NULL counts as such only on the first call; on a later call it ends the value.
        if (indicator == SQL_NULL_DATA) return first ? Piece::Null : Piece::Value;
        // A truncated piece, or one whose total is unknown, fills all room bytes, and the next
        // call returns the rest.
        if (rc == SQL_SUCCESS_WITH_INFO && (indicator == SQL_NO_TOTAL || indicator > room)) {
            sink(buffer, static_cast<std::size_t>(room));
            continue;
        }
        // The last piece's indicator is its remaining length; clamping keeps a wrong negative or
        // oversized report inside the buffer.
        sink(buffer, static_cast<std::size_t>(std::clamp<SQLLEN>(indicator, 0, room)));
        return Piece::Value;
    }
}

// Stores a value the driver gave as text, as the column's kind where the text is of that kind.
void AddParsedText(const Column& column, std::string_view s, RowWriter& row) {
    // Text that does not read as the column's kind falls through to plain text, so no value is
    // lost.
    switch (column.kind) {
    case CellKind::Integer: {
        if (text::IsIntegerCellText(s)) return row.bytes(CellKind::IntegerText, s.data(), s.size());
        std::int64_t v;
        if (text::ParseInteger(s, v)) return row.integer(v);
        break;
    }
    case CellKind::Double: {
        double v;
        if (text::ParseDouble(s, v)) return row.real(v);
        break;
    }
    case CellKind::Boolean: {
        bool v;
        if (text::ParseBoolean(s, v)) return row.boolean(v);
        break;
    }
    case CellKind::Date: {
        Date v;
        if (text::ParseDate(s, v)) return row.date(v);
        break;
    }
    case CellKind::Time: {
        Time v;
        if (text::ParseTime(s, v)) return row.time(v);
        break;
    }
    case CellKind::Timestamp: {
        if (text::IsTimestampCellText(s)) return row.bytes(CellKind::TimestampText, s.data(), s.size());
        Timestamp v;
        if (text::ParseTimestamp(s, v)) return row.timestamp(v);
        break;
    }
    // Decimal text is stored as is, with its digits unparsed.
    case CellKind::Decimal: return row.bytes(CellKind::Decimal, s.data(), s.size());
    default: break;
    }
    row.bytes(CellKind::Text, s.data(), s.size());
}

// A column the driver gives as text that is stored as another kind.
bool ParsesText(const Column& c) {
    // Decimal is excluded because its text is already the stored form.
    return c.asText && c.kind != CellKind::Text && c.kind != CellKind::Decimal;
}

// Gives the bytes of bound buffer one value needs. Example: a VARCHAR(10) fetched as text gets 10
// × 4 + 8 = 48.
SQLLEN WidthOf(const Column& c) {
    switch (c.cType) {
    case SQL_C_SBIGINT: return sizeof(std::int64_t);
    case SQL_C_DOUBLE: return sizeof(double);
    case SQL_C_FLOAT: return sizeof(float);
    case SQL_C_BIT: return 1;
    case SQL_C_TYPE_DATE: return sizeof(SQL_DATE_STRUCT);
    case SQL_C_TYPE_TIME: return sizeof(SQL_TIME_STRUCT);
    case SQL_C_TYPE_TIMESTAMP: return sizeof(SQL_TIMESTAMP_STRUCT);
    case SQL_C_BINARY: return static_cast<SQLLEN>(c.size);
    default:
        // UTF-8 takes up to 4 bytes a character; a decimal adds sign, point and a leading 0.
        return static_cast<SQLLEN>(c.size) * 4 + 8;
    }
}

// Only text and binary vary in length and need length and truncation checks.
bool IsFixedSize(SQLSMALLINT cType) { return cType != SQL_C_CHAR && cType != SQL_C_BINARY; }

template <class T>
T Load(const char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Stores a fixed-size value of the C type, as the driver left it at p.
void AddFixedSize(SQLSMALLINT cType, const char* p, RowWriter& row) {
    switch (cType) {
    case SQL_C_SBIGINT: row.integer(Load<std::int64_t>(p)); return;
    case SQL_C_DOUBLE: row.real(Load<double>(p)); return;
    case SQL_C_FLOAT: row.real(text::WidenFloat(Load<float>(p))); return;
    case SQL_C_BIT: row.boolean(*p != 0); return;
    case SQL_C_TYPE_DATE: {
        const auto d = Load<SQL_DATE_STRUCT>(p);
        row.date(Date{d.year, d.month, d.day});
        return;
    }
    case SQL_C_TYPE_TIME: {
        const auto t = Load<SQL_TIME_STRUCT>(p);
        row.time(Time{t.hour, t.minute, t.second});
        return;
    }
    case SQL_C_TYPE_TIMESTAMP: {
        const auto t = Load<SQL_TIMESTAMP_STRUCT>(p);
        row.timestamp(Timestamp{t.year, t.month, t.day, t.hour, t.minute, t.second, t.fraction});
        return;
    }
    // Any other C type is stored as null.
    default: row.null();
    }
}

}  // namespace

// Returns false at the first column the driver cannot describe, leaving columns holding only the
// columns before it.
bool DescribeColumns(SQLHSTMT stmt, mapping::DriverKind driver, std::vector<Column>& columns) {
    SQLSMALLINT count = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(stmt, &count))) return false;
    columns.clear();
    const bool asText = quirks::driverKeepsValuesAsText(driver);
    // A negative count from the driver is treated as no columns.
    for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(std::max<SQLSMALLINT>(count, 0)); ++i) {
        std::vector<SQLCHAR> name(256);
        SQLSMALLINT nameLength = 0, digits = 0, nullable = 0;
        Column c;
        SQLRETURN rc = SQLDescribeCol(stmt, i, name.data(), static_cast<SQLSMALLINT>(name.size()),
                                      &nameLength, &c.sqlType, &c.size, &digits, &nullable);
        // A name longer than 255 bytes is read again at its full length.
        if (SQL_SUCCEEDED(rc) && nameLength >= static_cast<SQLSMALLINT>(name.size())) {
            name.resize(static_cast<std::size_t>(nameLength) + 1);
            rc = SQLDescribeCol(stmt, i, name.data(), static_cast<SQLSMALLINT>(name.size()),
                                &nameLength, &c.sqlType, &c.size, &digits, &nullable);
        }
        if (!SQL_SUCCEEDED(rc)) return false;
        c.name = reinterpret_cast<const char*>(name.data());
        // Signedness is asked only for TINYINT and BIGINT; every other type passes false to
        // AdoTypeOf.
        const bool isUnsigned = (c.sqlType == SQL_TINYINT || c.sqlType == SQL_BIGINT) &&
                                IsUnsigned(stmt, i, driver);
        const AdoType t = AdoTypeOf(c.sqlType, c.size, isUnsigned);
        c.type = t.type;
        c.definedSize = t.definedSize;
        // An unsigned bigint may not fit an int64: keep its digits.
        c.kind = c.sqlType == SQL_BIGINT && isUnsigned ? CellKind::Decimal : KindOf(c.type);
        // Binary columns keep a binary fetch even from drivers that keep values as text.
        c.asText = asText && c.kind != CellKind::Binary;
        c.cType = c.asText ? SQL_C_CHAR : CTypeOf(c.kind, c.type);
        columns.push_back(std::move(c));
    }
    return true;
}

Fetcher::Fetcher(SQLHSTMT stmt, const std::vector<Column>& columns, mapping::DriverKind driver)
    : m_stmt(stmt), m_columns(columns) {
    // Undoes a partly made bind, returning the statement to one unbound row with no fetched-count
    // or status pointers before the next mode is tried.
    const auto unbind = [this] {
        SQLFreeStmt(m_stmt, SQL_UNBIND);
        SQLSetStmtAttr(m_stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0);
        SQLSetStmtAttr(m_stmt, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
        SQLSetStmtAttr(m_stmt, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
        m_bindings.clear();
        m_rowArraySize = 1;
    };
    if (quirks::driverFetchesBlocks(driver)) {
        if (bind(Mode::Blocks)) return;
        unbind();
    }
    if (quirks::driverRereadsBoundColumns(driver)) {
        if (bind(Mode::BoundRows)) return;
        unbind();
    }
    // Pieces mode needs no bindings, because every value comes from SQLGetData.
    m_mode = Mode::Pieces;
}

// Returns false when the mode does not fit the columns or the driver refuses a setting. Bindings
// already made then stay until the caller unbinds.
bool Fetcher::bind(Mode mode) {
    std::vector<SQLLEN> widths;
    SQLLEN rowWidth = 0;
    for (const Column& c : m_columns) {
        SQLLEN width = WidthOf(c);
        if (c.cType == SQL_C_CHAR || c.cType == SQL_C_BINARY) {
            const bool bounded = !IsLongType(c.sqlType) && c.size > 0 && c.size <= kLongestBoundText;
            // A single unbounded text or binary column rules out blocks.
            if (mode == Mode::Blocks && !bounded) return false;
            // One row at a time: a modest buffer; a longer value is read again in pieces.
            if (mode == Mode::BoundRows) width = bounded ? std::min(width, kRowBufferWidth) : kRowBufferWidth;
        }
        widths.push_back(width);
        // Each column also takes one SQLLEN indicator per row.
        rowWidth += width + static_cast<SQLLEN>(sizeof(SQLLEN));
    }
    std::size_t rows = 1;
    if (mode == Mode::Blocks) {
        // Example: a row width of 5,000 gives min(256, 1,048,576 / 5,000) = 209 rows; fewer than 2
        // rows rejects block mode.
        rows = std::min(kMaxBlockRows, kBlockBytes / static_cast<std::size_t>(std::max<SQLLEN>(rowWidth, 1)));
        if (rows < 2) return false;
        if (!SQL_SUCCEEDED(SQLSetStmtAttr(m_stmt, SQL_ATTR_ROW_BIND_TYPE,
                                          reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0)) ||
            !SQL_SUCCEEDED(SQLSetStmtAttr(m_stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rows), 0)))
            return false;
        SQLULEN granted = 0;
        // The driver may grant fewer rows than asked. None, or more than asked, rejects the mode,
        // because the buffers hold at most rows values.
        if (!SQL_SUCCEEDED(SQLGetStmtAttr(m_stmt, SQL_ATTR_ROW_ARRAY_SIZE, &granted, 0, nullptr)) ||
            granted < 1 || granted > rows)
            return false;
        rows = granted;
        m_rowStatus.assign(rows, 0);
        // The driver writes m_fetched and m_rowStatus at every SQLFetch, so both must stay at
        // these addresses while the statement is fetched.
        if (!SQL_SUCCEEDED(SQLSetStmtAttr(m_stmt, SQL_ATTR_ROWS_FETCHED_PTR, &m_fetched, 0)) ||
            !SQL_SUCCEEDED(SQLSetStmtAttr(m_stmt, SQL_ATTR_ROW_STATUS_PTR, m_rowStatus.data(), 0)))
            return false;
    }
    m_rowArraySize = rows;
    m_bindings.resize(m_columns.size());
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        Binding& b = m_bindings[i];
        b.width = widths[i];
        // Each buffer holds rows values back to back, width bytes apart, as column-wise binding
        // expects.
        b.data.assign(static_cast<std::size_t>(b.width) * rows, 0);
        b.indicators.assign(rows, 0);
        if (!SQL_SUCCEEDED(SQLBindCol(m_stmt, static_cast<SQLUSMALLINT>(i + 1), m_columns[i].cType,
                                      b.data.data(), b.width, b.indicators.data())))
            return false;
    }
    m_mode = mode;
    return true;
}

Fetcher::Status Fetcher::fetch(RowCache& cache) {
    if (m_failed) return Status::Failed;
    if (m_ended) return Status::End;
    m_error.clear();
    // Block mode adds one block per call; the other modes loop to add up to kReadAhead rows.
    if (m_mode == Mode::Blocks) return fetchBound(cache);
    for (int added = 0; added < kReadAhead; ++added) {
        const Status s = m_mode == Mode::Pieces ? fetchRow(cache) : fetchBound(cache);
        if (s == Status::Rows) continue;
        m_failed = s == Status::Failed;
        m_ended = s == Status::End;
        // When rows were added first, Rows is reported now, and the stored End or Failed comes at
        // the next call.
        return added == 0 ? s : Status::Rows;
    }
    return Status::Rows;
}

Fetcher::Status Fetcher::fetchBound(RowCache& cache) {
    // In BoundRows mode no fetched-count pointer is set, so the count is preset for the single
    // row.
    m_fetched = 1;   // SQLFetch sets it for blocks; one row otherwise
    const SQLRETURN rc = SQLFetch(m_stmt);
    if (rc == SQL_NO_DATA) return Status::End;
    if (!SQL_SUCCEEDED(rc)) return Status::Failed;
    const int n = static_cast<int>(m_columns.size());
    // Rows past m_rowArraySize are never read, whatever count the driver reports.
    for (std::size_t r = 0; r < m_fetched && r < m_rowArraySize; ++r) {
        if (m_mode == Mode::Blocks) {
            // NOROW rows are skipped. An ERROR row fails the fetch, and rows already added from
            // this block stay in the cache.
            if (m_rowStatus[r] == SQL_ROW_NOROW) continue;
            if (m_rowStatus[r] == SQL_ROW_ERROR) return Status::Failed;
        }
        RowWriter row(cache.tail(), n);
        for (int c = 0; c < n; ++c) {
            if (!addBoundCell(c, r, row)) {
                row.abandon();
                return Status::Failed;
            }
        }
        row.finish();
        cache.rowAdded();
    }
    // A block that fetched zero rows counts as the end.
    return m_fetched > 0 ? Status::Rows : Status::End;
}

bool Fetcher::addBoundCell(int c, std::size_t r, RowWriter& row) {
    const Binding& b = m_bindings[static_cast<std::size_t>(c)];
    const Column& column = m_columns[static_cast<std::size_t>(c)];
    const SQLLEN indicator = b.indicators[r];
    const char* p = b.data.data() + static_cast<std::size_t>(b.width) * r;
    if (indicator == SQL_NULL_DATA) {
        row.null();
        return true;
    }
    if (IsFixedSize(column.cType)) {
        AddFixedSize(column.cType, p, row);
        return true;
    }
    // A text buffer keeps one byte for its terminator.
    const SQLLEN room = column.cType == SQL_C_CHAR ? b.width - 1 : b.width;
    // Any negative indicator other than NULL is treated as overlong too.
    if (indicator == SQL_NO_TOTAL || indicator > room || indicator < 0) {
        // Longer than its buffer: one row at a time, read it again whole.
        if (m_mode == Mode::BoundRows) return readPieces(c, row);
        // In blocks declared sizes bound the values; should one not, fail rather than cut.
        m_error = "The value of column \"" + column.name + "\" is longer than the column's size.";
        return false;
    }
    if (ParsesText(column)) {
        AddParsedText(column, std::string_view(p, static_cast<std::size_t>(indicator)), row);
    } else {
        row.bytes(column.kind, p, static_cast<std::size_t>(indicator));
    }
    return true;
}

// Used in Pieces mode. Cells are read with SQLGetData in ascending column order, which ODBC
// requires unless the driver reports SQL_GD_ANY_ORDER.
Fetcher::Status Fetcher::fetchRow(RowCache& cache) {
    const SQLRETURN rc = SQLFetch(m_stmt);
    if (rc == SQL_NO_DATA) return Status::End;
    if (!SQL_SUCCEEDED(rc)) return Status::Failed;
    const int n = static_cast<int>(m_columns.size());
    RowWriter row(cache.tail(), n);
    for (int c = 0; c < n; ++c) {
        if (!readCell(c, row)) {
            row.abandon();
            return Status::Failed;
        }
    }
    row.finish();
    cache.rowAdded();
    return Status::Rows;
}

bool Fetcher::readCell(int c, RowWriter& row) {
    const Column& column = m_columns[static_cast<std::size_t>(c)];
    if (!IsFixedSize(column.cType)) return readPieces(c, row);
    // 32 aligned bytes hold every fixed-size C type used here; the largest, SQL_TIMESTAMP_STRUCT,
    // takes 16.
    alignas(8) char value[32] = {};
    SQLLEN indicator = 0;
    if (!SQL_SUCCEEDED(SQLGetData(m_stmt, static_cast<SQLUSMALLINT>(c + 1), column.cType, value,
                                  sizeof value, &indicator)))
        return false;
    indicator == SQL_NULL_DATA ? row.null() : AddFixedSize(column.cType, value, row);
    return true;
}

bool Fetcher::readPieces(int c, RowWriter& row) {
    const Column& column = m_columns[static_cast<std::size_t>(c)];
    const auto number = static_cast<SQLUSMALLINT>(c + 1);
    // Text to be parsed is first gathered whole in m_scratch, since it can be parsed only once it
    // is complete.
    if (ParsesText(column)) {
        m_scratch.clear();
        const Piece p = GetPieces(m_stmt, number, SQL_C_CHAR,
                                  [&](const char* s, std::size_t n) { m_scratch.append(s, n); });
        if (p == Piece::Failed) return false;
        if (p == Piece::Null) {
            row.null();
        } else {
            AddParsedText(column, m_scratch, row);
        }
        return true;
    }
    // Texts and binaries go straight into the row, piece by piece.
    bool started = false;
    const Piece p = GetPieces(m_stmt, number, column.cType, [&](const char* s, std::size_t n) {
        // beginBytes waits for the first piece, so a NULL first piece leaves no byte cell behind.
        if (!started) row.beginBytes(column.kind);
        started = true;
        row.appendBytes(s, n);
    });
    if (p == Piece::Failed) return false;
    if (p == Piece::Null) {
        row.null();
    } else {
        // A value that produced no piece still becomes an empty byte cell.
        if (!started) row.beginBytes(column.kind);
        row.endBytes();
    }
    return true;
}

}  // namespace ado
