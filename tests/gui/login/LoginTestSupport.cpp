/*
 * Gives the login tests one temporary environment for the whole process plus helpers for each
 * test. UseTemporaryEnvironment creates config, home and odbc folders under a single static
 * temporary directory. It writes a driver list into odbc and then points XDG_CONFIG_HOME, HOME and
 * ODBCSYSINI at those folders, so it must run before any code reads these variables.
 * TemporaryCurrentDir moves the working directory for one test, and that is where IniExists,
 * IniLines and WriteIni find "ini.ini". The other functions build SQLite files with the sqlite3
 * command and drive widgets, found by control number through Control, with synthetic mouse and key
 * events.
 */
#include "LoginTestSupport.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTest>

#include <cstdlib>
#include <stdexcept>

namespace logintest {
namespace {

// A function-local static, created on first use and shared with ConfigHome. QTemporaryDir removes
// it with its contents when statics are destroyed at exit.
QTemporaryDir& EnvironmentRoot() {
    static QTemporaryDir root;
    return root;
}

// The system's driver list without Oracle drivers, so that "no Oracle driver" holds here.
void WriteDriverListWithoutOracle(const QString& folder) {
    QFile system(QStringLiteral("/etc/odbcinst.ini"));
    QByteArray kept;
    if (system.open(QIODevice::ReadOnly)) {
        bool keep = true;
        for (const QByteArray& line : system.readAll().split('\n')) {
            const QByteArray trimmed = line.trimmed();
            // A section header decides whether its section is kept. keep turns false when the
            // name, lowercased, begins with "oracle", so "[ORACLE driver]" and its keys are
            // dropped while "[SQLite3]" stays. Lines before the first header are kept. An
            // unreadable system file yields an empty list.
            if (trimmed.startsWith('['))
                keep = !trimmed.mid(1).toLower().startsWith("oracle");
            if (keep) kept += line + '\n';
        }
    }
    QFile list(folder + QStringLiteral("/odbcinst.ini"));
    // A short write is treated like a failed open, so a test never runs against a partly written
    // list.
    if (!list.open(QIODevice::WriteOnly) || list.write(kept) != kept.size())
        throw std::runtime_error("cannot write the test's odbcinst.ini");
}

}  // namespace

void UseTemporaryEnvironment() {
    QTemporaryDir& root = EnvironmentRoot();
    if (!root.isValid()) throw std::runtime_error("no temporary folder");
    for (const char* sub : {"config", "home", "odbc"}) QDir(root.path()).mkpath(sub);
    WriteDriverListWithoutOracle(root.filePath("odbc"));
    // qputenv changes this process's environment, which sqlite3 and other child processes started
    // later also inherit.
    qputenv("XDG_CONFIG_HOME", root.filePath("config").toLocal8Bit());
    qputenv("HOME", root.filePath("home").toLocal8Bit());
    qputenv("ODBCSYSINI", root.filePath("odbc").toLocal8Bit());
}

QString ConfigHome() { return EnvironmentRoot().filePath("config"); }

// m_previous is read in the initializer, before the body changes directory, so the destructor can
// return to where the test started.
TemporaryCurrentDir::TemporaryCurrentDir() : m_previous(QDir::currentPath()) {
    if (!m_dir.isValid() || !QDir::setCurrent(m_dir.path()))
        throw std::runtime_error("cannot make a temporary current directory");
}

// The destructor body runs before the members are destroyed, so the working directory leaves m_dir
// before QTemporaryDir deletes it.
TemporaryCurrentDir::~TemporaryCurrentDir() { QDir::setCurrent(m_previous); }

bool IniExists() { return QFile::exists(QStringLiteral("ini.ini")); }

QStringList IniLines() {
    QFile file(QStringLiteral("ini.ini"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // A file ending in a line end splits into a trailing empty element, which is dropped here. For
    // example, "A\r\nB\r\n" becomes "A\r", "B\r", "" and then "A", "B". An empty file gives an
    // empty list, the same as a missing one.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    return lines;
}

void WriteIni(const QStringList& lines) {
    QFile file(QStringLiteral("ini.ini"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write ini.ini");
    // Every line, the last one included, ends with CR LF, so IniLines reads back the same list.
    for (const QString& line : lines) file.write(line.toUtf8() + "\r\n");
}

void MakeSqliteFile(const QString& path, const QString& table, int rows) {
    const QString script =
        QStringLiteral("CREATE TABLE %1(id INTEGER PRIMARY KEY, name TEXT);"
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2)"
                       " INSERT INTO %1 SELECT i, 'row ' || i FROM n;")
            .arg(table)
            .arg(rows);
    // execute returns sqlite3's exit code, or a negative value if it cannot start or crashes, and
    // any non-zero value throws. With rows 3, the recursive CTE counts i from 1 to 3 and inserts
    // "row 1" to "row 3".
    if (QProcess::execute(QStringLiteral("sqlite3"), {path, script}) != 0)
        throw std::runtime_error("sqlite3 could not make " + path.toStdString());
}

QString MdbSample() { return qEnvironmentVariable("QUORVEX_MDB_SAMPLE"); }

void Click(QWidget* dialog, int id) {
    auto* button = Control<QAbstractButton>(dialog, id);
    if (!button) throw std::runtime_error("no button " + std::to_string(id));
    // Check and radio buttons react only on their indicator and text, at the left.
    const bool indicator = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
    // A 20-pixel-high check box is clicked at (8, 10), over its indicator; a push button is
    // clicked at the centre of its rect.
    const QPoint at = indicator ? QPoint(8, button->height() / 2) : button->rect().center();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
}

void Type(QWidget* dialog, int id, const QString& text) {
    auto* edit = Control<QLineEdit>(dialog, id);
    if (!edit) throw std::runtime_error("no edit " + std::to_string(id));
    edit->setFocus();
    // Ctrl+A selects what the edit holds and Delete removes it, so the typed text replaces the
    // content instead of adding to it.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    TypeText(edit, text);
}

void TypeText(QWidget* widget, const QString& text) {
    // QTest::keyClicks knows only Latin-1; other characters go as key events carrying text,
    // as an input method delivers them.
    for (const QChar ch : text) {
        // Characters below 0x80 go through keyClick as ASCII. Anything else, such as a CJK
        // character, is sent as one Click key event with Key_unknown that carries the character as
        // its text.
        if (ch.unicode() < 0x80)
            QTest::keyClick(widget, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

}  // namespace logintest
