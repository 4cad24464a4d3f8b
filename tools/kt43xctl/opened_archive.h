// The archive as the tool's commands open it: once per run, with the
// application object Qt SQL needs.
#pragma once

#include <QCoreApplication>
#include <memory>
#include <string>

#include "archive_commands.h"

namespace kt43x::ctl {

// Qt SQL loads its drivers through an application object; the tool makes one
// only while it uses the archive, since a printed report makes its own later.
class OpenedArchive {
public:
    explicit OpenedArchive(const ArchiveChoice& where) {
        if (!QCoreApplication::instance()) app_ = std::make_unique<QCoreApplication>(argc_, argv_);
        archive_ = archive::open_archive(where.url(), &why_);
    }
    archive::MissionArchive* operator->() { return archive_.get(); }
    archive::MissionArchive& operator*() { return *archive_; }
    explicit operator bool() const { return archive_ != nullptr; }
    const std::string& why() const { return why_; }

private:
    int argc_ = 1;
    char name_[9] = "kt43xctl";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QCoreApplication> app_;
    // After the application object, so it goes first.
    std::unique_ptr<archive::MissionArchive> archive_;
    std::string why_;
};

}  // namespace kt43x::ctl
