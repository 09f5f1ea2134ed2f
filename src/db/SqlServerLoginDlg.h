// Login to SQL Server (dialog 177): user name, password, server, initial database.
#pragma once

#include "db/LoginDlg.h"

class CSqlServerLoginDlg : public CLoginDlg {
    Q_OBJECT
public:
    explicit CSqlServerLoginDlg(QWidget* parent = nullptr);

    std::string m_strPassword;
    std::string m_strServer;
    std::string m_strUser;
    std::string m_strDatabase;
    QCheckBox* m_btnSavePassword = nullptr;

protected:
    std::string BuildConnectionString() const override;
};
