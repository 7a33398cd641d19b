#pragma once
// The designed names and classes of a window's components, and the two walks over them.
//
// Translation and persistence decide by the class a component was designed with ("TEdit" but not
// "TMivoNumericEdit"; the containers "TPanel", "TGroupBox", "TPageControl", "TTabSheet") and key
// by its designed name. Every component a window declares therefore carries its name as its
// objectName and its class in the dynamic property "vclClass"; a window also carries the class it
// derives from ("TForm" for a window derived directly from the form class).
//
// Declaring a window's controls:
//   auto* panel = Designed<QFrame>(this, "TPanel", "Panel3", {0, 260, 290, 115});
//   auto* draw  = Designed<QCheckBox>(panel, "TCheckBox", "F_DrawStones", {8, 8, 120, 17}, "Draw stones");
//   QWidget* page = AddTabSheet(pages, "ACF_Tab", "Align along curve");
//   QAction* item = AddMenuItem(popup, "Catalog_Editor", "Stones editor");

#include <QRect>
#include <QString>
#include <QWidget>

#include <string>
#include <string_view>
#include <vector>

class QAction;
class QMenu;
class QTabWidget;

inline constexpr char VclClassProperty[] = "vclClass";
inline constexpr char VclParentClassProperty[] = "vclParentClass";

// Tags a component with its designed name and class.
void SetDesigned(QObject* component, std::string_view name, std::string_view vclClass);
// Tags a window: its designed class and the class it derives from.
void DeclareForm(QWidget* form, std::string_view vclClass, std::string_view parentClass = "TForm");

// The designed class ("" when untagged), the parent class of a window, the designed name.
std::string ClassNameOf(const QObject* component);
std::string ParentClassNameOf(const QObject* component);
std::string ComponentName(const QObject* component);
// A window whose class derives directly from the form class.
bool IsDirectForm(const QObject* component);
// The containers that the unit switch and the control-value walk enter: such a window and the
// classes TPanel, TGroupBox, TPageControl and TTabSheet exactly (no scroll box, no frame).
bool IsValueContainer(const QObject* component);

// Creates a W with the given parent, tags it and places it at its designed bounds (client
// coordinates of the parent: left, top, width, height).
template <class W>
W* Designed(QWidget* parent, std::string_view vclClass, std::string_view name, QRect bounds) {
  W* w = new W(parent);
  SetDesigned(w, name, vclClass);
  w->setGeometry(bounds);
  return w;
}

// The same with the designed caption: the text of a label, button, check box or edit, the title of
// a group box.
template <class W>
W* Designed(QWidget* parent, std::string_view vclClass, std::string_view name, QRect bounds, const QString& caption) {
  W* w = Designed<W>(parent, vclClass, name, bounds);
  if constexpr (requires { w->setText(caption); }) w->setText(caption);
  else if constexpr (requires { w->setTitle(caption); }) w->setTitle(caption);
  else static_assert(sizeof(W) == 0, "this widget has no caption");
  return w;
}

// A page of a page control ("TTabSheet"), appended as its last tab.
QWidget* AddTabSheet(QTabWidget* pages, std::string_view name, const QString& caption);
// A menu item ("TMenuItem") appended to a popup menu or a menu bar; a caption "-" makes a separator.
QAction* AddMenuItem(QWidget* menu, std::string_view name, const QString& caption);
// A menu item with a submenu; returns the submenu, to which further items are added.
QMenu* AddSubMenu(QWidget* menu, std::string_view name, const QString& caption);

// The child controls of a container in designed order: the tagged widgets whose nearest tagged
// ancestor is the container (untagged widgets in between are looked through), in creation order;
// the pages of a page control in tab order, as its direct children. Windows and menus are no
// controls of their parent.
std::vector<QWidget*> ChildControls(QWidget* container);

// Every tagged component of a window except the window itself, at every depth, parents before
// their children, in creation order: controls, menus, menu items, timers, dialogs. Other windows
// of their own (a tagged child with a parent class) are not part of it.
std::vector<QObject*> OwnedComponents(QWidget* form);
