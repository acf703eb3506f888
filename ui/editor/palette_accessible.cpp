// The editor's palette as a screen reader's group of tile buttons.
#include "palette_accessible.h"

namespace quorvix {

PaletteButton::PaletteButton(int position, int count, QWidget* parent)
    : QRadioButton(parent), position_(position), count_(count) {}

// The name comes from the button's accessible name, which must be set before a reader asks:
// without it the text starts at the comma. A name "Wall" at position 2 with a count of 6 gives
// "Wall, 2 of 6".
QString PaletteButton::spokenName() const {
    return QStringLiteral("%1, %2 of %3").arg(accessibleName()).arg(position_).arg(count_);
}

PaletteGroup::PaletteGroup(const QList<PaletteButton*>& buttons, QWidget* parent)
    : QWidget(parent), buttons_(buttons) {
    setObjectName(QStringLiteral("PaletteGroup"));
    setAccessibleName(QStringLiteral("Tile"));
    // The group's rectangle spans all the buttons, so it has to let clicks through and stay out of
    // the tab order.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

// Joins the widgets' rectangles as they stand. Geometry is in the parent's coordinates, so the
// widgets must be siblings of the group for the result to lie over them.
void PaletteGroup::cover(const QList<QWidget*>& widgets) {
    QRect area;
    for (const QWidget* w : widgets)
        area = area.united(w->geometry());
    setGeometry(area);
    // Puts the group under its siblings, so that it stays beneath the buttons it spans.
    lower();
}

PaletteGroupAccessible::PaletteGroupAccessible(PaletteGroup* group)
    : QAccessibleWidget(group, QAccessible::Grouping) {}

PaletteGroup* PaletteGroupAccessible::group() const {
    // The cast holds because the constructor takes nothing but a PaletteGroup.
    return static_cast<PaletteGroup*>(widget());
}

int PaletteGroupAccessible::childCount() const {
    return static_cast<int>(group()->buttons().size());
}

QAccessibleInterface* PaletteGroupAccessible::child(int index) const {
    if (index < 0 || index >= childCount())
        return nullptr;
    return QAccessible::queryAccessibleInterface(group()->buttons().at(index));
}

// Compares the objects behind the interfaces, and gives -1 for null or for an object that is no
// button of the group.
int PaletteGroupAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (!child)
        return -1;
    for (int i = 0; i < childCount(); ++i)
        if (child->object() == group()->buttons().at(i))
            return i;
    return -1;
}

PaletteButtonAccessible::PaletteButtonAccessible(PaletteButton* button)
    : QAccessibleWidget(button, QAccessible::RadioButton) {}

PaletteButton* PaletteButtonAccessible::button() const {
    return static_cast<PaletteButton*>(widget());
}

// Looks for the group among the direct children of the button's own parent, so group and buttons
// must share one parent. A button that no group lists keeps Qt's usual parent.
// GroupingWindowAccessible::ownChildren() relies on this answer to leave grouped buttons out.
QAccessibleInterface* PaletteButtonAccessible::parent() const {
    if (QWidget* window = button()->parentWidget())
        if (auto* group = window->findChild<PaletteGroup*>(QString(), Qt::FindDirectChildrenOnly))
            if (group->buttons().contains(button()))
                return QAccessible::queryAccessibleInterface(group);
    return QAccessibleWidget::parent();
}

QString PaletteButtonAccessible::text(QAccessible::Text t) const {
    switch (t) {
    case QAccessible::Name: return button()->spokenName();
    case QAccessible::Description: return QString(); // the tooltip says the name again
    default: return QAccessibleWidget::text(t);
    }
}

QAccessible::State PaletteButtonAccessible::state() const {
    // The base class knows only general widget states, so the radio button's own two are added
    // here.
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = button()->isChecked();
    return s;
}

GroupingWindowAccessible::GroupingWindowAccessible(QWidget* window, QAccessible::Role role)
    : QAccessibleWidget(window, role) {}

// Builds the list afresh on every call, and the three overrides below all go through it, so counts
// and indexes agree. The group itself stays in the list; its buttons are reached through it. Were
// they listed here too, a reader would meet each one twice.
QList<QAccessibleInterface*> GroupingWindowAccessible::ownChildren() const {
    QList<QAccessibleInterface*> children;
    const int all = QAccessibleWidget::childCount();
    for (int i = 0; i < all; ++i) {
        QAccessibleInterface* c = QAccessibleWidget::child(i);
        if (!c)
            continue;
        if (qobject_cast<PaletteButton*>(c->object())) {
            const QAccessibleInterface* parent = c->parent();
            if (parent && parent->object() != object())
                continue; // its group's child
        }
        children << c;
    }
    return children;
}

int GroupingWindowAccessible::childCount() const {
    return static_cast<int>(ownChildren().size());
}

QAccessibleInterface* GroupingWindowAccessible::child(int index) const {
    const QList<QAccessibleInterface*> children = ownChildren();
    return index >= 0 && index < children.size() ? children.at(index) : nullptr;
}

int GroupingWindowAccessible::indexOfChild(const QAccessibleInterface* child) const {
    // The cast only matches the list's element type; nothing is changed through it. A child that
    // is not in the list gives -1.
    return static_cast<int>(ownChildren().indexOf(const_cast<QAccessibleInterface*>(child)));
}

} // namespace quorvix
