// The grammar of the settings file: lines of "[section]" headers and "key=value" lines.
// Plain byte strings; a line is kept exactly as read (NUL bytes and lone CRs included), so
// lines that are not changed are written back byte for byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// LF ends a line and CR LF counts as one line end; a last line without a line end is still a
// line. Anything else (lone CRs, NUL bytes) stays inside the line.
std::vector<std::string> SplitIniLines(std::string_view bytes);

// Every line followed by CR LF.
std::string JoinIniLines(const std::vector<std::string>& lines);

// The trimmed value of the first matching key in the first section named `section`, or nothing
// when the section or the key is missing.
std::optional<std::string> FindIniValue(const std::vector<std::string>& lines,
                                        std::string_view section, std::string_view key);

// Replaces the first matching key line of the first section named `section` by "key=value",
// or adds that line at the end of the section, or adds the section with the line at the end.
void SetIniValue(std::vector<std::string>& lines, std::string_view section, std::string_view key,
                 std::string_view value);
