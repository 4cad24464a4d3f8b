/*
 * Writes each message to the debug channel first and then offers it to the desktop, so the line is
 * there even when the setting is off or no bus answers. The session bus is looked up at the first
 * desktop notification that needs it and kept for later ones.
 */
#include "desktop_notifier.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QStringList>
#include <QVariantMap>

DesktopNotifier::DesktopNotifier(kt43x::DebugChannel& debug, std::optional<QDBusConnection> bus)
    : m_Debug(debug), m_Bus(std::move(bus)) {}

void DesktopNotifier::notify(const kt43x::ThresholdWarning& warning) {
    m_Debug.print(0, "Warning, %s. %s", warning.title.c_str(), warning.body.c_str());
    showOnDesktop(warning.title, warning.body);
}

void DesktopNotifier::notify(const std::string& title, const std::string& body, int level) {
    m_Debug.print(level, "%s. %s", title.c_str(), body.c_str());
    showOnDesktop(title, body);
}

void DesktopNotifier::showOnDesktop(const std::string& title, const std::string& body) {
    if (!m_bDesktop) return;
    // Without an address the library would try to launch a bus of its own.
    if (!m_Bus && qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        m_Bus = QDBusConnection::sessionBus();
    if (!m_Bus || !m_Bus->isConnected()) return;
    QDBusMessage call =
        QDBusMessage::createMethodCall("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                       "org.freedesktop.Notifications", "Notify");
    // The C++ types set the D-Bus signature of the call, so 0u must stay unsigned and -1 signed.
    // Zero replaces no earlier notification, and -1 leaves the display time to the service.
    call << QString("kt43x") << 0u << QString() << QString::fromStdString(title)
         << QString::fromStdString(body) << QStringList() << QVariantMap() << -1;
    m_Bus->asyncCall(call);  // the answer, or the bus's error, is of no use
}
