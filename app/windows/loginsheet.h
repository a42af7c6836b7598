#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// The sheet that asks for the Google account and its password: the main program's, the data
// loader's and a second account's, each with its own texts in one layout. It is window-modal on
// the window it is opened on and always answers later, on the event loop.
class LoginSheet : public QDialog
{
    Q_OBJECT

public:
    // What differs between the sheets: the window title, the line above the fields (none when
    // empty) and the account field's label.
    struct Texts
    {
        QString title;
        QString message;
        QString account;
    };

    explicit LoginSheet(QWidget *parent = nullptr);
    LoginSheet(const Texts &texts, QWidget *parent);

    QLineEdit *userTextField() const { return m_userTextField; }
    QLineEdit *pwTextField() const { return m_pwTextField; }
    QPushButton *loginButton() const { return m_loginButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

    // The user field's tag, by which the old sheet told its fields apart.
    static constexpr int kUserFieldTag = 10;

    // Escape and the window's close ask like the Cancel button: the owner decides.
    void reject() override;

    // Browser sign-in (the People protocol): the password field gives way to a line saying so;
    // without a client the sheet says how to get one and offers the preferences' client section
    // where the owner answers clientSectionRequested.
    void setSignsInWithBrowser(bool browser, bool hasClient);
    bool signsInWithBrowser() const { return m_browser; }
    // While the browser step runs: its line, the fields and Login locked. The one Cancel then
    // stops the browser step and leaves the sheet open; otherwise it cancels the sheet.
    void setWaitingForBrowser(bool waiting);
    bool isWaitingForBrowser() const { return m_waiting; }
    // Why the last sign-in failed; empty clears it.
    void showMessage(const QString &message);
    QLabel *messageLabel() const { return m_messageLabel; }
    QPushButton *clientButton() const { return m_clientButton; }

signals:
    void loginRequested();
    // Cancel, Escape or the close, while no browser step runs.
    void cancelRequested();
    void fieldsEdited();
    // Cancel, Escape or the close, while the browser step runs.
    void browserCancelRequested();
    void clientSectionRequested();

private:
    void cancel();
    void fitContents();

    QString m_text;
    QLabel *m_message;
    QLabel *m_passwordLabel;
    QLineEdit *m_userTextField;
    QLineEdit *m_pwTextField;
    QLabel *m_browserLine;
    QLabel *m_clientNote;
    QPushButton *m_clientButton;
    QLabel *m_waitingLabel;
    QLabel *m_messageLabel;
    QPushButton *m_loginButton;
    QPushButton *m_cancelButton;
    bool m_browser = false;
    bool m_waiting = false;
};
