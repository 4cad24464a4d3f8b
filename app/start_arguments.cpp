/*
 * Turns the arguments into one StartChoice and leaves printing, opening and exiting to the caller.
 * They are read from left to right, and the first help, version or refusal ends the scan: "a.img
 * --help" prints the help, but "a.img b.img --help" is refused at b.img.
 */
#include "start_arguments.h"

#include "version_record.h"

namespace kt43x {
namespace {

constexpr const char* kUsage =
    "Usage: kt43x [FILE]\n"
    "The KT430 / KT431 evaluation software. Without FILE it asks for the interface.\n"
    "\n"
    "  FILE          a memory image file (6144 bytes, *.img) to use as the data source\n"
    "  -h, --help    print this help and exit\n"
    "  --version     print the program's version and exit\n";

StartChoice refuse(const std::string& why) {
    return {StartChoice::Action::Refuse, {}, "kt43x: " + why + " (kt43x --help lists the options)\n"};
}

}  // namespace

StartChoice ParseStartArguments(const std::vector<std::string>& arguments) {
    StartChoice choice;
    for (const std::string& argument : arguments) {
        if (argument == "-h" || argument == "--help") return {StartChoice::Action::Print, {}, kUsage};
        if (argument == "--version") {
            const std::string version = VersionValue(CompiledVersionRecord(), "FileVersion");
            return {StartChoice::Action::Print, {}, "kt43x " + version + "\n"};
        }
        // A file whose name begins with '-' is given as ./-NAME.
        if (argument.size() > 1 && argument.front() == '-') return refuse("unknown option " + argument);
        // A lone "-" and an empty argument get this far too and count as FILE.
        if (choice.imageFile) return refuse("only one FILE can be opened");
        choice.imageFile = argument;
    }
    // With no arguments this is still the default, OpenWindow without a file.
    return choice;
}

}  // namespace kt43x
