#pragma once
// Skin pictures and the state canvases cut from them.
//
// A state picture is a whole-window picture of every button in one state. It is decoded once
// and kept as its canvas; buttons then copy their looks from the canvas and never decode
// pictures. Canvases live for the rest of the process and are shared (QPixmap copies share their
// pixels).
//
// A canvas stands for an area 100 pixels wider and taller than the window's client area, the
// picture at 1:1 from its top-left corner and transparent wherever the picture does not reach.
// It stores only the picture's pixels inside that area: a copy from a source rectangle that
// reaches past them draws nothing there, which is what the transparent rest would draw. A picture
// in the screen's format (RGB32, or ARGB32 premultiplied) is used as it is, so that one kept
// decoded in a mapped file stays there; another opaque picture is kept at three bytes a pixel,
// which draws the same pixels as four.
#include "skin/core/skin_catalogue.h"

#include <QImage>
#include <QPixmap>
#include <QSize>

#include <array>
#include <filesystem>
#include <string_view>

namespace vardex::skin {

// Decodes `name` (a file name or a relative path; '\' separators are accepted) inside `folder`.
// JPEG and BMP are read by content, not by extension. A missing or undecodable file gives a null
// image. Large pictures are kept decoded in DecodedPictureFolder() when one is set.
QImage LoadSkinPicture(const std::filesystem::path& folder, std::string_view name);

// The canvas of one picture for a window whose client area is `client`: the picture cut to
// (client + 100) pixels. A null picture gives a canvas without pixels that is not null, so
// buttons drawn from it show a blank area. A picture handed over (moved in) is converted in
// place, without a second copy of its pixels.
QPixmap PrepareStateCanvas(QImage picture, QSize client);

// The process-wide canvas of `folder`/`name` for `client`, decoded and drawn on first use.
// Must be called on the GUI thread.
QPixmap StateCanvas(const std::filesystem::path& folder, std::string_view name, QSize client);

// The four canvases of a picture set, in the order of its files.
using CanvasSet = std::array<QPixmap, 4>;
CanvasSet LoadCanvasSet(const std::filesystem::path& folder, const PictureSet& set, QSize client);
// The look of a disabled control drawn from its normal canvas: grey and dimmed, so that it reads
// as unavailable rather than as pressed or lit.
QPixmap DisabledLook(const QPixmap& normal);

// The five looks (normal, hover, pressed, disabled, selected) that `lookSlots` picks from `set`.
using LookCanvases = std::array<QPixmap, 5>;
LookCanvases LooksFrom(const CanvasSet& set, const LookSlots& lookSlots);

// Drops the cached canvases that no window holds any longer (those of closed dialogs), so that
// their pixels go; a later opening draws them again.
void ReleaseUnusedStateCanvases();

// Drops every cached canvas (tests and benchmarks only).
void ClearStateCanvasCache();

}  // namespace vardex::skin
