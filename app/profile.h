// The program's private profile: an INI file in the user's configuration
// folder, section "Settings". "Port" is the port used last (0 none, 1 COM1,
// 2 COM2); "COM1" and "COM2" name the device paths behind those ports.
#pragma once

#include <QString>

#include "app_layer.h"

namespace profile {

int previousPort();
void storePort(int port);
// The device path behind "COM1" or "COM2".
QString portDevice(int port);
QString portName(int port);  // "COM1" or "COM2"

}  // namespace profile
