/*
 * Registers the substitute faces with Qt once, on the first call, before any font is built here.
 */
#include "stand_in_fonts.h"

namespace ui {

QFont StandInFont(const QString& face, int points) {
    static const bool installed = [] {
        QFont::insertSubstitution("Comic Sans MS", "Comic Neue");
        QFont::insertSubstitution(kInterfaceFace, "Liberation Sans");
        return true;
    }();
    (void)installed;
    return QFont(face, points, QFont::Normal);
}

}  // namespace ui
