// The rows a recordset has read, kept so that MoveFirst can start again without running the
// statement a second time. Rows are packed into blocks; past a memory bound, full blocks go to
// an unlinked temporary file, so memory stays flat whatever the row count.
#pragma once

#include "db/ado/Value.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace ado {

enum class CellKind : std::uint8_t {
    Null, Integer, Double, Boolean, Text, Decimal, Binary, Date, Time, Timestamp,
    // A driver's text already in the cell-text form of an integer or a timestamp
    // ("YYYY-MM-DD HH:MM:SS"): kept as it came, read as a number or timestamp on request.
    IntegerText, TimestampText,
};

// A growable byte buffer that, unlike std::vector<char>, does not zero what it adds.
class ByteBuffer {
public:
    ByteBuffer() = default;
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;
    ~ByteBuffer() { std::free(m_data); }
    char* data() { return m_data; }
    const char* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    void reserve(std::size_t n) {
        if (n > m_capacity) grow(n);
    }
    // n more bytes at the end, left for the caller to fill.
    char* extend(std::size_t n) {
        if (m_size + n > m_capacity) grow(m_size + n);
        char* p = m_data + m_size;
        m_size += n;
        return p;
    }
    void truncate(std::size_t n) { m_size = n; }

private:
    void grow(std::size_t need) {
        std::size_t capacity = m_capacity < 256 ? 256 : m_capacity * 2;
        while (capacity < need) capacity *= 2;
        char* p = static_cast<char*>(std::realloc(m_data, capacity));
        if (!p) throw std::bad_alloc();
        m_data = p;
        m_capacity = capacity;
    }
    char* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

// One packed row: [u32 size][u32 offset of each cell] then the cells, each a kind byte and
// its payload (8-byte numbers; u32 length and bytes for texts; small fixed date/time forms).
class RowView {
public:
    explicit RowView(const char* row) : m_row(row) {}
    const char* data() const { return m_row; }
    CellKind kind(int column) const { return static_cast<CellKind>(*cell(column)); }
    std::int64_t integer(int column) const { return load<std::int64_t>(cell(column) + 1); }
    double real(int column) const { return load<double>(cell(column) + 1); }
    bool boolean(int column) const { return cell(column)[1] != 0; }
    std::string_view bytes(int column) const {
        const char* p = cell(column);
        return {p + 1 + sizeof(std::uint32_t), load<std::uint32_t>(p + 1)};
    }
    Date date(int column) const;
    Time time(int column) const;
    Timestamp timestamp(int column) const;
    Value value(int column) const;
    void appendCellText(int column, std::string& out) const {
        // Texts, the most frequent cells, without a call.
        const char* p = cell(column);
        const auto kind = static_cast<CellKind>(*p);
        if (kind == CellKind::Text || kind == CellKind::IntegerText) {
            out.append(p + 1 + sizeof(std::uint32_t), load<std::uint32_t>(p + 1));
        } else if (kind != CellKind::Null) {
            appendOtherCellText(column, out);
        }
    }

    static std::uint32_t size(const char* row) { return load<std::uint32_t>(row); }

private:
    void appendOtherCellText(int column, std::string& out) const;
    template <class T>
    static T load(const char* p) {
        T v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    const char* cell(int column) const {
        return m_row + load<std::uint32_t>(m_row + 4 + 4 * static_cast<std::size_t>(column));
    }
    const char* m_row;
};

// Packs one row at the end of a buffer, cell by cell in column order.
class RowWriter {
public:
    RowWriter(ByteBuffer& buffer, int columns);
    void null() { begin(CellKind::Null); }
    void integer(std::int64_t v) { std::memcpy(begin(CellKind::Integer, sizeof v), &v, sizeof v); }
    void real(double v) { std::memcpy(begin(CellKind::Double, sizeof v), &v, sizeof v); }
    void boolean(bool v) { *begin(CellKind::Boolean, 1) = v ? 1 : 0; }
    void date(const Date& d);
    void time(const Time& t);
    void timestamp(const Timestamp& t);
    void bytes(CellKind kind, const void* data, std::size_t n) {
        const auto length = static_cast<std::uint32_t>(n);
        char* p = begin(kind, sizeof length + n);
        std::memcpy(p, &length, sizeof length);
        std::memcpy(p + sizeof length, data, n);
    }
    // A text or binary value given in pieces.
    void beginBytes(CellKind kind) {
        begin(kind, 4);
        m_lengthAt = m_buffer.size() - 4;
    }
    void appendBytes(const void* data, std::size_t n) { put(data, n); }
    void endBytes() {
        const auto length = static_cast<std::uint32_t>(m_buffer.size() - m_lengthAt - 4);
        std::memcpy(m_buffer.data() + m_lengthAt, &length, sizeof length);
    }
    void finish() {   // writes the row's size
        const auto size = static_cast<std::uint32_t>(m_buffer.size() - m_start);
        std::memcpy(m_buffer.data() + m_start, &size, sizeof size);
    }
    void abandon() { m_buffer.truncate(m_start); }   // takes the unfinished row off the buffer

private:
    // Starts the next cell with its kind and room for `payload` bytes, returned.
    char* begin(CellKind kind, std::size_t payload = 0) {
        const auto offset = static_cast<std::uint32_t>(m_buffer.size() - m_start);
        char* p = m_buffer.extend(1 + payload);
        std::memcpy(m_buffer.data() + m_start + 4 + 4 * static_cast<std::size_t>(m_column++), &offset,
                    sizeof offset);
        *p = static_cast<char>(kind);
        return p + 1;
    }
    void put(const void* data, std::size_t n) { std::memcpy(m_buffer.extend(n), data, n); }
    ByteBuffer& m_buffer;
    std::size_t m_start;
    std::size_t m_lengthAt = 0;
    int m_column = 0;
};

class RowCache {
public:
    static constexpr std::size_t kMemoryBudget = 4u << 20;
    static constexpr std::size_t kBlockSize = 256u << 10;

    explicit RowCache(std::size_t memoryBudget = kMemoryBudget, std::size_t blockSize = kBlockSize);
    RowCache(const RowCache&) = delete;
    RowCache& operator=(const RowCache&) = delete;
    ~RowCache();

    // Writing: pack a row into tail() with a RowWriter, then call rowAdded().
    // rowAdded throws AdoError when the temporary file cannot be written (a full disk).
    ByteBuffer& tail() { return *m_blocks.back().memory; }
    void rowAdded();
    std::uint64_t rowCount() const { return m_rows; }
    void clear();

    // Reading: a reader walks the rows forward from the first.
    class Reader {
    public:
        std::uint64_t row() const { return m_row; }

    private:
        friend class RowCache;
        std::uint64_t m_row = 0;
        std::size_t m_block = 0;
        std::size_t m_offset = 0;
        std::size_t m_loaded = static_cast<std::size_t>(-1);
        std::shared_ptr<const ByteBuffer> m_data;   // the block being read
        std::shared_ptr<ByteBuffer> m_own;          // buffer for blocks read back from disk
    };
    void first(Reader& r) const;
    void next(Reader& r) const;   // to the following row (which may not be read yet)
    // The reader's row, which must be below rowCount(). Throws AdoError when the temporary file
    // cannot be read back.
    RowView row(Reader& r) const;

private:
    struct Block {
        std::uint64_t firstRow = 0;
        std::size_t bytes = 0;              // of a sealed block
        std::uint64_t fileOffset = 0;
        std::shared_ptr<ByteBuffer> memory;   // null once written to the file
    };
    void seal();
    void newTail();
    std::size_t bytesOf(std::size_t block) const;
    void writeToFile(Block& block);

    std::size_t m_memoryBudget;
    std::size_t m_blockSize;
    std::size_t m_inMemory = 0;
    std::uint64_t m_rows = 0;
    std::vector<Block> m_blocks;   // the last one is the open tail
    // Buffers of blocks written to the file, used again for new tails once no reader holds
    // them: a fresh large buffer costs a mapping and a page fault per page.
    std::vector<std::shared_ptr<ByteBuffer>> m_spare;
    int m_fd = -1;
    std::uint64_t m_fileEnd = 0;
};

}  // namespace ado
