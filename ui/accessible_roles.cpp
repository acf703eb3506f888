#include "accessible_roles.h"

#include "announcer.h"
#include "board_accessible.h"
#include "board_grid.h"
#include "board_layout.h"
#include "board_view.h"
#include "form1.h"
#include "form2.h"
#include "tile_cell.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace quorvix {

namespace {

QAccessibleInterface* rolesFor(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String(BoardGrid::staticMetaObject.className()))
        return new BoardGridAccessible(static_cast<BoardGrid*>(object));
    if (className == QLatin1String(GridCell::staticMetaObject.className()))
        return new BoardCellAccessible(static_cast<GridCell*>(object));
    struct Entry {
        const QMetaObject& type;
        QAccessible::Role role;
    };
    static const Entry roles[] = {
        {Form1::staticMetaObject, QAccessible::Window},
        {Form2::staticMetaObject, QAccessible::Window},
        {TileCell::staticMetaObject, QAccessible::Graphic},
        {BoardView::staticMetaObject, QAccessible::Grouping},
        {VerticalLine::staticMetaObject, QAccessible::Separator},
        {Announcer::staticMetaObject, QAccessible::Notification},
    };
    for (const Entry& e : roles)
        if (className == QLatin1String(e.type.className()))
            return new QAccessibleWidget(static_cast<QWidget*>(object), e.role);
    return nullptr;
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
