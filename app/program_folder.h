// The default images and the program file as this program finds them, from
// where it was started and where its file lies.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <string>
#include <string_view>

#include "app_layer.h"
#include "default_images.h"

// The path to load the named default image from.
inline std::string defaultImageFile(std::string_view name) {
    const std::string programFolder = QCoreApplication::applicationDirPath().toStdString();
    return kt43x::FindDataFile(name, kt43x::DefaultImageFolders({}, programFolder));
}

// The program's own file when it runs from an install, else nothing: such a
// program is seldom started from its own folder.
inline std::string installedProgramFile() {
    if (!kt43x::RunsFromInstall(QCoreApplication::applicationDirPath().toStdString())) return {};
    return QCoreApplication::applicationFilePath().toStdString();
}
