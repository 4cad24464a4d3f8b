// "HACCP Information to be Included on Printout": five texts for the report's
// HACCP block. It opens with the texts last confirmed with OK (the profile).
#pragma once

#include <QDialog>

#include "pages/common/pages_layer.h"
#include "report/report_skeleton.h"

class QLineEdit;
class QPlainTextEdit;

class CHaccpDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kFieldLimit = static_cast<int>(report::kHaccpFieldLimit);

    explicit CHaccpDlg(QWidget* parent = nullptr);

    // What OK stored.
    const report::HaccpInfo& info() const { return m_Info; }

private:
    void OnOK();
    void KeepNotesShort();
    void Restore();
    void Remember() const;

    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pLocation = nullptr;
    QLineEdit* m_pProduct = nullptr;
    QLineEdit* m_pCode = nullptr;
    QPlainTextEdit* m_pNotes = nullptr;
    report::HaccpInfo m_Info;
};
