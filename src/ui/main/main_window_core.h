// What the main window owns that is not a widget: the device sequences and their ports, the
// tray picture state of the device threads, and the pictures the keyboard view is drawn from.
#pragma once

#include <QPixmap>

#include "device/tray_icon_state.h"
#include "devicemodel/keyboard_writer.h"
#include "devicemodel/lighting_io.h"
#include "hostmodel/host_model.h"
#include "hostmodel/message_port.h"
#include "session/language_session.h"
#include "session/lighting_panel_model.h"
#include "session/sequence_adapters.h"
#include "session/sequence_controller.h"
#include "ui/main/keyboard_view.h"
#include "ui/main/main_window.h"
#include "ui/main/main_window_busy.h"

namespace vardex::ui {

// The core's message boxes (the keyboard writer's refusals) as the window's boxes.
class WindowMessages final : public hostmodel::MessagePort {
 public:
  explicit WindowMessages(MainWindow& window) : window_(window) {}
  void ShowMessage(std::string_view languageKey, hostmodel::MessageStyle /*style*/) override {
    window_.ShowMessage(languageKey);
  }

 private:
  MainWindow& window_;
};

// The sequences and their ports: everything the window owns that is not a widget.
struct MainWindowCore {
  MainWindowCore(MainWindow& window, MainWindowContext& context, device::MainWindowPort& port,
                 KeyboardView& keys, BusyPicture& busy)
      : trayState(port),
        profiles{context.model,
                 context.link,
                 context.app,
                 context.language.Texts(),
                 context.language.Paths(),
                 window},
        files(profiles),
        panelModel(context.link, context.app, lighting, context.language.Settings()),
        writerMessages(window),
        writer(context.link, context.app, writerMessages, context.model.macroDeletedInUse),
        controller(context.link, context.app, context.model, writer, lighting,
                   {window, files, panelModel, busy, keys, context.language.Texts(), profiles}) {
    // Turning the lighting switch on runs the profile switch for the keyboard's active profile.
    panelModel.SetProfileSwitch([this](int profile) { return controller.SwitchProfile(profile); });
  }

  device::TrayIconState trayState;
  session::ProfileManagerContext profiles;
  session::ProfileCacheSteps files;
  devicemodel::LightingCopies lighting;
  // The lighting panel's logic; the sequences reach it as their user scheme port.
  session::LightingPanelModel panelModel;
  session::UserSchemePort& schemes = panelModel;
  WindowMessages writerMessages;
  devicemodel::DeviceKeyboardWriter writer;
  session::SequenceController controller;
  KeyViewPictures pictures;
  QPixmap markOff;
  QPixmap markOn;
};

}  // namespace vardex::ui
