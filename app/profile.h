// The program's private profile: an INI file in the user's configuration
// folder, section "Settings". "Port" is the port used last (0 none, 1 COM1,
// 2 COM2, 3 the other port); "COM1" and "COM2" name the device paths behind
// those ports, "OtherPort" the device last chosen by "Other Port...".
// "Archive" is the mission archive's URL (empty for the default file) and
// "ArchiveEveryRead" whether each mission read from a recorder is archived;
// "Notifications" whether a threshold warning shows on the desktop;
// "ReadWhenAttached" whether recorders attached while the program runs are
// read into the archive.
#pragma once

#include <QString>
#include <string>

#include "app_layer.h"

namespace profile {

inline constexpr int kOtherPort = 3;

// 0 also when "Port" is 3 but no "OtherPort" is stored.
int previousPort();
// For the other port, device is stored under "OtherPort" too.
void storePort(int port, const QString& device = {});
// The device path behind "COM1", "COM2" or the other port.
QString portDevice(int port);
QString portName(int port);  // "COM1" or "COM2"

QString archiveSetting();  // "Archive" as stored
bool archiveEveryRead();   // on unless stored off
bool notifications();      // on unless stored off
void storeNotifications(bool on);
bool readWhenAttached();  // off unless stored on
void storeReadWhenAttached(bool on);
// The URL the archive is opened from: KT43X_ARCHIVE, else "Archive", else the default file.
std::string chosenArchiveUrl();
// Stores both, or nothing and the reason for a URL the archive refuses
// (one holding a password, which the profile never keeps).
bool storeArchive(const QString& url, bool everyRead, QString* why);

}  // namespace profile
