// Every settings test runs in a fresh temporary current directory, as "ini.ini" is relative.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdlib.h>
#include <string>

class IniTestDir : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvex-ini-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        std::filesystem::current_path(m_dir);
    }
    void TearDown() override {
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_dir);
    }

    static void WriteIni(const std::string& bytes) {
        std::ofstream("ini.ini", std::ios::binary) << bytes;
    }
    // The file's bytes, or nothing when there is no file.
    static std::optional<std::string> ReadIni() {
        std::ifstream in("ini.ini", std::ios::binary);
        if (!in) return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Names in the directory other than "ini.ini": left-over temporary files.
    std::size_t StrayFiles() const {
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir))
            count += entry.path().filename() != "ini.ini";
        return count;
    }

    std::filesystem::path m_previous;
    std::filesystem::path m_dir;
};
