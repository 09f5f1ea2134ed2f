#include "db/DbTypeDlg.h"

#include "app/BrenlowApp.h"
#include "app/Globals.h"
#include "db/AccessLoginDlg.h"
#include "db/DialogStyle.h"
#include "db/LoginResources.h"
#include "db/OracleLoginDlg.h"
#include "db/SqlServerLoginDlg.h"
#include "db/SybaseLoginDlg.h"
#include "schema/LoadTree.h"

#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

// The pictures live in a static library: register them before first use.
static void InitLoginResources() { Q_INIT_RESOURCE(login); }

namespace {

struct KindEntry {
    int kind;
    int controlId;
    const char* label;
    const char* settingsText;   // "TYPE" of "DATEBASE"
    const char* picture;
};

// Top to bottom in the dialog.
constexpr KindEntry kKinds[] = {
    {CDbTypeDlg::kOracle, res::IDC_RADIO_ORACLE, "Oracle", "ORACLE", ":/login/oracle.png"},
    {CDbTypeDlg::kSybase, res::IDC_RADIO_SYBASE, "Sybase", "SYBASE", ":/login/sybase.png"},
    {CDbTypeDlg::kAccess, res::IDC_RADIO_ACCESS, "Access", "ACCESS", ":/login/access.png"},
    {CDbTypeDlg::kSqlServer, res::IDC_RADIO_SQLSERVER, "SQL Server", "SQLSERVER",
     ":/login/sqlserver.png"},
};

const KindEntry* FindKind(int kind) {
    for (const KindEntry& entry : kKinds)
        if (entry.kind == kind) return &entry;
    return nullptr;
}

std::unique_ptr<QDialog> MakeLoginDlg(int kind) {
    switch (kind) {
    case CDbTypeDlg::kOracle: return std::make_unique<COracleLoginDlg>();
    case CDbTypeDlg::kSybase: return std::make_unique<CSybaseLoginDlg>();
    case CDbTypeDlg::kAccess: return std::make_unique<CAccessLoginDlg>();
    case CDbTypeDlg::kSqlServer: return std::make_unique<CSqlServerLoginDlg>();
    default: return nullptr;
    }
}

}  // namespace

CDbTypeDlg::CDbTypeDlg(QWidget* parent) : QDialog(parent) {
    InitLoginResources();
    setObjectName(res::ControlName(res::IDD_DBTYPE));
    setWindowTitle(QStringLiteral("请选择您要连接的数据库"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    ApplyDialogFont(*this);

    auto* group = new QGroupBox(QStringLiteral("连接数据库类型"));
    auto* kinds = new QGridLayout(group);
    QRadioButton** members[] = {&m_btnOracle, &m_btnSybase, &m_btnAccess, &m_btnSqlServer};
    for (int row = 0; row < 4; ++row) {
        const KindEntry& entry = kKinds[row];
        auto* picture = new QLabel;
        picture->setPixmap(QPixmap(QString::fromLatin1(entry.picture)));
        auto* radio = new QRadioButton(QString::fromLatin1(entry.label));
        radio->setObjectName(res::ControlName(entry.controlId));
        kinds->addWidget(picture, row, 0);
        kinds->addWidget(radio, row, 1);
        *members[row] = radio;
    }
    kinds->setColumnStretch(2, 1);
    connect(m_btnOracle, &QRadioButton::clicked, this, &CDbTypeDlg::OnRadioOracle);
    connect(m_btnSybase, &QRadioButton::clicked, this, &CDbTypeDlg::OnRadioSybase);
    connect(m_btnAccess, &QRadioButton::clicked, this, &CDbTypeDlg::OnRadioAccess);
    connect(m_btnSqlServer, &QRadioButton::clicked, this, &CDbTypeDlg::OnRadioSqlServer);

    auto* ok = new QPushButton(QStringLiteral("确定"));
    ok->setObjectName(res::ControlName(res::IDOK));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CDbTypeDlg::OnOK);
    auto* cancel = new QPushButton(QStringLiteral("取消"));
    cancel->setObjectName(res::ControlName(res::IDCANCEL));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    FixDialogSize(*this, 160, 95);

    OnInitDialog();
}

bool CDbTypeDlg::OnInitDialog() {
    // Only the exact settings text preselects a kind.
    m_strType = m_iniFile.GetValue("DATEBASE", "TYPE", "");
    for (const KindEntry& entry : kKinds) {
        if (m_strType == entry.settingsText) {
            findChild<QRadioButton*>(res::ControlName(entry.controlId))->setChecked(true);
            m_nDbType = entry.kind;
            break;
        }
    }
    return true;
}

void CDbTypeDlg::OnRadioOracle() { OnRadio(kOracle); }
void CDbTypeDlg::OnRadioSybase() { OnRadio(kSybase); }
void CDbTypeDlg::OnRadioAccess() { OnRadio(kAccess); }
void CDbTypeDlg::OnRadioSqlServer() { OnRadio(kSqlServer); }

void CDbTypeDlg::OnRadio(int kind) {
    // Saved at once: the choice outlives a cancel.
    m_nDbType = kind;
    m_iniFile.SetValue("DATEBASE", "TYPE", FindKind(kind)->settingsText);
}

void CDbTypeDlg::OnOK() {
    if (m_nDbType == kNone) {
        QMessageBox::warning(this, QStringLiteral("警告"), QStringLiteral("请选择数据源!"));
    } else if (RunLogin()) {
        accept();
    }
    // Once the tree has been loaded, every OK reloads it from the connection current now
    // (whatever the login's outcome), before the dialog's caller gets control back.
    if (theApp.m_bTreeLoaded) StartLoadTree(g_pMainFrame);
}

int CDbTypeDlg::exec() {
    // QDialog's own modal loop ends as soon as the dialog is hidden, and this one hides while
    // the login dialog runs: wait for the dialog to be ended instead.
    setAttribute(Qt::WA_ShowModal, true);
    setResult(Rejected);
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    show();
    loop.exec(QEventLoop::DialogExec);
    return result();
}

bool CDbTypeDlg::RunLogin() {
    std::unique_ptr<QDialog> login = MakeLoginDlg(m_nDbType);
    if (!login) return false;
    // Hidden while the login runs; a cancelled login brings the dialog back with its choice.
    hide();
    const bool loggedIn = login->exec() == QDialog::Accepted;
    if (!loggedIn) show();
    return loggedIn;
}
