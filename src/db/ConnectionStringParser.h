// Reading an OLE DB connection string back into its keys and values.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Splits "key=value;key=value" into (key, value) pairs in their order. Keys and unquoted values
// lose their outer blanks; "==" in a key is one '='. A value enclosed in double or single
// quotes is taken as it stands inside them, with the doubled enclosing quote read as one.
// Empty parts (";;") are skipped. Throws std::invalid_argument for a part without '=', an
// unclosed quote, or text after a closing quote.
std::vector<std::pair<std::string, std::string>> ParseConnectionString(const std::string& text);
