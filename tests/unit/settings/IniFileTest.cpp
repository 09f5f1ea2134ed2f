/*
 * Tests CIniFile reading and writing the file ini.ini, using the IniTestDir fixture's WriteIni,
 * ReadIni and StrayFiles helpers. kCases scripts the grammar: the optional before text is written
 * first, Get steps compare GetValue results with a fallback, Set steps call SetValue, and the
 * optional after text is compared with the file at the end. The remaining tests cover two objects
 * on one file, a file removed after loading, and the mode, umask and symbolic-link behaviour of a
 * rewrite.
 */
#include "settings/IniFile.h"

#include "IniTestDir.h"

#include <sys/stat.h>
#include <variant>
#include <vector>

namespace {

// fallback is passed to GetValue; expected is what the call must return.
struct Get {
    std::string section, key, fallback, expected;
};
struct Set {
    std::string section, key, value;
};
using Step = std::variant<Get, Set>;

// before is written as the file before the object is built; after, when present, must equal the
// file after all steps.
struct IniCase {
    const char* name;
    std::optional<std::string> before;  // nothing: no file
    std::vector<Step> steps;
    std::optional<std::string> after;   // nothing: not checked
};

// Per the cases: blanks around names and values are trimmed on read, and text after ']' is
// ignored. Only the first '=' splits, and names are case-sensitive. Only the first section of a
// name and the first matching key count. A changed line is rewritten as "KEY=value" with the value
// as given, a new key goes just before the next header, and every line end is written back as
// CRLF.
const std::vector<IniCase> kCases = {
    {"NoFileReadsFallbackAndFirstWriteMakesTwoLines",
     std::nullopt,
     {Get{"ORA", "USERNAME", "", ""}, Get{"ORA", "USERNAME", "fb", "fb"},
      Set{"ORA", "USERNAME", "scott"}},
     "[ORA]\r\nUSERNAME=scott\r\n"},
    {"BlanksAroundHeaderKeyAndValue",
     " \t[  ORA \t]  trailing\r\n \tUSERNAME \t= \t scott tiger \t\r\n",
     {Get{"ORA", "USERNAME", "fb", "scott tiger"}},
     std::nullopt},
    {"OnlyFirstEqualsSeparates",
     "[SQL]\r\nPASSWD=a=b==c\r\n",
     {Get{"SQL", "PASSWD", "", "a=b==c"}},
     std::nullopt},
    {"ValueLosesOuterBlanks",
     std::nullopt,
     {Set{"WIN", "RESULTSHOW", "  TEXT\t"}, Get{"WIN", "RESULTSHOW", "", "TEXT"}},
     "[WIN]\r\nRESULTSHOW=  TEXT\t\r\n"},
    {"EmptyValueAndMissingKey",
     "[ORA]\r\nPASSWD=\r\n",
     {Get{"ORA", "PASSWD", "fb", ""}, Get{"ORA", "DBNAME", "fb", "fb"},
      Get{"SQL", "PASSWD", "fb", "fb"}},
     std::nullopt},
    {"SetExistingKeyKeepsOtherLines",
     "top line\r\n[ORA]\r\n; comment = like\r\n\r\n  USERNAME  =  old \r\nno equals\r\n[SQL]\r\nUSERNAME=sa\r\n",
     {Set{"ORA", "USERNAME", "new"}},
     "top line\r\n[ORA]\r\n; comment = like\r\n\r\nUSERNAME=new\r\nno equals\r\n[SQL]\r\nUSERNAME=sa\r\n"},
    {"NewKeyGoesBeforeNextHeaderOrAtEnd",
     "[ORA]\r\nA=1\r\n\r\n[SQL]\r\nB=2\r\n",
     {Set{"ORA", "C", "3"}, Set{"SQL", "D", "4"}},
     "[ORA]\r\nA=1\r\n\r\nC=3\r\n[SQL]\r\nB=2\r\nD=4\r\n"},
    {"SecondSectionOfSameNameIsIgnored",
     "[ORA]\r\nA=1\r\n[SQL]\r\n[ORA]\r\nB=2\r\n",
     {Get{"ORA", "B", "fb", "fb"}, Set{"ORA", "B", "5"}, Get{"ORA", "B", "", "5"}},
     "[ORA]\r\nA=1\r\nB=5\r\n[SQL]\r\n[ORA]\r\nB=2\r\n"},
    {"LoginKeysInWritingOrder",
     std::nullopt,
     {Set{"ORA", "USERNAME", "u"}, Set{"ORA", "DBNAME", "d"}, Set{"ORA", "PASSWD", "p"}},
     "[ORA]\r\nUSERNAME=u\r\nDBNAME=d\r\nPASSWD=p\r\n"},
    {"HeaderWithoutBracketEndsSectionAndIsNeverFound",
     "[ORA]\r\nA=1\r\n[SQL\r\nB=2\r\n",
     {Get{"ORA", "A", "", "1"}, Get{"ORA", "B", "fb", "fb"}, Get{"SQL", "B", "fb", "fb"},
      Set{"SQL", "B", "3"}},
     "[ORA]\r\nA=1\r\n[SQL\r\nB=2\r\n[SQL]\r\nB=3\r\n"},
    {"NamesAreCaseSensitive",
     "[ora]\r\nusername=x\r\n[ORA]\r\nusername=y\r\n",
     {Get{"ORA", "USERNAME", "fb", "fb"}, Get{"ORA", "username", "", "y"}},
     std::nullopt},
    {"KeyLinesBeforeFirstHeaderNeverMatch",
     "USERNAME=x\r\n[ORA]\r\n",
     {Get{"ORA", "USERNAME", "fb", "fb"}, Set{"ORA", "USERNAME", "y"}},
     "USERNAME=x\r\n[ORA]\r\nUSERNAME=y\r\n"},
    {"LineWithoutEqualsNeverMatches",
     "[ORA]\r\nUSERNAME\r\n",
     {Get{"ORA", "USERNAME", "fb", "fb"}, Set{"ORA", "USERNAME", "x"}},
     "[ORA]\r\nUSERNAME\r\nUSERNAME=x\r\n"},
    {"FirstMatchingKeyWins",
     "[SYB]\r\nDBNAME=one\r\nDBNAME=two\r\n",
     {Get{"SYB", "DBNAME", "", "one"}, Set{"SYB", "DBNAME", "three"}},
     "[SYB]\r\nDBNAME=three\r\nDBNAME=two\r\n"},
    {"LfLineEndsAreReadAndWrittenAsCrLf",
     "[ACC]\nDBNAME=/tmp/a.mdb\n\n[WIN]\nRESULTSHOW=GRID",
     {Get{"ACC", "DBNAME", "", "/tmp/a.mdb"}, Set{"WIN", "RESULTSHOW", "TEXT"}},
     "[ACC]\r\nDBNAME=/tmp/a.mdb\r\n\r\n[WIN]\r\nRESULTSHOW=TEXT\r\n"},
    {"ChineseTextIsKept",
     "[中文]\r\n用户=张三=李四\r\n",
     {Get{"中文", "用户", "", "张三=李四"}, Set{"中文", "密码", "王五"}},
     "[中文]\r\n用户=张三=李四\r\n密码=王五\r\n"},
    {"EmptyFile",
     "",
     {Get{"DATEBASE", "TYPE", "fb", "fb"}, Set{"DATEBASE", "TYPE", "SQLSERVER"}},
     "[DATEBASE]\r\nTYPE=SQLSERVER\r\n"},
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const IniCase& c, std::ostream* os) { *os << c.name; }

class IniFileCase : public IniTestDir, public ::testing::WithParamInterface<IniCase> {};

// All steps of a case run in order on one object, so Gets after a Set see the change.
TEST_P(IniFileCase, Steps) {
    const IniCase& c = GetParam();
    if (c.before) WriteIni(*c.before);
    CIniFile ini;
    for (const Step& step : c.steps) {
        if (const auto* get = std::get_if<Get>(&step)) {
            EXPECT_EQ(ini.GetValue(get->section, get->key, get->fallback), get->expected)
                << "[" << get->section << "] " << get->key;
        } else {
            const auto& set = std::get<Set>(step);
            ini.SetValue(set.section, set.key, set.value);
        }
    }
    // A case with no after text leaves the file unchecked.
    if (c.after) {
        EXPECT_EQ(ReadIni(), *c.after);
    }
}

// Each generated test is named after its case, so case names must stay plain identifiers.
INSTANTIATE_TEST_SUITE_P(Grammar, IniFileCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

using IniFileTest = IniTestDir;

// Every user holds its own object; a write through an older copy must not undo another's.
TEST_F(IniFileTest, StaleCopyDoesNotUndoAnotherObjectsWrite) {
    // Both objects load before any write. The expected file holds the keys of both, so view's
    // later write must not restore the old file and drop dialog's USERNAME and PASSWD.
    CIniFile view, dialog;
    EXPECT_EQ(view.GetValue("WIN", "RESULTSHOW", ""), "");
    EXPECT_EQ(dialog.GetValue("ORA", "USERNAME", ""), "");
    dialog.SetValue("ORA", "USERNAME", "scott");
    dialog.SetValue("ORA", "PASSWD", "qv1:abc");
    view.SetValue("WIN", "RESULTSHOW", "TEXT");  // its copy predates both writes
    dialog.SetValue("ORA", "PASSWD", "");
    EXPECT_EQ(ReadIni(), "[ORA]\r\nUSERNAME=scott\r\nPASSWD=\r\n[WIN]\r\nRESULTSHOW=TEXT\r\n");
}

// After the file is deleted, GetValue gives the fallback, yet SetValue rebuilds the file from the
// object's copy, USERNAME=scott included.
TEST_F(IniFileTest, FileRemovedAfterLoadIsMadeAgainFromTheCopy) {
    WriteIni("[ORA]\r\nUSERNAME=scott\r\n");
    CIniFile ini;
    EXPECT_EQ(ini.GetValue("ORA", "USERNAME", ""), "scott");
    std::filesystem::remove("ini.ini");
    EXPECT_EQ(ini.GetValue("ORA", "USERNAME", "fb"), "fb");
    ini.SetValue("ORA", "DBNAME", "orcl");
    EXPECT_EQ(ReadIni(), "[ORA]\r\nUSERNAME=scott\r\nDBNAME=orcl\r\n");
}

// A file set to 0640 must keep that mode after the rewrite, and no temporary file may be left next
// to it.
TEST_F(IniFileTest, RewriteKeepsModeAndLeavesNoTemporaryFile) {
    WriteIni("[ORA]\r\n");
    ASSERT_EQ(chmod("ini.ini", 0640), 0);
    CIniFile().SetValue("ORA", "USERNAME", "scott");
    struct stat st {};
    ASSERT_EQ(stat("ini.ini", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(StrayFiles(), 0u);
}

// With umask 027, the new file must have mode 0640, which is 0666 with the 027 bits cleared.
TEST_F(IniFileTest, NewFileGetsModeOfUmask) {
    const mode_t old = umask(027);
    CIniFile().SetValue("ORA", "USERNAME", "scott");
    umask(old);
    struct stat st {};
    ASSERT_EQ(stat("ini.ini", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// The rewrite must update the link's target and leave ini.ini a link. StrayFiles counts 1 for the
// "real" folder, which must still hold only its one file.
TEST_F(IniFileTest, SymbolicLinkIsWrittenThrough) {
    std::filesystem::create_directory("real");
    std::ofstream("real/settings.ini", std::ios::binary) << "[ORA]\r\n";
    std::filesystem::create_symlink("real/settings.ini", "ini.ini");
    CIniFile().SetValue("ORA", "USERNAME", "scott");
    EXPECT_TRUE(std::filesystem::is_symlink("ini.ini"));
    EXPECT_EQ(ReadIni(), "[ORA]\r\nUSERNAME=scott\r\n");
    EXPECT_EQ(StrayFiles(), 1u);  // the folder "real", holding only its file
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("real"), {}), 1);
}

}  // namespace
