/*
 * Turns the settings file's bytes into a list of lines, reads and sets key=value lines within a
 * named section, and joins the lines back with CRLF endings. A section is found by its first
 * header only, and a key is searched only up to the next header. Names and keys are compared after
 * trimming blanks, byte for byte.
 */
#include "settings/IniLines.h"

namespace {

constexpr std::string_view kWhitespace = " \t\r\n\v\f";

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(kWhitespace);
    // A line of nothing but blanks trims to empty.
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(kWhitespace);
    return text.substr(first, last - first + 1);
}

std::string_view TrimLeft(std::string_view text) {
    const auto first = text.find_first_not_of(kWhitespace);
    return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

// UTF-8 never uses bytes below 0x80 inside a multi-byte character, so a plain byte search for
// '[', ']' and '=' never hits part of a character.

bool IsHeader(std::string_view line) {
    const auto rest = TrimLeft(line);
    return !rest.empty() && rest.front() == '[';
}

// The section name of a header line; nothing for a header without ']', which is never found.
std::optional<std::string_view> HeaderName(std::string_view line) {
    const auto rest = TrimLeft(line);
    const auto close = rest.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    // Takes the text between '[' and the first ']', trimmed: "  [ Db ]x" names "Db".
    return Trim(rest.substr(1, close - 1));
}

// Index of the first header naming the section, or lines.size().
std::size_t FindSection(const std::vector<std::string>& lines, std::string_view section) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The optional compares equal only when it holds the same text, so a header without ']'
        // never matches.
        if (IsHeader(lines[i]) && HeaderName(lines[i]) == section) return i;
    }
    return lines.size();
}

bool KeyMatches(std::string_view line, std::string_view key) {
    const auto eq = line.find('=');
    // The key is the trimmed text before the first '=': "Name = x" matches "Name".
    return eq != std::string_view::npos && Trim(line.substr(0, eq)) == key;
}

}  // namespace

std::vector<std::string> SplitIniLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        auto end = bytes.find('\n', start);
        // A last line without '\n' is still kept, but a final '\n' adds no empty line: "a\r\nb\n"
        // gives {"a", "b"}, and empty bytes give no lines.
        if (end == std::string_view::npos) {
            lines.emplace_back(bytes.substr(start));
            break;
        }
        auto line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

std::string JoinIniLines(const std::vector<std::string>& lines) {
    std::size_t size = 0;
    // Two extra bytes per line for the "\r\n" that every line gets, the last one included.
    for (const auto& line : lines) size += line.size() + 2;
    std::string bytes;
    bytes.reserve(size);
    for (const auto& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

std::optional<std::string> FindIniValue(const std::vector<std::string>& lines,
                                        std::string_view section, std::string_view key) {
    // A missing section yields lines.size(), so i starts past the end and nothing is found.
    for (auto i = FindSection(lines, section) + 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (IsHeader(line)) break;
        // The value is everything after the first '=', trimmed: "k = a=b" gives "a=b".
        if (KeyMatches(line, key)) return std::string(Trim(line.substr(line.find('=') + 1)));
    }
    return std::nullopt;
}

void SetIniValue(std::vector<std::string>& lines, std::string_view section, std::string_view key,
                 std::string_view value) {
    std::string keyLine;
    // The key line is written as key=value with no blanks, whatever the old line looked like.
    keyLine.append(key).append("=").append(value);

    const auto header = FindSection(lines, section);
    // A missing section is appended at the end of the file together with its key.
    if (header == lines.size()) {
        lines.push_back("[" + std::string(section) + "]");
        lines.push_back(std::move(keyLine));
        return;
    }
    auto i = header + 1;
    for (; i < lines.size() && !IsHeader(lines[i]); ++i) {
        if (KeyMatches(lines[i], key)) {
            lines[i] = std::move(keyLine);
            return;
        }
    }
    // A new key goes just after the section's last line, before the next header, so it follows any
    // blank lines that end the section.
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i), std::move(keyLine));
}
