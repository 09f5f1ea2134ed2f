// Settings files the program did not write: values follow the grammar, nothing crashes, and a
// rewrite keeps every line it did not change byte for byte; a failed write keeps the old file.
#include "settings/IniFile.h"

#include "IniTestDir.h"

#include <csignal>
#include <random>
#include <sys/resource.h>

namespace {

using IniBadInputTest = IniTestDir;

// Random bytes where every LF follows a CR, so that the lines read back to the same bytes.
std::string Garbage(std::size_t size) {
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string text;
    while (text.size() < size) {
        const char c = static_cast<char>(byte(random));
        text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return text + "\r\n";
}

TEST_F(IniBadInputTest, BinaryGarbageKeepsItsBytes) {
    const std::string garbage = Garbage(200000);
    ASSERT_NE(garbage.find('\0'), std::string::npos);
    WriteIni(garbage + "[ORA]\r\nUSERNAME=scott\r\n");
    CIniFile ini;
    EXPECT_EQ(ini.GetValue("ORA", "USERNAME", ""), "scott");
    EXPECT_EQ(ini.GetValue("QUORVEX", "KEY", "fb"), "fb");
    ini.SetValue("ORA", "USERNAME", "tiger");
    EXPECT_EQ(ReadIni(), garbage + "[ORA]\r\nUSERNAME=tiger\r\n");
}

TEST_F(IniBadInputTest, NulBytesAreKeptNotCut) {
    const std::string before("[ORA]\r\nDBNAME=a\0b\r\nUSER\0NAME=x\r\n\0\r\n", 32);
    WriteIni(before);
    CIniFile ini;
    EXPECT_EQ(ini.GetValue("ORA", "DBNAME", ""), std::string("a\0b", 3));
    EXPECT_EQ(ini.GetValue(std::string("ORA"), std::string("USER\0NAME", 9), ""), "x");
    ini.SetValue("ORA", "PASSWD", "p");
    EXPECT_EQ(ReadIni(), before + "PASSWD=p\r\n");
}

TEST_F(IniBadInputTest, TenMegabyteLines) {
    const std::string big(10 * 1024 * 1024, 'x');
    const std::string before = "[ORA]\r\n" + big + "\r\nBIG=" + big + "\r\nUSERNAME=a\r\n";
    WriteIni(before);
    CIniFile ini;
    EXPECT_EQ(ini.GetValue("ORA", "BIG", ""), big);
    EXPECT_EQ(ini.GetValue("ORA", "USERNAME", ""), "a");
    ini.SetValue("ORA", "USERNAME", "b");
    EXPECT_EQ(ReadIni(), "[ORA]\r\n" + big + "\r\nBIG=" + big + "\r\nUSERNAME=b\r\n");
}

TEST_F(IniBadInputTest, CrOnlyFileIsOneLine) {
    WriteIni("[ORA]\rUSERNAME=scott\rDBNAME=orcl\r");
    CIniFile ini;
    EXPECT_EQ(ini.GetValue("ORA", "USERNAME", "fb"), "fb");  // one header line, nothing more
    ini.SetValue("ORA", "USERNAME", "tiger");
    EXPECT_EQ(ReadIni(), "[ORA]\rUSERNAME=scott\rDBNAME=orcl\r\r\nUSERNAME=tiger\r\n");
    EXPECT_EQ(ini.GetValue("ORA", "USERNAME", ""), "tiger");
}

TEST_F(IniBadInputTest, NoFinalLineEnd) {
    WriteIni("[ORA]\r\nUSERNAME=scott");
    CIniFile ini;
    EXPECT_EQ(ini.GetValue("ORA", "USERNAME", ""), "scott");
    ini.SetValue("ORA", "DBNAME", "orcl");
    EXPECT_EQ(ReadIni(), "[ORA]\r\nUSERNAME=scott\r\nDBNAME=orcl\r\n");
}

// A full disk, simulated with a file-size limit: the old file stays whole and no temporary
// file is left behind; the change lives on in the object's copy only.
TEST_F(IniBadInputTest, FailedWriteKeepsOldFile) {
    const std::string before = "[ORA]\r\nUSERNAME=scott\r\n";
    WriteIni(before);
    CIniFile ini;
    EXPECT_EQ(ini.GetValue("ORA", "USERNAME", ""), "scott");

    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit oldLimit {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    rlimit limit = oldLimit;
    limit.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    ini.SetValue("ORA", "PASSWD", std::string(100000, 'p'));
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(ReadIni(), before);
    EXPECT_EQ(StrayFiles(), 0u);
}

// "ini.ini" that is a folder: it can be neither read nor replaced; nothing crashes.
TEST_F(IniBadInputTest, FolderInPlaceOfFile) {
    std::filesystem::create_directory("ini.ini");
    CIniFile ini;
    EXPECT_EQ(ini.GetValue("ORA", "USERNAME", "fb"), "fb");
    ini.SetValue("ORA", "USERNAME", "scott");
    EXPECT_TRUE(std::filesystem::is_directory("ini.ini"));
    EXPECT_EQ(StrayFiles(), 0u);
}

}  // namespace
