/*
 * Supplies Qt with accessible interfaces for the program's widgets through one factory, which
 * installAccessibleRoles registers. The factory goes by class name: some widgets get an interface
 * class of their own, others a plain QAccessibleWidget with a role from a table, and a null answer
 * leaves the object to Qt.
 */
#include "accessible_roles.h"

#include "announcer.h"
#include "board_accessible.h"
#include "board_grid.h"
#include "board_layout.h"
#include "board_view.h"
#include "form1.h"
#include "form2.h"
#include "pack_accessible.h"
#include "palette_accessible.h"
#include "tile_cell.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace quorvix {

namespace {

// Qt asks with the object's own class name first and then with those of its bases, so the object
// may be of a class derived from the one named; the static_casts hold for both. A widget that got
// no answer earlier arrives as "QWidget", which is why that case also tests the object name and
// the parent.
QAccessibleInterface* rolesFor(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String(BoardGrid::staticMetaObject.className()))
        return new BoardGridAccessible(static_cast<BoardGrid*>(object));
    if (className == QLatin1String(GridCell::staticMetaObject.className()))
        return new BoardCellAccessible(static_cast<GridCell*>(object));
    if (className == QLatin1String(PaletteButton::staticMetaObject.className()))
        return new PaletteButtonAccessible(static_cast<PaletteButton*>(object));
    if (className == QLatin1String(PaletteGroup::staticMetaObject.className()))
        return new PaletteGroupAccessible(static_cast<PaletteGroup*>(object));
    if (className == QLatin1String(Form1::staticMetaObject.className()))
        return new GroupingWindowAccessible(static_cast<QWidget*>(object));
    // The editor's area under its menu bar, which holds the palette.
    if (className == QLatin1String("QWidget") &&
        object->objectName() == QLatin1String("InnerArea") &&
        qobject_cast<Form1*>(object->parent()))
        return new GroupingWindowAccessible(static_cast<QWidget*>(object), QAccessible::Client);
    if (className == QLatin1String(CheckProgress::staticMetaObject.className()))
        return new CheckProgressAccessible(static_cast<CheckProgress*>(object));
    struct Entry {
        const QMetaObject& type;
        QAccessible::Role role;
    };
    static const Entry roles[] = {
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
    // A local static is initialized once, even with several threads calling, so later calls do not
    // install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(rolesFor);
        return true;
    }();
    (void)installed;
}

} // namespace quorvix
