// What the table-tree tests and the tree-load benchmark share: SQLite files made by the sqlite3
// command, and the tree written out as text.
#pragma once

#include "db/ConnectionString.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <stdexcept>
#include <string>

namespace schematest {

// An SQLite file in a temporary folder, made from an SQL script.
class SqliteFile {
public:
    explicit SqliteFile(const QString& script) {
        m_path = m_dir.filePath(QStringLiteral("tree.sqlite"));
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), {m_path});
        sqlite.write(script.toUtf8());
        sqlite.closeWriteChannel();
        if (!sqlite.waitForFinished(120000) || sqlite.exitCode() != 0)
            throw std::runtime_error("sqlite3 could not make " + m_path.toStdString() + ": " +
                                     sqlite.readAllStandardError().toStdString());
    }
    std::string path() const { return m_path.toStdString(); }
    // The login's connection string of the file (the Access kind opens SQLite files too).
    std::string ConnectionString() const { return MakeAccessConnectionString(path()); }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// Tables t0001, t0002 ... each with columns c01, c02 ...
inline QString TablesScript(int tables, int columns) {
    QString script = QStringLiteral("BEGIN;\n");
    for (int t = 1; t <= tables; ++t) {
        script += QStringLiteral("CREATE TABLE t%1(").arg(t, 4, 10, QLatin1Char('0'));
        for (int c = 1; c <= columns; ++c)
            script += QStringLiteral("%1c%2 TEXT").arg(c > 1 ? "," : "").arg(c, 2, 10, QLatin1Char('0'));
        script += QStringLiteral(");\n");
    }
    return script + QStringLiteral("COMMIT;\n");
}

inline void DumpNode(const QTreeWidgetItem& item, int depth, std::string& out) {
    out += std::string(2 * depth, ' ') + item.text(0).toStdString();
    if (item.childCount() > 0) out += item.isExpanded() ? " [+]" : " [-]";
    out += '\n';
    for (int i = 0; i < item.childCount(); ++i) DumpNode(*item.child(i), depth + 1, out);
}

// One line per node, indented two blanks a level; a node with children ends in " [+]" when
// expanded and " [-]" when collapsed.
inline std::string DumpTree(const QTreeWidget& tree) {
    std::string out;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) DumpNode(*tree.topLevelItem(i), 0, out);
    return out;
}

}  // namespace schematest
