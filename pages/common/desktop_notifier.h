// Where the warnings of the mission control page's polls and the news of
// recorders read as they were attached go: a line on the debug channel each,
// and while the setting is on a desktop notification through the freedesktop
// notification service on the session bus. The call is not waited for, and
// without a bus or a service nothing shows.
#pragma once

#include <QDBusConnection>
#include <optional>
#include <string>

#include "link/debug_channel.h"
#include "mission/threshold_watch.h"
#include "pages_layer.h"

class DesktopNotifier {
public:
    // bus: the connection to call on; without one, the session bus at the
    // first notification, when DBUS_SESSION_BUS_ADDRESS names one.
    explicit DesktopNotifier(kt43x::DebugChannel& debug, std::optional<QDBusConnection> bus = std::nullopt);

    void setDesktop(bool on) { m_bDesktop = on; }
    void notify(const kt43x::ThresholdWarning& warning);
    // level: the debug channel's, for the line.
    void notify(const std::string& title, const std::string& body, int level = 0);

private:
    void showOnDesktop(const std::string& title, const std::string& body);

    kt43x::DebugChannel& m_Debug;
    std::optional<QDBusConnection> m_Bus;
    bool m_bDesktop = true;
};
