/*
 * Reads and writes the stored settings, each under a key in "Settings" and with a default for a
 * missing one. Nothing is cached: every call opens the settings anew, so a stored value shows in
 * the next read. Port numbers are checked on reading, an archive URL before storing.
 */
#include "profile.h"

#include "archive/archive_location.h"
#include "pages/common/profile_settings.h"

namespace profile {

int previousPort() {
    const int port = ui::profileSettings().value("Settings/Port", 0).toInt();
    if (port == kOtherPort) return portDevice(kOtherPort).isEmpty() ? 0 : port;
    // A stored number outside the known ports, such as 7, or text that is no number counts as no
    // previous port.
    return port == 1 || port == 2 ? port : 0;
}

void storePort(int port, const QString& device) {
    QSettings s = ui::profileSettings();
    s.setValue("Settings/Port", port);
    // Choosing COM1 or COM2 leaves the last other device stored.
    if (port == kOtherPort) s.setValue("Settings/OtherPort", device);
}

QString portName(int port) { return QStringLiteral("COM%1").arg(port); }

QString portDevice(int port) {
    if (port == kOtherPort) return ui::profileSettings().value("Settings/OtherPort").toString();
    // Used only when the profile names no path; for port 2 the key is "Settings/COM2" and the
    // fallback /dev/ttyS1.
    const QString fallback = port == 2 ? "/dev/ttyS1" : "/dev/ttyS0";
    return ui::profileSettings().value("Settings/" + portName(port), fallback).toString();
}

QString archiveSetting() { return ui::profileSettings().value("Settings/Archive").toString(); }

bool archiveEveryRead() { return ui::profileSettings().value("Settings/ArchiveEveryRead", true).toBool(); }

bool notifications() { return ui::profileSettings().value("Settings/Notifications", true).toBool(); }

void storeNotifications(bool on) { ui::profileSettings().setValue("Settings/Notifications", on); }

bool readWhenAttached() { return ui::profileSettings().value("Settings/ReadWhenAttached", false).toBool(); }

void storeReadWhenAttached(bool on) { ui::profileSettings().setValue("Settings/ReadWhenAttached", on); }

std::string chosenArchiveUrl() {
    return kt43x::archive::chosen_archive_url({}, archiveSetting().toStdString());
}

bool storeArchive(const QString& url, bool everyRead, QString* why) {
    std::string reason;
    // An empty URL stands for the default file and is not parsed. On refusal why is written, so it
    // must not be null, and neither setting changes.
    if (!url.isEmpty() && !kt43x::archive::parse_archive_location(url.toStdString(), &reason)) {
        *why = QString::fromStdString(reason);
        return false;
    }
    QSettings s = ui::profileSettings();
    s.setValue("Settings/Archive", url);
    s.setValue("Settings/ArchiveEveryRead", everyRead);
    return true;
}

}  // namespace profile
