// "Other Port": picks one of the serial devices present, and keeps the list
// up to date while it is open, so an adapter plugged in meanwhile shows up.
#pragma once

#include <QDialog>
#include <QStringList>
#include <QTimer>
#include <functional>

#include "app_layer.h"

class QListWidget;

class COtherPortDlg : public QDialog {
    Q_OBJECT
public:
    using Lister = std::function<QStringList()>;
    // ports: the devices present now; lister finds them again each second.
    COtherPortDlg(const QStringList& ports, Lister lister = {}, QWidget* parent = nullptr);
    // The chosen device path; empty when none is selected.
    QString port() const;
    QListWidget* list() const { return m_pList; }
    // Timer period 1 s: new devices are added at the end, gone ones taken out,
    // and the selection stays where it was while its device is there.
    void OnListTimer();

private:
    QListWidget* m_pList;
    Lister m_Lister;
    QTimer m_ListTimer;
};
