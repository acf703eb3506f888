#include "accessible_roles.h"

#include "board_grid.h"
#include "form1.h"
#include "tile_cell.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace quorvix {

namespace {

QAccessibleInterface* rolesFor(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    const QAccessible::Role role =
        className == QLatin1String(TileCell::staticMetaObject.className()) ? QAccessible::Graphic
        : className == QLatin1String(BoardGrid::staticMetaObject.className())
            ? QAccessible::Grouping
        : className == QLatin1String(BoardView::staticMetaObject.className())
            ? QAccessible::Grouping
        : className == QLatin1String(VerticalLine::staticMetaObject.className())
            ? QAccessible::Separator
            : QAccessible::NoRole;
    return role == QAccessible::NoRole ? nullptr : new QAccessibleWidget(widget, role);
}

} // namespace

void installAccessibleRoles() {
    static const bool installed = [] {
        QAccessible::installFactory(rolesFor);
        return true;
    }();
    (void)installed;
}

} // namespace quorvix
