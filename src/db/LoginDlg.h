// The flow the four login dialogs share: the fields come from the kind's settings section, each
// press of "登录" (or Enter) makes one attempt with a new connection, and the fields are saved
// after every attempt. Only an attempt whose connection opened replaces the program's connection,
// sets the login texts and ends the dialog with Accepted; Escape and the quit button save and
// change nothing.
#pragma once

#include "db/ado/Ado.h"
#include "settings/IniFile.h"

#include <QDialog>

#include <string>
#include <vector>

class QCheckBox;
class QLayout;
class QLineEdit;
class QPushButton;

class CLoginDlg : public QDialog {
    Q_OBJECT
public:
    // One login attempt with the fields as typed (the handler of button 1).
    void OnLogin();

protected:
    CLoginDlg(QWidget* parent, int dialogId, const QString& caption, std::string section);

    // The kind's connection string from the members.
    virtual std::string BuildConnectionString() const = 0;

    // Building blocks for the dialogs' constructors, called in tab order.
    enum class Echo { Plain, Masked };
    // An edit exchanging its text with `member`.
    QLineEdit* AddEdit(int id, std::string& member, Echo echo = Echo::Plain);
    QCheckBox* AddSavePasswordBox();
    QPushButton* AddButton(int id, const QString& text);
    // Button 1 "登录", the default button: Enter reaches it too.
    QPushButton* AddLoginButton();
    // Button 2: ends the dialog as Escape does.
    QPushButton* AddCancelButton(const QString& text);
    // A settings key read into and saved from `member`, in the order of the calls.
    void AddSetting(const char* key, std::string& member);
    // The saved password: "PASSWD", read last and saved last, protected, only while `box` is
    // checked; the box starts checked when a password was saved.
    void SetPasswordSetting(std::string& member, QCheckBox& box);
    // The login texts a successful attempt sets; null pointers leave a text as it was.
    void SetLoginTexts(const char* dbType, const std::string* dbName,
                       const std::string* serverName);
    // The layout of the dialogs with text fields: a label and a field on each row, then the
    // save-password box beside the two buttons.
    struct FormRow {
        QString label;
        QWidget* field;
    };
    static QLayout* MakeFormLayout(const std::vector<FormRow>& rows, QCheckBox* savePassword,
                                   QPushButton* login, QPushButton* cancel);
    // Sets the dialog's layout and size (dialog units), then fills the fields from the settings.
    void Finish(QLayout* layout, int widthUnits, int heightUnits);

    // Copies the members into the edits, or with `saveAndValidate` the edits into the members.
    void UpdateData(bool saveAndValidate);
    // Reads the settings into the members and shows them.
    bool OnInitDialog();

    CIniFile m_iniFile;

private:
    void ShowLoginError(const ado::ConnectionPtr& connection, const ado::AdoError& error);
    void SaveFields();

    struct TextBinding {
        std::string* member;
        QLineEdit* edit;
    };
    struct Setting {
        const char* key;
        std::string* member;
    };

    std::string m_section;
    std::vector<TextBinding> m_texts;
    std::vector<QWidget*> m_tabOrder;
    std::vector<Setting> m_settings;
    std::string* m_pPassword = nullptr;
    QCheckBox* m_pSavePasswordBox = nullptr;
    const char* m_loginDbType = "";
    const std::string* m_pLoginDbName = nullptr;
    const std::string* m_pLoginServerName = nullptr;
};
