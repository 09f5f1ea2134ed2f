// Connection::OpenSchema(adSchemaColumns): the catalogue of columns as one rowset with OLE DB's
// column names, the rows of one table next to each other.
#include "db/ado/DriverQuirks.h"
#include "db/ado/Impl.h"
#include "db/ado/TypeMapping.h"
#include "db/ado/ValueText.h"

#include <sqlext.h>

#include <optional>

namespace ado {
namespace {

// Positions in the result of SQLColumns (ODBC 3) and SQLTables.
enum SqlColumnsField {
    kCatalog = 0, kSchema = 1, kTable = 2, kColumn = 3, kDataType = 4, kColumnSize = 6,
    kDecimalDigits = 8, kNullable = 10, kRemarks = 11, kDefault = 12, kOrdinal = 16,
};
constexpr int kTableType = 3;

struct SchemaColumn {
    const char* name;
    DataTypeEnum type;
    long size;
};

// The OLE DB COLUMNS rowset's fields the catalogue fills, in its order.
constexpr SchemaColumn kSchemaColumns[] = {
    {"TABLE_CATALOG", adVarWChar, 128},   {"TABLE_SCHEMA", adVarWChar, 128},
    {"TABLE_NAME", adVarWChar, 128},      {"COLUMN_NAME", adVarWChar, 128},
    {"ORDINAL_POSITION", adInteger, 4},   {"COLUMN_HASDEFAULT", adBoolean, 2},
    {"COLUMN_DEFAULT", adVarWChar, 4000}, {"IS_NULLABLE", adBoolean, 2},
    {"DATA_TYPE", adSmallInt, 2},         {"CHARACTER_MAXIMUM_LENGTH", adInteger, 4},
    {"NUMERIC_PRECISION", adSmallInt, 2}, {"NUMERIC_SCALE", adSmallInt, 2},
    {"DESCRIPTION", adVarWChar, 4000},
};

std::vector<Column> SchemaColumns() {
    std::vector<Column> columns;
    for (const SchemaColumn& s : kSchemaColumns) {
        Column c;
        c.name = s.name;
        c.type = s.type;
        c.definedSize = s.size;
        columns.push_back(std::move(c));
    }
    return columns;
}

std::string TextAt(const RowView& row, int column, int count) {
    std::string s;
    if (column < count) row.appendCellText(column, s);
    return s;
}

std::optional<std::int64_t> NumberAt(const RowView& row, int column, int count) {
    if (column >= count) return std::nullopt;
    const Value v = row.value(column);
    if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
    std::int64_t n = 0;
    if (const auto* s = std::get_if<std::string>(&v); s && text::ParseInteger(*s, n)) return n;
    if (const auto* d = std::get_if<Decimal>(&v); d && text::ParseInteger(d->digits, n)) return n;
    return std::nullopt;
}

// Runs one catalogue function on a statement of its own (MDB Tools mixes the columns of an
// earlier catalogue call on the same statement into the next) and hands each row to `each`.
template <class Call, class Each>
void ReadCatalogue(Connection& c, SQLHDBC dbc, Call call, Each each) {
    const mapping::DriverKind driver = c.impl().driver;
    odbc::StmtHandle stmt = odbc::StmtHandle::allocate(dbc);
    if (!stmt) detail::Fail(c, SQL_HANDLE_DBC, dbc, "Could not make a statement handle.");
    if (!SQL_SUCCEEDED(call(stmt.get())))
        detail::Fail(c, SQL_HANDLE_STMT, stmt.get(), "The driver could not list the catalogue.");
    std::vector<Column> columns;
    if (!DescribeColumns(stmt.get(), driver, columns))
        detail::Fail(c, SQL_HANDLE_STMT, stmt.get(), "The catalogue's columns cannot be read.");
    RowCache rows;
    Fetcher fetcher(stmt.get(), columns, driver);
    for (;;) {
        const Fetcher::Status status = fetcher.fetch(rows);
        if (status == Fetcher::Status::End) break;
        if (status == Fetcher::Status::Failed)
            detail::Fail(c, SQL_HANDLE_STMT, stmt.get(),
                         fetcher.error().empty() ? "The catalogue could not be read." : fetcher.error());
    }
    const int count = static_cast<int>(columns.size());
    RowCache::Reader reader;
    for (rows.first(reader); reader.row() < rows.rowCount(); rows.next(reader)) each(rows.row(reader), count);
}

// Appends the rows of one SQLColumns result to the schema rowset.
void AddColumns(Connection& c, SQLHDBC dbc, RowCache& out, const std::string* catalog,
                const std::string* schema, const std::string& table) {
    const auto arg = [](const std::string* s) {
        return s ? reinterpret_cast<SQLCHAR*>(const_cast<char*>(s->c_str())) : nullptr;
    };
    const auto len = [](const std::string* s) -> SQLSMALLINT { return s ? SQL_NTS : 0; };
    long ordinal = 0;
    std::string lastTable;
    ReadCatalogue(
        c, dbc,
        [&](SQLHSTMT stmt) {
            return SQLColumns(stmt, arg(catalog), len(catalog), arg(schema), len(schema),
                              reinterpret_cast<SQLCHAR*>(const_cast<char*>(table.c_str())), SQL_NTS,
                              nullptr, 0);
        },
        [&](const RowView& row, int count) {
            const std::string tableName = TextAt(row, kTable, count);
            ordinal = tableName == lastTable ? ordinal + 1 : 1;
            lastTable = tableName;
            const std::optional<std::int64_t> sqlType = NumberAt(row, kDataType, count);
            const std::optional<std::int64_t> size = NumberAt(row, kColumnSize, count);
            const AdoType type = AdoTypeOf(static_cast<SQLSMALLINT>(sqlType.value_or(SQL_VARCHAR)),
                                           static_cast<SQLULEN>(std::max<std::int64_t>(size.value_or(0), 0)), false);
            const bool isText = type.type == adChar || type.type == adVarChar || type.type == adLongVarChar ||
                                type.type == adWChar || type.type == adVarWChar || type.type == adLongVarWChar ||
                                type.type == adBinary || type.type == adVarBinary || type.type == adLongVarBinary;
            const bool isNumber = type.type == adNumeric;
            RowWriter w(out.tail(), static_cast<int>(std::size(kSchemaColumns)));
            const auto text = [&](const std::string& s) {
                s.empty() ? w.null() : w.bytes(CellKind::Text, s.data(), s.size());
            };
            const auto number = [&](std::optional<std::int64_t> v) { v ? w.integer(*v) : w.null(); };
            text(TextAt(row, kCatalog, count));
            text(TextAt(row, kSchema, count));
            text(tableName);
            text(TextAt(row, kColumn, count));
            number(NumberAt(row, kOrdinal, count).value_or(ordinal));
            const std::string defaultValue = TextAt(row, kDefault, count);
            w.boolean(!defaultValue.empty());
            text(defaultValue);
            w.boolean(NumberAt(row, kNullable, count).value_or(SQL_NULLABLE_UNKNOWN) != SQL_NO_NULLS);
            w.integer(type.type);
            number(isText && size ? size : std::nullopt);
            number(isNumber && size ? size : std::nullopt);
            number(isNumber ? NumberAt(row, kDecimalDigits, count) : std::nullopt);
            text(TextAt(row, kRemarks, count));
            w.finish();
            out.rowAdded();
        });
}

}  // namespace

RecordsetPtr Connection::OpenSchema(SchemaEnum schema) {
    m_errors.Clear();
    if (schema != adSchemaColumns)
        detail::FailWith(*this, "Object or provider is not capable of performing requested operation.");
    detail::FinishReading(*this);
    m_errors.Clear();
    const std::shared_ptr<odbc::Link> link = detail::RequireOpen(*this);

    auto recordset = std::make_shared<Recordset::Impl>();
    recordset->connection = shared_from_this();
    recordset->columns = SchemaColumns();
    if (quirks::driverNeedsExactTableForColumns(m_impl->driver)) {
        struct Table {
            std::optional<std::string> catalog, schema;
            std::string name;
        };
        std::vector<Table> tables;
        ReadCatalogue(
            *this, link->dbc(),
            [](SQLHSTMT stmt) { return SQLTables(stmt, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0); },
            [&](const RowView& row, int count) {
                const std::string type = TextAt(row, kTableType, count);
                if (type != "TABLE" && type != "VIEW") return;   // not the system tables
                const auto optional = [&](int column) -> std::optional<std::string> {
                    if (column >= count || row.kind(column) == CellKind::Null) return std::nullopt;
                    return TextAt(row, column, count);
                };
                tables.push_back({optional(kCatalog), optional(kSchema), TextAt(row, kTable, count)});
            });
        for (const Table& t : tables)
            AddColumns(*this, link->dbc(), recordset->cache, t.catalog ? &*t.catalog : nullptr,
                       t.schema ? &*t.schema : nullptr, t.name);
    } else {
        AddColumns(*this, link->dbc(), recordset->cache, nullptr, nullptr, "%");
    }
    recordset->open = true;
    recordset->makeFields();
    detail::Register(*this, recordset, false);
    recordset->cache.first(recordset->reader);
    recordset->fill();
    return detail::MakeRecordset(recordset);
}

}  // namespace ado
