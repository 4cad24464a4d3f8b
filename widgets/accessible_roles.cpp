#include "accessible_roles.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace ui {
namespace {

QAccessibleInterface* rolesFactory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("CLampCtrl")) return new QAccessibleWidget(widget, QAccessible::Indicator);
    if (className == QLatin1String("CHyperLink")) return new QAccessibleWidget(widget, QAccessible::Link);
    return nullptr;
}

}  // namespace

void InstallAccessibleRoles() {
    static const bool installed = [] {
        QAccessible::installFactory(rolesFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace ui
