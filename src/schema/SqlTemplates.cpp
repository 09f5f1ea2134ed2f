/*
 * Builds the statement templates for table-tree nodes by concatenating text and then running fixed
 * replacements that clean up stray commas and blanks. MakeSqlForType picks one of four builders by
 * kind code. The SELECT, INSERT and UPDATE builders each keep function-local static lists that
 * they change on every call. ReplaceAll is the one primitive beneath Remove, the trims and every
 * tidy step.
 */
#include "schema/SqlTemplates.h"

namespace {

void Remove(std::string& text, const std::string& part) { ReplaceAll(text, part, {}); }

// White space as the template lists meet it: blanks, tabs and line breaks.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

void TrimLeft(std::string& text) {
    std::size_t n = 0;
    while (n < text.size() && IsSpace(text[n])) ++n;
    text.erase(0, n);
}

void TrimRight(std::string& text) {
    while (!text.empty() && IsSpace(text.back())) text.pop_back();
}

// The INSERT value placeholder of a column: " /*name*/ ".
std::string InsertPlaceholder(const std::string& column) { return " /*" + column + "*/ "; }

void TidyInsert(std::string& text) {
    ReplaceAll(text, ",,", ",");
    ReplaceAll(text, "(,", "(");
    ReplaceAll(text, ",)", ")");
}

}  // namespace

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    std::string out;
    std::size_t start = 0;
    // The search resumes after the end of each match, so one pass does not catch a run it creates:
    // "a,,,b" with ",," gives "a,,b".
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
        out.append(text, start, at - start);
        out += to;
        start = at + from.size();
    }
    // A start still at 0 means there was no match, since every match moves start past a non-empty
    // from, and the text is left untouched.
    if (start == 0) return;
    out.append(text, start, std::string::npos);
    text = std::move(out);
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string MakeSelectSql(std::string item, std::string parent) {
    static std::string s_strSelectList;
    // With no parent, no list changes.
    if (parent.empty()) return {};

    if (s_strSelectList.empty()) {
        s_strSelectList = item;
    } else if (!Contains(s_strSelectList, item)) {
        s_strSelectList += "," + item;
    } else {
        Remove(s_strSelectList, item);
        ReplaceAll(s_strSelectList, ",,", ",");
        ReplaceAll(s_strSelectList, ", FROM", " FROM");
    }

    std::string result;
    if (parent != kTableTreeRoot) {
        result = "SELECT " + s_strSelectList + " FROM " + parent;
    } else {
        // A table pick first toggles the table name in the list like a column and then empties the
        // list, so the list always ends empty.
        s_strSelectList.clear();
        result = "SELECT * FROM " + item;
    }
    ReplaceAll(result, ", FROM", " FROM");
    ReplaceAll(result, ",,", ",");
    ReplaceAll(result, "SELECT ,", "SELECT ");
    return result;
}

std::string MakeDeleteSql(std::string item, std::string parent) {
    // Only a table node gives a DELETE; a column node gives the empty text.
    if (parent == kTableTreeRoot) return "DELETE FROM " + item;
    return {};
}

std::string MakeInsertSql(std::string item, std::string parent) {
    static std::string s_strInsertCols;
    static std::string s_strInsertVals;
    if (parent.empty()) return {};

    std::string result;
    if (parent == kTableTreeRoot) {
        result = "INSERT INTO " + item + " VALUES()";
        s_strInsertCols.clear();
    } else {
        if (s_strInsertCols.empty()) {
            s_strInsertCols = item;
            s_strInsertVals = InsertPlaceholder(item);
        } else if (!Contains(s_strInsertCols, item)) {
            s_strInsertCols += "," + item;
            s_strInsertVals += "," + InsertPlaceholder(item);
        } else {
            Remove(s_strInsertCols, item);
            ReplaceAll(s_strInsertCols, ",,", ",");
            Remove(s_strInsertVals, InsertPlaceholder(item));
            ReplaceAll(s_strInsertVals, ",,", ",");
        }
        result = "INSERT INTO " + parent + "(" + s_strInsertCols + ") VALUES (" + s_strInsertVals + ")";
    }
    TidyInsert(result);
    // The stored values are tidied as well, so doubled commas do not build up across calls.
    TidyInsert(s_strInsertVals);
    return result;
}

std::string MakeUpdateSql(std::string item, std::string parent) {
    static std::string s_strUpdateList;
    if (parent.empty()) return {};

    if (parent == kTableTreeRoot) {
        s_strUpdateList.clear();
        return "UPDATE " + item + " SET ";
    }

    // Stripping leading blanks keeps an emptied list from counting as non-empty.
    TrimLeft(s_strUpdateList);
    if (s_strUpdateList.empty()) {
        s_strUpdateList = item + " = /*" + item + "*/";
    } else {
        if (!Contains(s_strUpdateList, item)) {
            // Trailing blanks left by a removal are cut first, so the new " ,col" joins cleanly.
            TrimRight(s_strUpdateList);
            s_strUpdateList += " ," + item + " = /*" + item + "*/";
        } else {
            Remove(s_strUpdateList, item);
            Remove(s_strUpdateList, ", = /**/");
            Remove(s_strUpdateList, "= /**/");
        }
        ReplaceAll(s_strUpdateList, ", ,", ",");
    }

    std::string result = "UPDATE " + parent + " SET " + s_strUpdateList;
    ReplaceAll(result, ", ,", ",");
    ReplaceAll(result, "SET ,", "SET ");
    ReplaceAll(result, "SET  ,", "SET ");
    ReplaceAll(result, "SET   ,", "SET ");
    return result;
}

std::string MakeSqlForType(const std::string& sqlType, const std::string& item,
                           const std::string& parent) {
    if (sqlType == "SEL") return MakeSelectSql(item, parent);
    if (sqlType == "INS") return MakeInsertSql(item, parent);
    if (sqlType == "UPD") return MakeUpdateSql(item, parent);
    if (sqlType == "DEL") return MakeDeleteSql(item, parent);
    return {};
}

std::string TableNameOfNode(const std::string& item, const std::string& parent) {
    return parent == kTableTreeRoot ? item : parent;
}

std::string SqlTypeWord(const std::string& sqlType) {
    if (sqlType == "SEL") return "SELECT";
    if (sqlType == "UPD") return "UPDATE";
    if (sqlType == "INS") return "INSERT";
    if (sqlType == "DEL") return "DELETE";
    return {};
}
