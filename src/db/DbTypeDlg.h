// The database-kind dialog (131): which of the four kinds to connect to. The choice is saved at
// each click; OK runs that kind's login dialog and ends with Accepted only after a login
// succeeded. Escape and "取消" end it with Rejected.
#pragma once

#include "settings/IniFile.h"

#include <QDialog>

#include <string>

class QRadioButton;

class CDbTypeDlg : public QDialog {
    Q_OBJECT
public:
    explicit CDbTypeDlg(QWidget* parent = nullptr);

    // Runs the dialog modally until it is ended (accept, reject or done), hidden or not.
    int exec() override;

    // Kind numbers of m_nDbType.
    enum Kind { kNone = -1, kOracle = 1, kSybase = 2, kAccess = 3, kSqlServer = 4 };

    void OnRadioOracle();
    void OnRadioSybase();
    void OnRadioAccess();
    void OnRadioSqlServer();
    // Button 1 "确定" and Enter.
    void OnOK();

    int m_nDbType = kNone;
    QRadioButton* m_btnOracle = nullptr;
    QRadioButton* m_btnSqlServer = nullptr;
    QRadioButton* m_btnAccess = nullptr;
    QRadioButton* m_btnSybase = nullptr;
    std::string m_strType;
    CIniFile m_iniFile;

protected:
    bool OnInitDialog();

private:
    void OnRadio(int kind);
    // Runs the login dialog of the chosen kind modally; true when it logged in.
    bool RunLogin();
};
