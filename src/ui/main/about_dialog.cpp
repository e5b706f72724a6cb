/*
 * Shows the about box as a single non-modal window and keeps its texts in the current language.
 * Open builds the widgets, shows the window and then calls OnLanguage, which finds the widgets by
 * object name and fills them; a later language change takes the same path. The guarded window
 * pointer doubles as the open state. When the user ends the dialog, the pointer is cleared and
 * deletion is left to the event loop, whereas CloseIfOpen deletes the window directly.
 */
#include "ui/main/about_dialog.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaMethod>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace vardex::ui {
namespace {

constexpr int kIdHyperlink = 1124;
constexpr int kIdCopyright = 1205;     // "GUANYU_BANQUAN"
constexpr int kIdIntroduction = 1206;  // "GUANYU_JIESHAO"
constexpr int kIdOkButton = 1;
constexpr int kIdVersion = 1207;  // the program's version
constexpr int kIconSize = 48;
constexpr int kTextWidth = 380;

// Open names the widgets with this and OnLanguage finds them with it, so both must use the same
// id.
QString IdName(int id) { return QString::number(id); }

// The dialog window: plain widgets, F1 asks for help, OK and Cancel (Escape, the window's close
// button) end it.
class AboutWindow final : public QDialog {
 public:
  explicit AboutWindow(std::function<void()> onHelp) : onHelp_(std::move(onHelp)) {}

 protected:
  // F1 stops here, while other keys go on to QDialog, which handles Escape and Enter. The handler
  // is called without a check, so it must not be empty.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_F1) {
      onHelp_();
      return;
    }
    QDialog::keyPressEvent(event);
  }

 private:
  std::function<void()> onHelp_;
};

QLabel* AddText(QWidget* parent, QBoxLayout* layout, int id) {
  auto* label = new QLabel(parent);
  label->setObjectName(IdName(id));
  label->setWordWrap(true);
  // With the width fixed, wrapping makes the label grow in height when a text is longer.
  label->setFixedWidth(kTextWidth);
  layout->addWidget(label);
  return label;
}

}  // namespace

// The text lookup is called unchecked and must be set. The language function may be empty, in
// which case Open uses index 0.
AboutDialog::AboutDialog(TextLookup texts, std::function<int()> currentLanguage, QObject* parent)
    : QObject(parent), texts_(std::move(texts)), currentLanguage_(std::move(currentLanguage)) {}

// The window is created without a parent, so no other object would delete it.
AboutDialog::~AboutDialog() { CloseIfOpen(); }

// The address is used only when a window is built; a call while one is open leaves the shown link
// as it is.
void AboutDialog::Open(const QString& linkAddress) {
  if (window_) {
    // Chosen again: the one window comes to the front.
    window_->raise();
    window_->activateWindow();
    return;
  }
  auto* window = new AboutWindow([this] { emit HelpRequested(); });
  window->setObjectName(QStringLiteral("100"));
  window->setWindowIcon(QGuiApplication::windowIcon());

  auto* icon = new QLabel(window);
  icon->setPixmap(QGuiApplication::windowIcon().pixmap(kIconSize, kIconSize));
  icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

  auto* texts = new QVBoxLayout;
  QLabel* intro = AddText(window, texts, kIdIntroduction);
  intro->setStyleSheet(QStringLiteral("font-weight: bold"));
  auto* link = AddText(window, texts, kIdHyperlink);
  link->setTextFormat(Qt::RichText);
  link->setTextInteractionFlags(Qt::TextBrowserInteraction);
  // The address goes into rich text twice, as target and as visible text, so characters such as &
  // and < must be escaped to show as themselves.
  link->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(linkAddress.toHtmlEscaped()));
  link->setToolTip(linkAddress);
  connect(link, &QLabel::linkActivated, this, [this](const QString& address) {
    // The desktop's browser is used only when nobody listens to LinkActivated; a connected
    // listener takes over the opening entirely.
    if (isSignalConnected(QMetaMethod::fromSignal(&AboutDialog::LinkActivated))) {
      emit LinkActivated(address);
    } else {
      QDesktopServices::openUrl(QUrl(address));
    }
  });
  AddText(window, texts, kIdCopyright);
  AddText(window, texts, kIdVersion);
  texts->addStretch();

  auto* top = new QHBoxLayout;
  top->addWidget(icon);
  top->addSpacing(8);
  top->addLayout(texts);

  auto* ok = new QPushButton(window);
  ok->setObjectName(IdName(kIdOkButton));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, window, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);

  auto* layout = new QVBoxLayout(window);
  layout->addLayout(top);
  layout->addLayout(buttons);
  // The window follows its layout's size hint, so it adapts when another language brings longer
  // texts, and the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // OK and Cancel end the window: it is gone for IsOpen at once and deleted by the event loop.
  connect(window, &QDialog::finished, this, [this, window] {
    // The comparison keeps a late signal of an old window from clearing the pointer to a newer
    // one. The deletion is deferred because the window is still emitting its own signal here.
    if (window_ == window) window_.clear();
    window->deleteLater();
  });
  // Must be set before OnLanguage, which returns at once while no window is recorded.
  window_ = window;
  window->show();
  OnLanguage(currentLanguage_ ? currentLanguage_() : 0);
}

void AboutDialog::OnLanguage(int languageIndex) {
  if (!window_) return;
  window_->setWindowTitle(texts_("LANG_ABOUT_TITLE", languageIndex));
  const auto setText = [this](int id, const char* key, int index) {
    // The window is searched anew on each call, so no label pointers have to be kept, and an id
    // without a label is skipped.
    if (auto* label = window_->findChild<QLabel*>(IdName(id))) label->setText(texts_(key, index));
  };
  setText(kIdIntroduction, "GUANYU_JIESHAO", languageIndex);
  setText(kIdCopyright, "GUANYU_BANQUAN", languageIndex);
  if (auto* version = window_->findChild<QLabel*>(IdName(kIdVersion))) {
    version->setText(
        texts_("ABOUT_VERSION", languageIndex).arg(QCoreApplication::applicationVersion()));
  }
  if (auto* ok = window_->findChild<QPushButton*>(IdName(kIdOkButton))) {
    ok->setText(texts_("LANG_ABOUT_OK", languageIndex));
  }
}

bool AboutDialog::CloseIfOpen() {
  if (QDialog* window = window_.data()) {
    // Cleared before the deletion, so IsOpen already answers false while the window is being
    // destroyed.
    window_.clear();
    delete window;
  }
  // The result is true whether or not a window was open, as the window is not asked for consent.
  return true;
}

bool AboutDialog::IsOpen() const { return !window_.isNull(); }

QDialog* AboutDialog::Window() const { return window_.data(); }

}  // namespace vardex::ui
