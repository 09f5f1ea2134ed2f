#include "db/LoginDlg.h"

#include "app/BrenlowApp.h"
#include "app/Globals.h"
#include "db/DialogStyle.h"
#include "db/LoginResources.h"
#include "db/StoredPassword.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace {

// The application's title: the caption of the login's message boxes.
const QString kAppTitle = QStringLiteral("Quorvex");

QString ToQt(const std::string& text) { return QString::fromStdString(text); }

// Shows the busy cursor while a login waits for the server.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

bool IsOpen(const ado::ConnectionPtr& connection) {
    return connection && connection->State() != ado::adStateClosed;
}

// Makes `connection` the program's connection, closing the previous one first if it is open.
// The previous object is released either way, so a failing Close loses nothing the user needs.
void ReplaceProgramConnection(ado::ConnectionPtr connection) {
    try {
        if (IsOpen(theApp.m_pConnection)) theApp.m_pConnection->Close();
    } catch (const ado::AdoError&) {
        // The old connection is beyond use; releasing it below frees what it held.
    }
    theApp.m_pConnection = std::move(connection);
}

}  // namespace

CLoginDlg::CLoginDlg(QWidget* parent, int dialogId, const QString& caption, std::string section)
    : QDialog(parent), m_section(std::move(section)) {
    setObjectName(res::ControlName(dialogId));
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    ApplyDialogFont(*this);
}

QLineEdit* CLoginDlg::AddEdit(int id, std::string& member, Echo echo) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(res::ControlName(id));
    if (echo == Echo::Masked) edit->setEchoMode(QLineEdit::Password);
    m_texts.push_back({&member, edit});
    m_tabOrder.push_back(edit);
    return edit;
}

QCheckBox* CLoginDlg::AddSavePasswordBox() {
    auto* box = new QCheckBox(QStringLiteral("保存密码"), this);
    box->setObjectName(res::ControlName(res::IDC_CHECK_SAVE_PASSWORD));
    m_tabOrder.push_back(box);
    return box;
}

QPushButton* CLoginDlg::AddButton(int id, const QString& text) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(res::ControlName(id));
    m_tabOrder.push_back(button);
    return button;
}

QPushButton* CLoginDlg::AddLoginButton() {
    QPushButton* button = AddButton(res::IDOK, QStringLiteral("登录"));
    button->setDefault(true);
    connect(button, &QPushButton::clicked, this, &CLoginDlg::OnLogin);
    return button;
}

QPushButton* CLoginDlg::AddCancelButton(const QString& text) {
    QPushButton* button = AddButton(res::IDCANCEL, text);
    connect(button, &QPushButton::clicked, this, &QDialog::reject);
    return button;
}

void CLoginDlg::AddSetting(const char* key, std::string& member) {
    m_settings.push_back({key, &member});
}

void CLoginDlg::SetPasswordSetting(std::string& member, QCheckBox& box) {
    m_pPassword = &member;
    m_pSavePasswordBox = &box;
}

void CLoginDlg::SetLoginTexts(const char* dbType, const std::string* dbName,
                              const std::string* serverName) {
    m_loginDbType = dbType;
    m_pLoginDbName = dbName;
    m_pLoginServerName = serverName;
}

QLayout* CLoginDlg::MakeFormLayout(const std::vector<FormRow>& rows, QCheckBox* savePassword,
                                   QPushButton* login, QPushButton* cancel) {
    auto* fields = new QGridLayout;
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        fields->addWidget(new QLabel(rows[row].label), row, 0);
        fields->addWidget(rows[row].field, row, 1);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(savePassword);
    buttons->addStretch();
    buttons->addWidget(login);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout;
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons);
    return layout;
}

void CLoginDlg::Finish(QLayout* layout, int widthUnits, int heightUnits) {
    setLayout(layout);
    // Laying out moves widgets into group boxes, which reorders the focus chain: restore the
    // order in which the fields were made.
    for (std::size_t i = 1; i < m_tabOrder.size(); ++i)
        QWidget::setTabOrder(m_tabOrder[i - 1], m_tabOrder[i]);
    FixDialogSize(*this, widthUnits, heightUnits);
    OnInitDialog();
}

void CLoginDlg::UpdateData(bool saveAndValidate) {
    for (const TextBinding& binding : m_texts) {
        if (saveAndValidate)
            *binding.member = binding.edit->text().toStdString();
        else
            binding.edit->setText(ToQt(*binding.member));
    }
}

bool CLoginDlg::OnInitDialog() {
    for (const Setting& setting : m_settings)
        *setting.member = m_iniFile.GetValue(m_section, setting.key, "");
    if (m_pPassword) {
        *m_pPassword = DecodeStoredPassword(m_iniFile.GetValue(m_section, "PASSWD", ""));
        m_pSavePasswordBox->setChecked(!m_pPassword->empty());
    }
    UpdateData(false);
    return true;
}

void CLoginDlg::OnLogin() {
    UpdateData(true);
    const std::string connectionString = BuildConnectionString();

    // Each attempt has a connection of its own; the program's one stays in use until this one
    // has opened. Any failure, even in making the object, is shown rather than swallowed.
    ado::ConnectionPtr connection;
    try {
        connection = ado::Connection::Create();
        WaitCursor wait;
        connection->Open(connectionString, "", "", ado::adConnectUnspecified);
    } catch (const ado::AdoError& error) {
        ShowLoginError(connection, error);
    }

    const bool connected = IsOpen(connection);
    if (connected) ReplaceProgramConnection(connection);
    SaveFields();
    if (connected) {
        g_strDbType = m_loginDbType;
        if (m_pLoginDbName) g_strDbName = *m_pLoginDbName;
        if (m_pLoginServerName) g_strServerName = *m_pLoginServerName;
        accept();
    }
}

void CLoginDlg::ShowLoginError(const ado::ConnectionPtr& connection, const ado::AdoError& error) {
    // The driver's own words; the exception's text only where the driver gave none, so that a
    // failed login never shows an empty box.
    std::string text = ado::GetAdoErrorText(connection);
    if (text.empty()) text = error.Description();
    QMessageBox box(QMessageBox::Warning, kAppTitle, ToQt(text), QMessageBox::Ok, this);
    box.exec();
}

void CLoginDlg::SaveFields() {
    for (const Setting& setting : m_settings)
        m_iniFile.SetValue(m_section, setting.key, *setting.member);
    if (!m_pPassword) return;

    std::string stored;
    if (m_pSavePasswordBox->isChecked()) {
        try {
            stored = EncodeStoredPassword(*m_pPassword);
        } catch (const StoredPasswordError& error) {
            // Without the key the password is not kept at all, never in the clear.
            QMessageBox box(QMessageBox::Warning, kAppTitle,
                            QStringLiteral("密码没有保存。\n") + ToQt(error.what()),
                            QMessageBox::Ok, this);
            box.exec();
        }
    }
    m_iniFile.SetValue(m_section, "PASSWD", stored);
}
