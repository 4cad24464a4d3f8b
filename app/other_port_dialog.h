// "Other Port": picks one of the serial devices present.
#pragma once

#include <QDialog>
#include <QStringList>

#include "app_layer.h"

class QListWidget;

class COtherPortDlg : public QDialog {
    Q_OBJECT
public:
    explicit COtherPortDlg(const QStringList& ports, QWidget* parent = nullptr);
    // The chosen device path; empty when none is selected.
    QString port() const;
    QListWidget* list() const { return m_pList; }

private:
    QListWidget* m_pList;
};
