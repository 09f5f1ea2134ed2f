/*
 * Builds the SQL-kind page: four exclusive radio buttons above a drawn picture. A click stores its
 * three-letter code in g_strSqlType and shows the matching word in the main frame's status bar.
 * The constructor sets g_strSqlType to "SEL" and checks SELECT directly, without calling
 * ChooseSqlType, so the status bar is left as it is at creation. CheckSqlType lets other code move
 * the check mark to match a code without changing g_strSqlType or the status bar.
 */
#include "schema/SetParm.h"

#include "app/Globals.h"
#include "app/MainFrame.h"
#include "schema/SqlTemplates.h"

#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The page's picture under the buttons.
QPixmap SqlPicture() {
    // The picture is drawn on a transparent pixmap: a rounded box with a vertical gradient fill
    // and the word in white. The outline is inset by half a pixel so that it stays inside the
    // image.
    QPixmap picture(102, 62);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, picture.height());
    fill.setColorAt(0, QColor(0x7F, 0xA8, 0xE0));
    fill.setColorAt(1, QColor(0x3F, 0x6F, 0xB0));
    painter.setPen(QColor(0x3A, 0x4A, 0x63));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(1.5, 1.5, picture.width() - 3, picture.height() - 3), 6, 6);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(26);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("SQL"));
    return picture;
}

}  // namespace

CSetParm::CSetParm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SetParm"));
    // Set before any button exists, so the kind is SELECT from the moment the page is created,
    // which matches the check made at the end.
    g_strSqlType = "SEL";

    auto* group = new QGroupBox(QStringLiteral("选择SQL"), this);
    m_btnSelect = new QRadioButton(QStringLiteral("SELECT"), group);
    m_btnUpdate = new QRadioButton(QStringLiteral("UPDATE"), group);
    m_btnInsert = new QRadioButton(QStringLiteral("INSERT"), group);
    m_btnDelete = new QRadioButton(QStringLiteral("DELETE"), group);
    auto* buttons = new QVBoxLayout(group);
    for (QRadioButton* button : {m_btnSelect, m_btnUpdate, m_btnInsert, m_btnDelete}) {
        // Each button's object name is its own label, e.g. "UPDATE".
        button->setObjectName(button->text());
        buttons->addWidget(button);
    }
    // clicked is sent on user action, not on setChecked, so checks made in code never reach
    // ChooseSqlType.
    connect(m_btnSelect, &QRadioButton::clicked, this, &CSetParm::OnRadioSelect);
    connect(m_btnUpdate, &QRadioButton::clicked, this, &CSetParm::OnRadioUpdate);
    connect(m_btnInsert, &QRadioButton::clicked, this, &CSetParm::OnRadioInsert);
    connect(m_btnDelete, &QRadioButton::clicked, this, &CSetParm::OnRadioDelete);

    auto* picture = new QLabel(this);
    picture->setPixmap(SqlPicture());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 23, 12, 12);
    layout->addWidget(group, 0, Qt::AlignLeft);
    layout->addSpacing(24);
    layout->addWidget(picture, 0, Qt::AlignLeft);
    layout->addStretch();

    // Made after the connections; it sends no clicked signal, so g_strSqlType stays as set above.
    m_btnSelect->setChecked(true);
}

void CSetParm::CheckSqlType(const std::string& code) {
    // A code that matches none of the four leaves the current check unchanged.
    const std::pair<QRadioButton*, const char*> buttons[] = {
        {m_btnSelect, "SEL"}, {m_btnUpdate, "UPD"}, {m_btnInsert, "INS"}, {m_btnDelete, "DEL"}};
    // The buttons are exclusive: checking one unchecks the other three. No click is sent.
    for (const auto& [button, buttonCode] : buttons)
        if (code == buttonCode) button->setChecked(true);
}

void CSetParm::ChooseSqlType(const char* code) {
    // The global changes even without a main frame; only the status text is skipped then.
    g_strSqlType = code;
    if (g_pMainFrame) g_pMainFrame->SetStatusSqlType(QString::fromStdString(SqlTypeWord(code)));
}

void CSetParm::OnRadioSelect() { ChooseSqlType("SEL"); }
void CSetParm::OnRadioUpdate() { ChooseSqlType("UPD"); }
void CSetParm::OnRadioInsert() { ChooseSqlType("INS"); }
void CSetParm::OnRadioDelete() { ChooseSqlType("DEL"); }
