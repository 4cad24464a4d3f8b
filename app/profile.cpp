#include "profile.h"

#include "pages/common/profile_settings.h"

namespace profile {

int previousPort() {
    const int port = ui::profileSettings().value("Settings/Port", 0).toInt();
    if (port == kOtherPort) return portDevice(kOtherPort).isEmpty() ? 0 : port;
    return port == 1 || port == 2 ? port : 0;
}

void storePort(int port, const QString& device) {
    QSettings s = ui::profileSettings();
    s.setValue("Settings/Port", port);
    if (port == kOtherPort) s.setValue("Settings/OtherPort", device);
}

QString portName(int port) { return QStringLiteral("COM%1").arg(port); }

QString portDevice(int port) {
    if (port == kOtherPort) return ui::profileSettings().value("Settings/OtherPort").toString();
    const QString fallback = port == 2 ? "/dev/ttyS1" : "/dev/ttyS0";
    return ui::profileSettings().value("Settings/" + portName(port), fallback).toString();
}

}  // namespace profile
