// A session bus of the test's own: dbus-daemon started for it, and
// connections to it by name. Without dbus-daemon the test fails and says so.
#pragma once

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusError>
#include <QProcess>
#include <QString>

namespace kt43x::test {

class PrivateSessionBus {
public:
    PrivateSessionBus() {
        daemon_.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
        if (!daemon_.waitForStarted(5000)) {
            ADD_FAILURE() << "dbus-daemon does not start (Debian package dbus-daemon): "
                          << daemon_.errorString().toStdString();
            return;
        }
        // The address comes as the first line; the bound keeps a hung daemon from stalling the test.
        for (int i = 0; i < 100 && !daemon_.canReadLine(); ++i) daemon_.waitForReadyRead(100);
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        if (address_.isEmpty()) ADD_FAILURE() << "dbus-daemon printed no address";
    }
    ~PrivateSessionBus() {
        for (const QString& name : names_) QDBusConnection::disconnectFromBus(name);
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // A connection named name, closed with the bus.
    QDBusConnection connect(const QString& name) {
        names_.push_back(name);
        QDBusConnection c = QDBusConnection::connectToBus(address_, name);
        EXPECT_TRUE(c.isConnected()) << name.toStdString() << ": " << c.lastError().message().toStdString();
        return c;
    }

private:
    QProcess daemon_;
    QString address_;
    QStringList names_;
};

}  // namespace kt43x::test
