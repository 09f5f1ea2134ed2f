// What the login widget tests share: a private environment for the process, a temporary current
// directory per test for "ini.ini", and small helpers to reach controls by number.
#pragma once

#include "db/LoginResources.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace logintest {

// Points the key file (XDG_CONFIG_HOME), HOME and the ODBC driver list (ODBCSYSINI: the system's
// drivers without any Oracle one) at temporary folders; call once before anything runs.
void UseTemporaryEnvironment();
// The temporary XDG_CONFIG_HOME of UseTemporaryEnvironment.
QString ConfigHome();

// Makes a new empty current directory for the duration of one test.
class TemporaryCurrentDir {
public:
    TemporaryCurrentDir();
    ~TemporaryCurrentDir();
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

bool IniExists();
// The lines of "ini.ini" in the current directory, without their line ends.
QStringList IniLines();
// Writes "ini.ini" from lines, each ended by CR LF.
void WriteIni(const QStringList& lines);

// Makes a SQLite database file holding table `table` with `rows` rows (sqlite3 command).
void MakeSqliteFile(const QString& path, const QString& table, int rows);

// The sample Access file named by QUORVEX_MDB_SAMPLE, or an empty text.
QString MdbSample();

template <class T>
T* Control(QWidget* dialog, int id) {
    return dialog->findChild<T*>(res::ControlName(id));
}

// Real events: a left click in the middle of the control (at the indicator for check and radio
// buttons), and typing into an edit after selecting what it holds.
void Click(QWidget* dialog, int id);
void Type(QWidget* dialog, int id, const QString& text);
// Types any text, Chinese included, into the widget.
void TypeText(QWidget* widget, const QString& text);

}  // namespace logintest
