// Stands in for the desktop's notification service on a session bus of the
// test's own, and records each call it hears.
#pragma once

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <vector>

namespace kt43x::test {

struct NotifyCall {
    QString app;
    uint replaces;
    QString icon, summary, body;
    QStringList actions;
    QVariantMap hints;
    int timeout;
};

class NotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    std::vector<NotifyCall> calls;

    void serveOn(QDBusConnection bus) {
        EXPECT_TRUE(
            bus.registerObject("/org/freedesktop/Notifications", this, QDBusConnection::ExportAllSlots));
        EXPECT_TRUE(bus.registerService("org.freedesktop.Notifications"));
    }

public slots:
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout) {
        calls.push_back({app, replaces, icon, summary, body, actions, hints, timeout});
        return static_cast<uint>(calls.size());
    }
};

}  // namespace kt43x::test
