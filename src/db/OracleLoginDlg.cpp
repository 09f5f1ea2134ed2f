/*
 * Builds the Oracle login dialog from CLoginDlg's building blocks and gives it the Oracle
 * connection string. The constructor makes the controls in tab order and registers the settings of
 * section "ORA". It names "ORACLE" and the service as the login texts. Finish then lays out, sizes
 * and fills the fields.
 */
#include "db/OracleLoginDlg.h"

#include "db/ConnectionString.h"
#include "db/LoginResources.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

COracleLoginDlg::COracleLoginDlg(QWidget* parent)
    : CLoginDlg(parent, res::IDD_ORACLE_LOGIN, QStringLiteral("Oracle登录"), "ORA") {
    QLineEdit* user = AddEdit(res::IDC_EDIT_USER, m_strUser);
    QLineEdit* password = AddEdit(res::IDC_EDIT_PASSWORD, m_strPassword, Echo::Masked);
    QLineEdit* service = AddEdit(res::IDC_ORA_SERVICE, m_strService);
    m_btnSavePassword = AddSavePasswordBox();
    QPushButton* login = AddLoginButton();
    QPushButton* cancel = AddCancelButton(QStringLiteral("退出"));

    // Oracle keeps its service name under "DBNAME"; there is no server field.
    AddSetting("USERNAME", m_strUser);
    AddSetting("DBNAME", m_strService);
    SetPasswordSetting(m_strPassword, *m_btnSavePassword);
    SetLoginTexts("ORACLE", &m_strService, nullptr);

    // Finish must come after the AddSetting and SetPasswordSetting calls, because it reads those
    // settings into the members. The "Normal" label row is shown only; it is neither bound nor
    // saved.
    Finish(MakeFormLayout({{QStringLiteral("用户名:"), user},
                           {QStringLiteral("密  码:"), password},
                           {QStringLiteral("服务名:"), service},
                           {QStringLiteral("连接模式:"), new QLabel(QStringLiteral("Normal"))}},
                          m_btnSavePassword, login, cancel),
           186, 99);
}

std::string COracleLoginDlg::BuildConnectionString() const {
    return MakeOracleConnectionString(m_strService, m_strUser, m_strPassword);
}
