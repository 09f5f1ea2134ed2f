/*
 * Builds the Access login dialog: a file button and an edit bound to m_strFile share one group,
 * with the login and cancel buttons below, and Finish hands the layout to the base class. The
 * path, typed or chosen, is the only field. BuildConnectionString passes it to
 * MakeAccessConnectionString, which quotes it when it holds ';', a quote, a brace or blanks at
 * either end.
 */
#include "db/AccessLoginDlg.h"

#include "db/ConnectionString.h"
#include "db/LoginResources.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CAccessLoginDlg::CAccessLoginDlg(QWidget* parent)
    : CLoginDlg(parent, res::IDD_ACCESS_LOGIN, QStringLiteral("Access 登录"), "ACC") {
    QPushButton* openFile = AddButton(res::IDC_ACC_OPEN_FILE, QStringLiteral("打开文件"));
    connect(openFile, &QPushButton::clicked, this, &CAccessLoginDlg::OnOpenFile);
    QLineEdit* file = AddEdit(res::IDC_ACC_FILE, m_strFile);
    QPushButton* login = AddLoginButton();
    QPushButton* cancel = AddCancelButton(QStringLiteral("取消"));

    // The Access login keeps only the file: no user name and no password.
    AddSetting("DBNAME", m_strFile);
    SetLoginTexts("ACCESS", nullptr, nullptr);

    auto* group = new QGroupBox(QStringLiteral("指定数据库文件"));
    auto* fileRow = new QHBoxLayout(group);
    fileRow->addWidget(openFile);
    fileRow->addWidget(file, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(login);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout;
    layout->addWidget(group);
    layout->addLayout(buttons);
    Finish(layout, 187, 57);
}

void CAccessLoginDlg::OnOpenFile() {
    // No parent, as the dialog was designed. The file dialog leaves the current directory
    // alone, so "ini.ini" stays where the program started.
    QFileDialog dialog(nullptr, QString(), QString(), QStringLiteral("Access Files(*.mdb)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(QStringLiteral("mdb"));
    dialog.selectFile(QStringLiteral("*.mdb"));
    // A cancelled dialog or an empty selection leaves m_strFile as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    // Only the first path is kept; in ExistingFile mode the dialog returns a single existing file.
    m_strFile = dialog.selectedFiles().constFirst().toStdString();
    UpdateData(false);
}

std::string CAccessLoginDlg::BuildConnectionString() const {
    return MakeAccessConnectionString(m_strFile);
}
