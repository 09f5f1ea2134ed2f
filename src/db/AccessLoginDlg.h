// Login to an Access database file (dialog 133): the file path, typed or chosen. A SQLite file
// opens the same way.
#pragma once

#include "db/LoginDlg.h"

class CAccessLoginDlg : public CLoginDlg {
    Q_OBJECT
public:
    explicit CAccessLoginDlg(QWidget* parent = nullptr);

    // Button 1005: chooses the file in a file dialog.
    void OnOpenFile();

    std::string m_strFile;

protected:
    std::string BuildConnectionString() const override;
};
