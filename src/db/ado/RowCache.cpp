/*
 * Packs rows into a compact byte form and keeps them in blocks, which move to an unlinked
 * temporary file once a memory budget is spent. A RowWriter writes a row at the end of the tail
 * block's buffer. rowAdded then seals the tail once it reaches the block size, and seal either
 * counts the block against the budget or hands it to writeToFile, whose released buffer may serve
 * as a spare for the next tail. A Reader walks the rows forward: row() skips finished blocks and
 * either shares an in-memory block's buffer or reads a spilled block back into the reader's own
 * buffer, and next() steps by each row's stored size. RowView decodes the cells from the same
 * layout, including the date, time and timestamp forms written here.
 */
#include "db/ado/RowCache.h"

#include "db/ado/AdoError.h"
#include "db/ado/SystemMachine.h"
#include "db/ado/ValueText.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace ado {
namespace {

// Packed date and time forms: year as i16, then one byte per field; the fraction as u32.
struct PackedTimestamp {
    std::int16_t year;
    std::uint8_t month, day, hour, minute, second;
    // Written and read with one memcpy of the whole struct, so any padding is part of the stored
    // form and both sides must use this same type.
    std::uint32_t fraction;
};

[[noreturn]] void ThrowFileError(const char* what) {
    throw AdoError(E_FAIL_CODE, std::string("Could not keep the rows read in a temporary file (") +
                                    what + "): " + std::strerror(errno));
}

// Returns a descriptor for a file that has no name in the directory, so its space is freed when
// the descriptor closes; returns -1 when both ways fail.
int OpenUnlinkedFile() {
    const std::string dir = TemporaryDirectory();
    int fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    // File systems without O_TMPFILE: make a file and unlink it at once.
    std::string path = dir + "/quorvex-rows-XXXXXX";
    // mkostemp replaces the X's in path with the name it created, which the unlink then uses.
    fd = mkostemp(path.data(), O_CLOEXEC);
    if (fd >= 0) unlink(path.c_str());
    return fd;
}

}  // namespace

// ---- RowView ------------------------------------------------------------------------------

Date RowView::date(int column) const {
    // The +1 skips the kind byte; the year's two bytes come first, then month and day, as
    // RowWriter::date lays them out.
    const char* p = cell(column) + 1;
    return Date{load<std::int16_t>(p), static_cast<std::uint8_t>(p[2]), static_cast<std::uint8_t>(p[3])};
}

Time RowView::time(int column) const {
    const char* p = cell(column) + 1;
    return Time{static_cast<std::uint8_t>(p[0]), static_cast<std::uint8_t>(p[1]),
                static_cast<std::uint8_t>(p[2])};
}

Timestamp RowView::timestamp(int column) const {
    const PackedTimestamp t = load<PackedTimestamp>(cell(column) + 1);
    return Timestamp{t.year, t.month, t.day, t.hour, t.minute, t.second, t.fraction};
}

Value RowView::value(int column) const {
    switch (kind(column)) {
    case CellKind::Null: return Null{};
    case CellKind::Integer: return integer(column);
    case CellKind::Double: return real(column);
    case CellKind::Boolean: return boolean(column);
    case CellKind::Text: return std::string(bytes(column));
    case CellKind::Decimal: return Decimal{std::string(bytes(column))};
    case CellKind::Binary: {
        const std::string_view b = bytes(column);
        return Binary{std::vector<unsigned char>(b.begin(), b.end())};
    }
    case CellKind::Date: return date(column);
    case CellKind::Time: return time(column);
    case CellKind::Timestamp: return timestamp(column);
    // The cell keeps the driver's digits; they become a number only here.
    case CellKind::IntegerText: {
        std::int64_t v = 0;
        text::ParseInteger(bytes(column), v);
        return v;
    }
    case CellKind::TimestampText: {
        Timestamp t;
        if (text::ParseTimestamp(bytes(column), t)) return t;
        return std::string(bytes(column));   // a text in a timestamp's shape, not one
    }
    }
    // Reached only for a kind byte outside the enum.
    return Null{};
}

void RowView::appendOtherCellText(int column, std::string& out) const {
    switch (kind(column)) {
    case CellKind::Null: return;
    case CellKind::Integer: text::AppendInteger(out, integer(column)); return;
    case CellKind::Double: text::AppendDouble(out, real(column)); return;
    case CellKind::Boolean: text::AppendBoolean(out, boolean(column)); return;
    case CellKind::Text: out.append(bytes(column)); return;
    case CellKind::Decimal: text::AppendDecimal(out, bytes(column)); return;
    case CellKind::Binary: {
        const std::string_view b = bytes(column);
        text::AppendHex(out, reinterpret_cast<const unsigned char*>(b.data()), b.size());
        return;
    }
    case CellKind::Date: text::AppendDate(out, date(column)); return;
    case CellKind::Time: text::AppendTime(out, time(column)); return;
    case CellKind::Timestamp: text::AppendTimestamp(out, timestamp(column)); return;
    case CellKind::IntegerText: out.append(bytes(column)); return;
    case CellKind::TimestampText: {
        // The time is left out at midnight.
        const std::string_view t = bytes(column);
        // In "YYYY-MM-DD HH:MM:SS" the part from index 11 is the time; when it is "00:00:00", only
        // the first 10 characters, the date, are kept.
        out.append(t.substr(0, t.substr(11) == "00:00:00" ? 10 : t.size()));
        return;
    }
    }
}

// ---- RowWriter ----------------------------------------------------------------------------

RowWriter::RowWriter(ByteBuffer& buffer, int columns) : m_buffer(buffer), m_start(buffer.size()) {
    // Makes room for the row size and one u32 offset per column, filled later by finish() and by
    // begin() for each cell in column order; for example, 3 columns take 16 bytes.
    buffer.extend(4 + 4 * static_cast<std::size_t>(columns));
}

void RowWriter::date(const Date& d) {
    // A payload of 4 bytes: 2 for the year, then month and day.
    char* p = begin(CellKind::Date, 4);
    const auto year = static_cast<std::int16_t>(d.year);
    std::memcpy(p, &year, 2);
    p[2] = static_cast<char>(d.month);
    p[3] = static_cast<char>(d.day);
}

void RowWriter::time(const Time& t) {
    char* p = begin(CellKind::Time, 3);
    p[0] = static_cast<char>(t.hour);
    p[1] = static_cast<char>(t.minute);
    p[2] = static_cast<char>(t.second);
}

void RowWriter::timestamp(const Timestamp& t) {
    const PackedTimestamp p{static_cast<std::int16_t>(t.year), static_cast<std::uint8_t>(t.month),
                            static_cast<std::uint8_t>(t.day), static_cast<std::uint8_t>(t.hour),
                            static_cast<std::uint8_t>(t.minute), static_cast<std::uint8_t>(t.second),
                            t.fraction};
    std::memcpy(begin(CellKind::Timestamp, sizeof p), &p, sizeof p);
}

// ---- RowCache -----------------------------------------------------------------------------

RowCache::RowCache(std::size_t memoryBudget, std::size_t blockSize)
    : m_memoryBudget(memoryBudget), m_blockSize(blockSize) {
    // A tail block exists from the start, so tail() is valid before any row is written.
    newTail();
}

RowCache::~RowCache() {
    // Closing the unlinked file frees all spilled blocks at once.
    if (m_fd >= 0) close(m_fd);
}

void RowCache::newTail() {
    Block b;
    b.firstRow = m_rows;
    for (std::shared_ptr<ByteBuffer>& spare : m_spare) {
        // A count of 1 means only m_spare holds the buffer, so no reader is still on the block it
        // carried.
        if (spare.use_count() == 1) {
            b.memory = std::move(spare);
            b.memory->truncate(0);
            // The move left a null in m_spare; erasing it keeps the vector to real buffers, and
            // the break stops the loop over the changed vector.
            std::erase(m_spare, nullptr);
            break;
        }
    }
    if (!b.memory) {
        b.memory = std::make_shared<ByteBuffer>();
        // A block is sealed only after a row takes it to m_blockSize or past, so the last row
        // overshoots; the extra quarter leaves room for that, for example 320 KiB for 256 KiB
        // blocks.
        b.memory->reserve(m_blockSize + m_blockSize / 4);
    }
    m_blocks.push_back(std::move(b));
}

void RowCache::clear() {
    // Readers still holding a block buffer keep it alive through their shared_ptr.
    m_blocks.clear();
    m_spare.clear();
    m_rows = 0;
    m_inMemory = 0;
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
    m_fileEnd = 0;
    newTail();
}

void RowCache::rowAdded() {
    ++m_rows;
    // Rows are never split: the block closes after the row that fills it, so a block can end up
    // larger than m_blockSize.
    if (tail().size() >= m_blockSize) seal();
}

void RowCache::seal() {
    Block& b = m_blocks.back();
    b.bytes = b.memory->size();
    // With the default sizes, at most 16 blocks stay in memory. m_inMemory only grows until
    // clear(), so once the budget is spent, later blocks go to the file unless one fits what is
    // left.
    if (m_inMemory + b.bytes <= m_memoryBudget) {
        m_inMemory += b.bytes;
    } else {
        writeToFile(b);
    }
    newTail();
}

void RowCache::writeToFile(Block& block) {
    // The file is opened only on the first spill.
    if (m_fd < 0) {
        m_fd = OpenUnlinkedFile();
        if (m_fd < 0) ThrowFileError("open");
    }
    const char* p = block.memory->data();
    std::size_t left = block.bytes;
    std::uint64_t at = m_fileEnd;
    while (left > 0) {
        const ssize_t n = pwrite(m_fd, p, left, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of zero bytes is reported as a full disk.
            if (n == 0) errno = ENOSPC;
            ThrowFileError("write");
        }
        p += n;
        at += static_cast<std::uint64_t>(n);
        left -= static_cast<std::size_t>(n);
    }
    // Offsets advance only after the whole block is written; a throw above leaves m_fileEnd and
    // the block's memory as they were.
    block.fileOffset = m_fileEnd;
    m_fileEnd = at;
    // A reader inside this block keeps its own reference until it moves on.
    if (m_spare.size() < 2) m_spare.push_back(std::move(block.memory));
    block.memory.reset();
}

std::size_t RowCache::bytesOf(std::size_t block) const {
    // The tail's size is read from its buffer, since bytes is set only when a block is sealed.
    return block + 1 == m_blocks.size() ? m_blocks[block].memory->size() : m_blocks[block].bytes;
}

void RowCache::first(Reader& r) const {
    r.m_row = 0;
    r.m_block = 0;
    r.m_offset = 0;
    // The value -1 means no block is loaded, so the next row() call loads the reader's block.
    r.m_loaded = static_cast<std::size_t>(-1);
    r.m_data.reset();
}

void RowCache::next(Reader& r) const {
    // Past the rows read, only the row number moves, leaving block and offset at the end, where
    // the next row will be written.
    if (r.m_row < m_rows) {
        // Step over the current row; row() moves on to the next block when this one is done.
        if (r.m_loaded != r.m_block || r.m_offset >= bytesOf(r.m_block)) row(r);
        r.m_offset += RowView::size(r.m_data->data() + r.m_offset);
    }
    ++r.m_row;
}

RowView RowCache::row(Reader& r) const {
    // Skips finished blocks, including empty ones; since the row must be below rowCount(), a later
    // block holds it and the loop ends.
    while (r.m_offset >= bytesOf(r.m_block)) {
        ++r.m_block;
        r.m_offset = 0;
    }
    if (r.m_loaded != r.m_block) {
        const Block& b = m_blocks[r.m_block];
        if (b.memory) {
            // Sharing the block's buffer keeps it out of the spare pool while this reader is on
            // it, even after the block is written to the file.
            r.m_data = b.memory;
        } else {
            // Drops any shared block buffer before reading into the reader's own buffer, which is
            // reused from one spilled block to the next.
            r.m_data.reset();
            if (!r.m_own) r.m_own = std::make_shared<ByteBuffer>();
            r.m_own->truncate(0);
            r.m_own->extend(b.bytes);
            std::size_t done = 0;
            while (done < b.bytes) {
                const ssize_t n = pread(m_fd, r.m_own->data() + done, b.bytes - done,
                                        static_cast<off_t>(b.fileOffset + done));
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) ThrowFileError("read");
                done += static_cast<std::size_t>(n);
            }
            r.m_data = r.m_own;
        }
        // Set only after a complete read, so a block that failed to load is read again on the next
        // call.
        r.m_loaded = r.m_block;
    }
    return RowView(r.m_data->data() + r.m_offset);
}

}  // namespace ado
