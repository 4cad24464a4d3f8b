#include "profile.h"

#include <QSettings>

namespace profile {

namespace {

QSettings settings() { return QSettings(QSettings::IniFormat, QSettings::UserScope, "kt43x", "kt43x"); }

}  // namespace

int previousPort() {
    const int port = settings().value("Settings/Port", 0).toInt();
    return port == 1 || port == 2 ? port : 0;
}

void storePort(int port) { settings().setValue("Settings/Port", port); }

QString portName(int port) { return QStringLiteral("COM%1").arg(port); }

QString portDevice(int port) {
    const QString fallback = port == 2 ? "/dev/ttyS1" : "/dev/ttyS0";
    return settings().value("Settings/" + portName(port), fallback).toString();
}

}  // namespace profile
