// "Sign": the meaning of a signature of an archived reading and a comment.
#pragma once

#include <QDialog>
#include <string>

#include "app_layer.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class CSignDlg : public QDialog {
    Q_OBJECT
public:
    // reading names what is signed: "Reading 7 of mission 3".
    explicit CSignDlg(const QString& reading, QWidget* parent = nullptr);

    QComboBox* meaningField() const { return m_pMeaning; }
    QLineEdit* commentField() const { return m_pComment; }
    QPushButton* okButton() const { return m_pOk; }
    std::string meaning() const;
    std::string comment() const;

private:
    QComboBox* m_pMeaning;
    QLineEdit* m_pComment;
    QPushButton* m_pOk;
};
