/*
 * Builds the SQL Server login dialog. The constructor makes four edits, the save-password box and
 * the buttons in tab order, and binds user, database and server to "USERNAME", "DBNAME" and
 * "SERVERNAME" of section "SQL". The saved password is read and written after those keys. A
 * successful attempt records "SQL SERVER" with the database and the server.
 */
#include "db/SqlServerLoginDlg.h"

#include "db/ConnectionString.h"
#include "db/LoginResources.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

CSqlServerLoginDlg::CSqlServerLoginDlg(QWidget* parent)
    : CLoginDlg(parent, res::IDD_SQLSERVER_LOGIN, QStringLiteral("SQL server登录"), "SQL") {
    QLineEdit* user = AddEdit(res::IDC_EDIT_USER, m_strUser);
    QLineEdit* password = AddEdit(res::IDC_EDIT_PASSWORD, m_strPassword, Echo::Masked);
    QLineEdit* server = AddEdit(res::IDC_SQL_SERVER, m_strServer);
    QLineEdit* database = AddEdit(res::IDC_SQL_DATABASE, m_strDatabase);
    m_btnSavePassword = AddSavePasswordBox();
    QPushButton* login = AddLoginButton();
    QPushButton* cancel = AddCancelButton(QStringLiteral("退出"));

    AddSetting("USERNAME", m_strUser);
    AddSetting("DBNAME", m_strDatabase);
    AddSetting("SERVERNAME", m_strServer);
    SetPasswordSetting(m_strPassword, *m_btnSavePassword);
    SetLoginTexts("SQL SERVER", &m_strDatabase, &m_strServer);

    Finish(MakeFormLayout({{QStringLiteral("用户名:"), user},
                           {QStringLiteral("密  码:"), password},
                           {QStringLiteral("服务名:"), server},
                           {QStringLiteral("初始库:"), database}},
                          m_btnSavePassword, login, cancel),
           180, 99);
}

// The members hold the texts as typed, because OnLogin calls UpdateData(true) just before this.
// They are passed as server, database, user, password.
std::string CSqlServerLoginDlg::BuildConnectionString() const {
    return MakeSqlServerConnectionString(m_strServer, m_strDatabase, m_strUser, m_strPassword);
}
