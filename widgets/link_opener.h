// Opening a link target with the desktop: its URL handler first, then the
// program registered for web pages, run without a shell.
#pragma once

#include <QString>
#include <functional>

namespace hyperlink {

struct OpenResult {
    bool ok = false;
    int error = 0;  // a number of the open failure table when not ok
};

using Opener = std::function<OpenResult(const QString& target)>;

OpenResult OpenWithDesktop(const QString& target);

}  // namespace hyperlink
