// The editor's palette as a screen reader's group of tile buttons.
#pragma once

#include <QAccessibleWidget>
#include <QList>
#include <QRadioButton>
#include <QWidget>

namespace quorvix {

// One of the palette's radio buttons: it has no caption, and a screen reader names it by tile
// and place.
class PaletteButton : public QRadioButton {
    Q_OBJECT
  public:
    PaletteButton(int position, int count, QWidget* parent);
    // "Block A, 4 of 6".
    QString spokenName() const;

  private:
    int position_, count_;
};

// A screen reader's group around the palette's buttons, named "Tile". Nothing to see and no
// mouse input: it lies under the buttons and their pictures, which stay the window's children.
class PaletteGroup : public QWidget {
    Q_OBJECT
  public:
    PaletteGroup(const QList<PaletteButton*>& buttons, QWidget* parent);
    const QList<PaletteButton*>& buttons() const { return buttons_; }
    // Call after the buttons and pictures moved: the group covers them.
    void cover(const QList<QWidget*>& widgets);

  private:
    QList<PaletteButton*> buttons_;
};

class PaletteGroupAccessible : public QAccessibleWidget {
  public:
    explicit PaletteGroupAccessible(PaletteGroup* group);
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

  private:
    PaletteGroup* group() const;
};

// A palette button, the group its parent, said once by its name: no description repeats it.
class PaletteButtonAccessible : public QAccessibleWidget {
  public:
    explicit PaletteButtonAccessible(PaletteButton* button);
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;

  private:
    PaletteButton* button() const;
};

// A window, or the area of it that holds the controls, whose children may be grouped by a
// PaletteGroup: the group's buttons are its children, not the window's.
class GroupingWindowAccessible : public QAccessibleWidget {
  public:
    explicit GroupingWindowAccessible(QWidget* window,
                                      QAccessible::Role role = QAccessible::Window);
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

  private:
    QList<QAccessibleInterface*> ownChildren() const;
};

} // namespace quorvix
