/*
 * Exposes the parts of the painted keyboard, which are not widgets of their own, to QAccessible.
 * Factory gives a KeyboardSurface a group interface, and the group builds the interface of a part
 * when it is first asked for and registers it with Qt under an id. A part's interface holds just
 * the surface and the part's id, and looks the part up again when asked for its text, place or
 * state, so the answers follow the surface. The factory must be in place before Qt first asks
 * about a surface.
 */
#include "ui/main/keyboard_surface_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

#include <vector>

#include "ui/main/keyboard_surface.h"

namespace vardex::ui {
namespace {

class KeyPartAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  KeyPartAccessible(KeyboardSurface* surface, int id) : surface_(surface), id_(id) {}

  bool isValid() const override { return !surface_.isNull() && Part() != nullptr; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override {
    return surface_ ? surface_->window()->windowHandle() : nullptr;
  }
  QVector<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation) const override {
    return {};
  }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  // Qt returns the surface's cached interface, or makes it through Factory on the first query, so
  // parts share one group as parent.
  QAccessibleInterface* parent() const override {
    return surface_ ? QAccessible::queryAccessibleInterface(surface_.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override {
    const KeyboardSurface::Part* part = Part();
    if (part == nullptr) return {};
    if (t == QAccessible::Name) return part->name;
    if (t == QAccessible::Description) return part->tooltip;
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    const KeyboardSurface::Part* part = Part();
    return part != nullptr ? surface_->GlobalRect(*part) : QRect();
  }
  QAccessible::Role role() const override { return QAccessible::Button; }
  QAccessible::State state() const override {
    QAccessible::State s;
    const KeyboardSurface::Part* part = Part();
    if (part == nullptr) {
      s.invalid = true;
      return s;
    }
    // A part the skin leaves out sits at (1,1). It counts as placed, so it needs this extra test
    // to be reported invisible.
    const bool parked = part->rect.x() == 1 && part->rect.y() == 1;
    s.invisible = !part->placed || parked || !surface_->isVisible();
    s.disabled = !part->enabled;
    s.focusable = part->enabled && !part->mouseTransparent;
    const KeyboardSurface::Part* focused = surface_->FocusedPart();
    // The surface must hold the keyboard focus as well: its focused part alone is not reported as
    // focused while the focus is in another widget.
    s.focused = surface_->hasFocus() && focused != nullptr && focused->id == id_;
    s.hotTracked = surface_->HoveredId() == id_;
    s.pressed = false;
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    // The caller gets a bare void pointer and casts it back to the action interface, so it must
    // point at that base subobject, which the static_cast selects; a plain this could be a
    // different address.
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }

  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (name == pressAction() && surface_) surface_->Press(id_);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  // Looked up by id on each call rather than stored, so no pointer to a part is kept between
  // calls. Null once the surface is gone or if it has no such id.
  const KeyboardSurface::Part* Part() const { return surface_ ? surface_->Find(id_) : nullptr; }

  // Clears itself when the surface is destroyed, which an interface still held by a client can
  // outlive.
  QPointer<KeyboardSurface> surface_;
  int id_;
};

class KeyboardSurfaceAccessible final : public QAccessibleWidget {
 public:
  explicit KeyboardSurfaceAccessible(KeyboardSurface* surface)
      : QAccessibleWidget(surface, QAccessible::Grouping) {}
  // The part interfaces have no QObject whose destruction would drop them from Qt's cache, so the
  // group removes the ones it registered.
  ~KeyboardSurfaceAccessible() override {
    for (QAccessible::Id id : children_) QAccessible::deleteAccessibleInterface(id);
  }

  int childCount() const override { return static_cast<int>(Surface()->Parts().size()); }
  QAccessibleInterface* child(int index) const override {
    const auto& parts = Surface()->Parts();
    if (index < 0 || index >= static_cast<int>(parts.size())) return nullptr;
    // One slot for each part, 0 meaning not registered yet. The slots are sized once, so the
    // number of parts must stay the same afterwards.
    if (children_.empty()) children_.resize(parts.size(), 0);
    QAccessible::Id& id = children_[static_cast<std::size_t>(index)];
    if (id == 0) {
      id = QAccessible::registerAccessibleInterface(
          new KeyPartAccessible(Surface(), parts[static_cast<std::size_t>(index)].id));
    }
    return QAccessible::accessibleInterface(id);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    // Comparing goes through child(), so a search also registers the parts it passes on its way to
    // the match.
    for (int i = 0; i < childCount(); ++i) {
      if (this->child(i) == child) return i;
    }
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint local = Surface()->mapFromGlobal(QPoint(x, y));
    // Part rectangles are in the coordinates of the window, so the surface's own offset is added
    // back to the local point.
    const KeyboardSurface::Part* part = Surface()->PartAt(local + Surface()->pos());
    if (part == nullptr) return nullptr;
    const auto& parts = Surface()->Parts();
    // The part points into the surface's contiguous list, so its distance from the start is the
    // child index: the fourth part gives 3.
    return child(static_cast<int>(part - parts.data()));
  }
  QAccessibleInterface* focusChild() const override {
    const KeyboardSurface::Part* part = Surface()->FocusedPart();
    if (!Surface()->hasFocus() || part == nullptr) return nullptr;
    return child(static_cast<int>(part - Surface()->Parts().data()));
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return Surface()->accessibleName();
    return QAccessibleWidget::text(t);
  }

 private:
  KeyboardSurface* Surface() const { return static_cast<KeyboardSurface*>(widget()); }
  mutable std::vector<QAccessible::Id> children_;
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
  // Null for other classes lets Qt go on to its other factories.
  if (className == QLatin1String(KeyboardSurface::staticMetaObject.className()) && object &&
      object->isWidgetType()) {
    return new KeyboardSurfaceAccessible(static_cast<KeyboardSurface*>(object));
  }
  return nullptr;
}

}  // namespace

void InstallKeyboardSurfaceAccessibility() {
  // The initialiser of a function's static runs once, even with several threads calling, so the
  // factory is not installed twice.
  static const bool kInstalled = [] {
    QAccessible::installFactory(&Factory);
    return true;
  }();
  (void)kInstalled;
}

}  // namespace vardex::ui
