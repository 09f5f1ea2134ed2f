// The SQL-kind page of the left bar: four radio buttons choosing the kind of template that a
// right-click in the table tree writes (g_strSqlType "SEL", "UPD", "INS" or "DEL").
#pragma once

#include <QWidget>

#include <string>

class QRadioButton;

class CSetParm : public QWidget {
    Q_OBJECT
public:
    // Sets g_strSqlType to "SEL" and checks the SELECT button.
    explicit CSetParm(QWidget* parent = nullptr);

    // Checks the button of a kind code ("SEL", "UPD", "INS", "DEL") and unchecks the other three,
    // without running the click handlers (the frame's F2, F3, F4, F6 commands).
    void CheckSqlType(const std::string& code);

    QRadioButton* m_btnDelete = nullptr;
    QRadioButton* m_btnInsert = nullptr;
    QRadioButton* m_btnUpdate = nullptr;
    QRadioButton* m_btnSelect = nullptr;

public slots:
    void OnRadioSelect();
    void OnRadioUpdate();
    void OnRadioInsert();
    void OnRadioDelete();

private:
    // A click: the kind becomes current and status pane 3 shows its word.
    void ChooseSqlType(const char* code);
};
