// The "Field mapping" dialog: the two target names of one component.
#pragma once

#include <QDialog>
#include <QLineEdit>

class QFrame;
class QLabel;
class QPushButton;
class TypingLimitValidator;

// A single-line edit whose length limit holds for what the operator types or pastes only: text the
// program puts in with SetProgramText is shown whole, however long. Characters that cannot be kept in
// an 8-bit line of a mapping file (line breaks, NUL and other control characters, anything outside
// Latin-1) are not taken from the keyboard or the clipboard.
class LimitedEdit : public QLineEdit {
    Q_OBJECT
public:
    LimitedEdit(int typingLimit, QWidget* parent = nullptr);

    void SetProgramText(const QString& text);
    int TypingLimit() const { return m_typingLimit; }

private:
    int m_typingLimit;
    TypingLimitValidator* m_validator;
};

class TOKRightDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int TargetNameLimit = 4;

    explicit TOKRightDlg(QWidget* parent = nullptr);

    // Shows the component name and its two target names (whole, whatever their length).
    void Prefill(const QString& fieldName, const QString& name1, const QString& name2);

    // Empties both names, then closes the dialog as the OK button does.
    void BtnDeleteClick(QObject* Sender);

    QFrame* Bevel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* LblFieldName = nullptr;
    QLabel* Label3 = nullptr;
    LimitedEdit* VarloName = nullptr;
    QLabel* Label2 = nullptr;
    LimitedEdit* VarloName2 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* BtnDelete = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
