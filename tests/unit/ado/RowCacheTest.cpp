// The row cache: rows read back in order, also past the memory bound where they spill to disk,
// while more rows are added behind the reader.
#include "db/ado/RowCache.h"

#include <gtest/gtest.h>

#include <string>

using namespace ado;

namespace {

void AddRow(RowCache& cache, int i) {
    RowWriter w(cache.tail(), 4);
    w.integer(i);
    const std::string s = "row " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 50), 'x');
    w.bytes(CellKind::Text, s.data(), s.size());
    if (i % 3 == 0) w.null(); else w.timestamp(Timestamp{2024, 1, 1 + i % 28, i % 24, 0, 0, 0});
    w.real(i / 4.0);
    w.finish();
    cache.rowAdded();
}

void ExpectRow(RowCache& cache, RowCache::Reader& r, int i) {
    ASSERT_LT(r.row(), cache.rowCount());
    const RowView v = cache.row(r);
    ASSERT_EQ(v.integer(0), i);
    EXPECT_EQ(v.bytes(1), "row " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 50), 'x'));
    EXPECT_EQ(v.kind(2), i % 3 == 0 ? CellKind::Null : CellKind::Timestamp);
    std::string text;
    v.appendCellText(3, text);
    EXPECT_EQ(text, CellText(Value{i / 4.0}));
}

}  // namespace

TEST(RowCache, ReadsBackPastTheMemoryBound) {
    // A tiny bound and small blocks: most rows go to the temporary file.
    RowCache cache(8 << 10, 2 << 10);
    RowCache::Reader r;
    cache.first(r);
    const int total = 20000;
    int added = 0;
    // Read while writing, as a recordset does: a few rows added, then read.
    for (int i = 0; i < total; ++i) {
        while (added <= i) AddRow(cache, added++);
        ExpectRow(cache, r, i);
        cache.next(r);
    }
    EXPECT_EQ(r.row(), cache.rowCount());
    // From the first row again: every row as it was.
    cache.first(r);
    for (int i = 0; i < total; ++i, cache.next(r)) ExpectRow(cache, r, i);
    // Rows added after a full read are found by a reader at the end.
    AddRow(cache, total);
    ExpectRow(cache, r, total);
}

TEST(RowCache, ReaderKeepsItsRowWhileMoreRowsSpill) {
    RowCache cache(4 << 10, 1 << 10);
    RowCache::Reader r;
    AddRow(cache, 0);
    AddRow(cache, 1);
    cache.first(r);
    cache.next(r);
    ExpectRow(cache, r, 1);
    for (int i = 2; i < 5000; ++i) AddRow(cache, i);   // the reader's block is sealed and written out
    ExpectRow(cache, r, 1);
    for (int i = 1; i < 5000; ++i, cache.next(r)) ExpectRow(cache, r, i);
}

TEST(RowCache, ClearStartsOver) {
    RowCache cache(4 << 10, 1 << 10);
    for (int i = 0; i < 1000; ++i) AddRow(cache, i);
    cache.clear();
    EXPECT_EQ(cache.rowCount(), 0u);
    AddRow(cache, 7);
    RowCache::Reader r;
    cache.first(r);
    ExpectRow(cache, r, 7);
}

TEST(RowCache, EveryKindOfCell) {
    RowCache cache;
    RowWriter w(cache.tail(), 13);
    w.null();
    w.integer(-5);
    w.boolean(true);
    w.bytes(CellKind::Decimal, "1.50", 4);
    w.bytes(CellKind::Binary, "\x00\x01", 2);
    w.date(Date{2024, 2, 29});
    w.time(Time{23, 59, 58});
    w.timestamp(Timestamp{1999, 12, 31, 0, 0, 0, 0});
    w.beginBytes(CellKind::Text);
    w.appendBytes("中", 3);
    w.appendBytes("文", 3);
    w.endBytes();
    // Driver texts kept as they came: their cell text is the text, their value typed.
    w.bytes(CellKind::IntegerText, "-42", 3);
    w.bytes(CellKind::TimestampText, "2024-02-29 13:45:00", 19);
    w.bytes(CellKind::TimestampText, "2024-02-29 00:00:00", 19);
    w.bytes(CellKind::TimestampText, "2024-99-29 ab:cd:ef", 19);   // shaped like one, and no timestamp
    w.finish();
    cache.rowAdded();
    RowCache::Reader r;
    cache.first(r);
    const RowView v = cache.row(r);
    const char* expected[] = {"", "-5", "-1", "1.50", "0x0001", "2024-02-29", "23:59:58", "1999-12-31", "中文",
                              "-42", "2024-02-29 13:45:00", "2024-02-29", "2024-99-29 ab:cd:ef"};
    EXPECT_EQ(std::get<std::int64_t>(v.value(9)), -42);
    EXPECT_EQ(std::get<Timestamp>(v.value(10)).minute, 45);
    EXPECT_EQ(std::get<std::string>(v.value(12)), "2024-99-29 ab:cd:ef");
    for (int i = 0; i < 13; ++i) {
        std::string text;
        v.appendCellText(i, text);
        EXPECT_EQ(text, expected[i]) << i;
        EXPECT_EQ(CellText(v.value(i)), expected[i]) << i;
    }
}
