// Login to Oracle (dialog 130): user name, password, service name.
#pragma once

#include "db/LoginDlg.h"

class COracleLoginDlg : public CLoginDlg {
    Q_OBJECT
public:
    explicit COracleLoginDlg(QWidget* parent = nullptr);

    std::string m_strUser;
    std::string m_strPassword;
    std::string m_strService;
    QCheckBox* m_btnSavePassword = nullptr;

protected:
    std::string BuildConnectionString() const override;
};
