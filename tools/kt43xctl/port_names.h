// "COM1" and "COM2" name the device paths the program's profile gives them
// (section "Settings" of kt43x.ini in the user's configuration folder);
// anything else is taken as a device path.
#pragma once

#include <string>

namespace kt43x::ctl {

std::string port_device(const std::string& port);

}  // namespace kt43x::ctl
