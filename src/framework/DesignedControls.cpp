/*
 * Stores a component's designed identity on the Qt object itself, the name as objectName and the
 * class in a dynamic property, so no separate registry has to be kept in step. The lookups read
 * these tags back, giving an empty string for null or untagged objects. The two walks follow Qt's
 * parent-child tree, so a component must be tagged and parented before a walk can list it.
 */
#include "DesignedControls.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QVariant>

namespace {

QString ToQ(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

bool IsTagged(const QObject* o) { return o->property(VclClassProperty).isValid(); }

// A tagged widget is listed and not entered, while an untagged one is entered in its place; this
// yields only the nearest tagged level. Menus and dialogs drop out through isWindow.
void AddControls(QWidget* container, std::vector<QWidget*>& out) {
  for (QObject* child : container->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (!w || w->isWindow()) continue;
    if (IsTagged(w)) out.push_back(w);
    else AddControls(w, out);
  }
}

void AddOwned(QObject* parent, std::vector<QObject*>& out) {
  auto visit = [&out](QObject* o) {
    // Must come before the tag test: a declared window is tagged too, and returning here leaves
    // out both it and everything below it.
    if (!ParentClassNameOf(o).empty()) return;  // a window of its own
    if (IsTagged(o)) out.push_back(o);
    AddOwned(o, out);
  };
  // Qt keeps the pages in an internal stacked widget. They are visited through the tab index to
  // get tab order, and the stack is then skipped so that no page is listed twice.
  if (auto* pages = qobject_cast<QTabWidget*>(parent)) {
    for (int i = 0; i < pages->count(); ++i) visit(pages->widget(i));
    for (QObject* child : parent->children())
      if (child->objectName() != QLatin1String("qt_tabwidget_stackedwidget")) visit(child);
    return;
  }
  for (QObject* child : parent->children()) visit(child);
}

QAction* NewItem(QWidget* menu, std::string_view name, const QString& caption) {
  auto* item = new QAction(caption, menu);
  SetDesigned(item, name, "TMenuItem");
  if (caption == QLatin1String("-")) item->setSeparator(true);
  menu->addAction(item);
  return item;
}

}  // namespace

void SetDesigned(QObject* component, std::string_view name, std::string_view vclClass) {
  component->setObjectName(ToQ(name));
  component->setProperty(VclClassProperty, ToQ(vclClass));
}

void DeclareForm(QWidget* form, std::string_view vclClass, std::string_view parentClass) {
  form->setProperty(VclClassProperty, ToQ(vclClass));
  form->setProperty(VclParentClassProperty, ToQ(parentClass));
  if (form->objectName().isEmpty()) {
    // A form's own name is its class name without the leading T, as designed.
    std::string_view n = vclClass;
    // "TGM2UserCatFm" gives "GM2UserCatFm"; a name set before the call is kept.
    if (!n.empty() && n.front() == 'T') n.remove_prefix(1);
    form->setObjectName(ToQ(n));
  }
}

std::string ClassNameOf(const QObject* component) {
  return component ? component->property(VclClassProperty).toString().toStdString() : std::string();
}

std::string ParentClassNameOf(const QObject* component) {
  return component ? component->property(VclParentClassProperty).toString().toStdString() : std::string();
}

std::string ComponentName(const QObject* component) {
  return component ? component->objectName().toStdString() : std::string();
}

bool IsDirectForm(const QObject* component) { return ParentClassNameOf(component) == "TForm"; }

bool IsValueContainer(const QObject* component) {
  if (IsDirectForm(component)) return true;
  std::string cls = ClassNameOf(component);
  return cls == "TPanel" || cls == "TGroupBox" || cls == "TPageControl" || cls == "TTabSheet";
}

QWidget* AddTabSheet(QTabWidget* pages, std::string_view name, const QString& caption) {
  // Created without a parent because addTab reparents the page.
  auto* page = new QWidget;
  SetDesigned(page, name, "TTabSheet");
  pages->addTab(page, caption);
  return page;
}

QAction* AddMenuItem(QWidget* menu, std::string_view name, const QString& caption) {
  return NewItem(menu, name, caption);
}

QMenu* AddSubMenu(QWidget* menu, std::string_view name, const QString& caption) {
  QAction* item = NewItem(menu, name, caption);
  // The submenu stays untagged and is a child of the menu, since setMenu takes no ownership;
  // AddOwned passes through it to its items.
  auto* sub = new QMenu(menu);
  item->setMenu(sub);
  return sub;
}

std::vector<QWidget*> ChildControls(QWidget* container) {
  std::vector<QWidget*> out;
  if (auto* pages = qobject_cast<QTabWidget*>(container)) {
    for (int i = 0; i < pages->count(); ++i) out.push_back(pages->widget(i));
    return out;
  }
  AddControls(container, out);
  return out;
}

std::vector<QObject*> OwnedComponents(QWidget* form) {
  std::vector<QObject*> out;
  AddOwned(form, out);
  return out;
}
