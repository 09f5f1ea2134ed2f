// Login to Sybase (dialog 132): user name, password, server, database.
#pragma once

#include "db/LoginDlg.h"

class CSybaseLoginDlg : public CLoginDlg {
    Q_OBJECT
public:
    explicit CSybaseLoginDlg(QWidget* parent = nullptr);

    QCheckBox* m_btnSavePassword = nullptr;
    std::string m_strUser;
    std::string m_strPassword;
    std::string m_strDatabase;
    std::string m_strServer;

protected:
    std::string BuildConnectionString() const override;
};
