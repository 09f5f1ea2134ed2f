#include "schema/SetParm.h"

#include "app/Globals.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

CSetParm::CSetParm(QWidget* parent) : QWidget(parent) {
    g_strSqlType = "SEL";
    auto* group = new QGroupBox(QStringLiteral("选择SQL"), this);
    m_btnSelect = new QRadioButton(QStringLiteral("SELECT"), group);
    m_btnUpdate = new QRadioButton(QStringLiteral("UPDATE"), group);
    m_btnInsert = new QRadioButton(QStringLiteral("INSERT"), group);
    m_btnDelete = new QRadioButton(QStringLiteral("DELETE"), group);
    auto* buttons = new QVBoxLayout(group);
    for (QRadioButton* b : {m_btnSelect, m_btnUpdate, m_btnInsert, m_btnDelete}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch();
    m_btnSelect->setChecked(true);
}

void CSetParm::CheckSqlType(const std::string&) {}
void CSetParm::OnRadioSelect() {}
void CSetParm::OnRadioUpdate() {}
void CSetParm::OnRadioInsert() {}
void CSetParm::OnRadioDelete() {}
