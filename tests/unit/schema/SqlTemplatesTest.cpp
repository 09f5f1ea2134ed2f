// The statement templates of the table tree's right-click. The builders keep their column lists
// for the whole process, so every case starts with a table pick, which empties its kind's list.
#include "schema/SqlTemplates.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// The tree's root text. A pick whose parent is the root is a table; a pick whose parent is a table
// is a column.
const std::string kRoot = "表结构";

// item is the picked node's text; parent is its parent node's text, or empty.
struct Pick {
    const char* item;
    const char* parent;
};

// Table T with columns A, B, C and D, picked in turn; one expected template per kind.
struct Row {
    Pick pick;
    const char* select;
    const char* insert;
    const char* update;
    const char* del;
};

// Picking a column adds it to the list if missing and removes it if present. The fourth to sixth
// rows remove A, B and C again, which leaves empty slots such as "SELECT  FROM T". DELETE uses
// only table picks; column picks give an empty string.
const std::array<Row, 8> kPicks = {{
    {{"T", "表结构"}, "SELECT * FROM T", "INSERT INTO T VALUES()", "UPDATE T SET ", "DELETE FROM T"},
    {{"A", "T"}, "SELECT A FROM T", "INSERT INTO T(A) VALUES ( /*A*/ )", "UPDATE T SET A = /*A*/", ""},
    {{"B", "T"}, "SELECT A,B FROM T", "INSERT INTO T(A,B) VALUES ( /*A*/ , /*B*/ )",
     "UPDATE T SET A = /*A*/ ,B = /*B*/", ""},
    {{"C", "T"}, "SELECT A,B,C FROM T", "INSERT INTO T(A,B,C) VALUES ( /*A*/ , /*B*/ , /*C*/ )",
     "UPDATE T SET A = /*A*/ ,B = /*B*/ ,C = /*C*/", ""},
    {{"A", "T"}, "SELECT B,C FROM T", "INSERT INTO T(B,C) VALUES ( /*B*/ , /*C*/ )",
     "UPDATE T SET B = /*B*/ ,C = /*C*/", ""},
    {{"B", "T"}, "SELECT C FROM T", "INSERT INTO T(C) VALUES ( /*C*/ )", "UPDATE T SET C = /*C*/", ""},
    {{"C", "T"}, "SELECT  FROM T", "INSERT INTO T() VALUES ()", "UPDATE T SET ", ""},
    {{"D", "T"}, "SELECT D FROM T", "INSERT INTO T(D) VALUES ( /*D*/ )", "UPDATE T SET D = /*D*/", ""},
}};

using Builder = std::string (*)(std::string, std::string);

// Pairs a builder with a pointer to the Row member holding its expected text, so one loop covers
// all four kinds.
struct Kind {
    const char* name;
    Builder build;
    const char* Row::*expected;
};

const std::array<Kind, 4> kKinds = {{
    {"SELECT", &MakeSelectSql, &Row::select},
    {"INSERT", &MakeInsertSql, &Row::insert},
    {"UPDATE", &MakeUpdateSql, &Row::update},
    {"DELETE", &MakeDeleteSql, &Row::del},
}};

// Rows must run in array order because the lists carry over between calls; each kind's first row
// is a table pick that empties that kind's list.
TEST(SqlTemplates, EightPicksOfOneTableForEveryKind) {
    for (const Kind& kind : kKinds) {
        for (std::size_t i = 0; i < kPicks.size(); ++i) {
            const Row& row = kPicks[i];
            EXPECT_EQ(kind.build(row.pick.item, row.pick.parent), row.*kind.expected)
                << kind.name << ", pick " << i + 1 << " (" << row.pick.item << ")";
        }
    }
}

// Lists are not tied to a table: after A is picked under T, picking X under U yields "A,X" with
// table U.
TEST(SqlTemplates, ColumnListsGoOnAcrossTables) {
    MakeSelectSql("T", kRoot);
    MakeSelectSql("A", "T");
    EXPECT_EQ(MakeSelectSql("X", "U"), "SELECT A,X FROM U");

    MakeInsertSql("T", kRoot);
    MakeInsertSql("A", "T");
    EXPECT_EQ(MakeInsertSql("X", "U"), "INSERT INTO U(A,X) VALUES ( /*A*/ , /*X*/ )");

    MakeUpdateSql("T", kRoot);
    MakeUpdateSql("A", "T");
    EXPECT_EQ(MakeUpdateSql("X", "U"), "UPDATE U SET A = /*A*/ ,X = /*X*/");
}

// After USERID is listed, picking ID counts as already listed, and the ID is cut from inside
// USERID, which leaves USER.
TEST(SqlTemplates, ListedTestIsAPlainSubstringSearch) {
    MakeSelectSql("T", kRoot);
    EXPECT_EQ(MakeSelectSql("USERID", "T"), "SELECT USERID FROM T");
    EXPECT_EQ(MakeSelectSql("ID", "T"), "SELECT USER FROM T");
}

// A SELECT table pick does not clear INSERT's list, so B stays there and C is appended.
TEST(SqlTemplates, TablePickEmptiesOnlyItsOwnKindsList) {
    MakeSelectSql("T", kRoot);
    MakeInsertSql("T", kRoot);
    MakeSelectSql("A", "T");
    MakeInsertSql("B", "T");
    EXPECT_EQ(MakeSelectSql("U", kRoot), "SELECT * FROM U");
    EXPECT_EQ(MakeInsertSql("C", "T"), "INSERT INTO T(B,C) VALUES ( /*B*/ , /*C*/ )");
}

// A root pick or no selection gives an empty string for every kind. The later B picks show that
// each list still holds A.
TEST(SqlTemplates, RootOrNoSelectionGivesEmptyTemplateAndKeepsLists) {
    MakeSelectSql("T", kRoot);
    MakeInsertSql("T", kRoot);
    MakeUpdateSql("T", kRoot);
    MakeSelectSql("A", "T");
    MakeInsertSql("A", "T");
    MakeUpdateSql("A", "T");
    for (const Kind& kind : kKinds) {
        EXPECT_EQ(kind.build(kRoot, ""), "") << kind.name << " on the root";
        EXPECT_EQ(kind.build("", ""), "") << kind.name << " without a selection";
    }
    EXPECT_EQ(MakeSelectSql("B", "T"), "SELECT A,B FROM T");
    EXPECT_EQ(MakeInsertSql("B", "T"), "INSERT INTO T(A,B) VALUES ( /*A*/ , /*B*/ )");
    EXPECT_EQ(MakeUpdateSql("B", "T"), "UPDATE T SET A = /*A*/ ,B = /*B*/");
}

TEST(SqlTemplates, ChineseNamesPassUnchanged) {
    MakeSelectSql("用户", kRoot);
    EXPECT_EQ(MakeSelectSql("姓名", "用户"), "SELECT 姓名 FROM 用户");
    EXPECT_EQ(MakeDeleteSql("用户", kRoot), "DELETE FROM 用户");
}

TEST(SqlTemplates, EmptyColumnNameChangesNothingAndEnds) {
    // An empty name is "contained" in every list; removing it must not loop or change the list.
    MakeSelectSql("T", kRoot);
    MakeSelectSql("A", "T");
    EXPECT_EQ(MakeSelectSql("", "T"), "SELECT A FROM T");
}

// Kind codes match exactly and case-sensitively, and an unknown code gives an empty string.
// TableNameOfNode gives the item for a table, the parent for a column, and an empty string for the
// root or no selection.
TEST(SqlTemplates, KindCodeChoosesBuilderAndTableOfNode) {
    EXPECT_EQ(MakeSqlForType("DEL", "T", kRoot), "DELETE FROM T");
    EXPECT_EQ(MakeSqlForType("SEL", "T", kRoot), "SELECT * FROM T");
    EXPECT_EQ(MakeSqlForType("XYZ", "T", kRoot), "");
    EXPECT_EQ(MakeSqlForType("sel", "T", kRoot), "");

    EXPECT_EQ(TableNameOfNode("T", kRoot), "T");
    EXPECT_EQ(TableNameOfNode("A", "T"), "T");
    EXPECT_EQ(TableNameOfNode(kRoot, ""), "");
    EXPECT_EQ(TableNameOfNode("", ""), "");
}

// Scanning resumes after each inserted text. ",,," becomes ",," rather than ",", "a" to "aa" ends
// with "aaaaaa", and an empty search text changes nothing.
TEST(SqlTemplates, ReplaceAllIsLeftToRightWithoutOverlap) {
    struct Case { const char* text; const char* from; const char* to; const char* expected; };
    const Case cases[] = {
        {",,,", ",,", ",", ",,"},
        {",,,,", ",,", ",", ",,"},
        {"abc", "", "x", "abc"},
        {"aaa", "a", "aa", "aaaaaa"},
        {"SET   ,B", "SET   ,", "SET ", "SET B"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        ReplaceAll(text, c.from, c.to);
        EXPECT_EQ(text, c.expected) << c.text << " / " << c.from;
    }
}

}  // namespace
