// Statement templates for a node of the table tree, by plain text concatenation and a fixed
// series of replacements that tidy the separators (never parsed).
//
// Each builder takes the node's text (item) and its parent's text (parent, empty for the root or
// when nothing is selected). A parent of "表结构" makes the item a table; any other parent makes
// it a column of the table named by the parent. The SELECT, INSERT and UPDATE builders keep their
// column lists for the whole run, across tables: a column already listed (by plain substring
// search) is taken out again, and a table pick of the same kind empties that kind's list.
// Interface thread only.
#pragma once

#include <string>

// The text of the table tree's root; a node under it is a table.
inline constexpr char kTableTreeRoot[] = "表结构";

std::string MakeSelectSql(std::string item, std::string parent);
std::string MakeInsertSql(std::string item, std::string parent);
std::string MakeUpdateSql(std::string item, std::string parent);
std::string MakeDeleteSql(std::string item, std::string parent);

// The template of the kind code ("SEL", "UPD", "INS", "DEL") for a node; another code gives
// the empty text and touches no list.
std::string MakeSqlForType(const std::string& sqlType, const std::string& item,
                           const std::string& parent);

// The table a right-click on a node makes current: the item of a table node, the parent of a
// column node, empty for the root or no selection.
std::string TableNameOfNode(const std::string& item, const std::string& parent);

// Text helpers of the builders, exposed for their tests.
// Replaces every non-overlapping occurrence of `from`, left to right; an empty `from` changes
// nothing.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to);
bool Contains(const std::string& text, const std::string& part);

// The word of a kind code as status pane 3 shows it ("SEL" "SELECT", "UPD" "UPDATE",
// "INS" "INSERT", "DEL" "DELETE"); another code gives the empty text.
std::string SqlTypeWord(const std::string& sqlType);
