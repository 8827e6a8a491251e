/*
 * Holds the named colours of the interface, the building and the placement previews as
 * compile-time constants. Channels run from 0 to 1 in the order red, green, blue, alpha, and an
 * alpha below 1 lets what lies behind show through. Being inline, each constant is one object
 * shared by the sources that include it.
 */
#pragma once

#include "engine/core/Color.h"

namespace content {

// The shop's colours, in one place so the scene keeps one look.
namespace Palette {

// Interface.
inline constexpr engine::Color Shade{0, 0, 0, 0.55f};
// Shares its red, green and blue with WindowSolid and differs only in alpha, so a change of tint
// belongs in both.
inline constexpr engine::Color Window{0.12f, 0.14f, 0.18f, 0.96f};
// For pages laid over other pages.
inline constexpr engine::Color WindowSolid{0.12f, 0.14f, 0.18f, 1};
inline constexpr engine::Color Card{0.20f, 0.23f, 0.29f, 1};
inline constexpr engine::Color CardLight{0.93f, 0.94f, 0.96f, 1};
// Also colours the filled part of the sliders that Ui::Slider builds.
inline constexpr engine::Color Button{0.16f, 0.50f, 0.73f, 1};
inline constexpr engine::Color ButtonGo{0.15f, 0.68f, 0.38f, 1};
inline constexpr engine::Color ButtonStop{0.80f, 0.22f, 0.20f, 1};
inline constexpr engine::Color ButtonQuiet{0.35f, 0.39f, 0.46f, 1};
inline constexpr engine::Color Gold{0.96f, 0.77f, 0.19f, 1};
// Ui::Button gives its captions this white whatever the button's colour, so a new button colour
// has to be dark enough to read it on.
inline constexpr engine::Color Text{1, 1, 1, 1};
// Typed text in Ui::Input has this colour on the Field background; the two need to keep their
// contrast.
inline constexpr engine::Color TextDark{0.13f, 0.15f, 0.18f, 1};
inline constexpr engine::Color TextSoft{0.75f, 0.78f, 0.83f, 1};
inline constexpr engine::Color Field{1, 1, 1, 0.95f};
inline constexpr engine::Color Track{0.30f, 0.33f, 0.38f, 1};

// Building.
inline constexpr engine::Color Floor{0.66f, 0.64f, 0.6f, 1};
inline constexpr engine::Color FloorOutside{0.55f, 0.56f, 0.55f, 1};
inline constexpr engine::Color Road{0.22f, 0.23f, 0.25f, 1};
inline constexpr engine::Color RoadLine{0.95f, 0.95f, 0.90f, 1};
inline constexpr engine::Color Grass{0.36f, 0.60f, 0.30f, 1};
inline constexpr engine::Color Wall{0.93f, 0.91f, 0.86f, 1};
inline constexpr engine::Color WallOutside{0.74f, 0.55f, 0.42f, 1};
inline constexpr engine::Color ExpansionWall{0.80f, 0.76f, 0.68f, 1};
inline constexpr engine::Color Trim{0.85f, 0.20f, 0.18f, 1};
inline constexpr engine::Color Ceiling{0.97f, 0.97f, 0.96f, 1};
// The one see-through colour of the building group.
inline constexpr engine::Color Glass{0.70f, 0.85f, 0.95f, 0.35f};
inline constexpr engine::Color Metal{0.62f, 0.65f, 0.68f, 1};
inline constexpr engine::Color DarkMetal{0.25f, 0.27f, 0.30f, 1};
inline constexpr engine::Color Wood{0.63f, 0.44f, 0.24f, 1};
inline constexpr engine::Color DarkWood{0.40f, 0.27f, 0.16f, 1};
inline constexpr engine::Color Cardboard{0.72f, 0.55f, 0.35f, 1};
inline constexpr engine::Color CardboardDark{0.58f, 0.43f, 0.26f, 1};
inline constexpr engine::Color Tape{0.85f, 0.78f, 0.55f, 1};
inline constexpr engine::Color Dumpster{0.16f, 0.42f, 0.25f, 1};
inline constexpr engine::Color Screen{0.10f, 0.35f, 0.55f, 1};
inline constexpr engine::Color HighlightFrame{0.30f, 0.95f, 0.45f, 1};
inline constexpr engine::Color PriceCard{1, 0.97f, 0.55f, 1};
inline constexpr engine::Color Eraser{0.95f, 0.45f, 0.60f, 1};

// Placement previews.
inline constexpr engine::Color GhostFree{0.35f, 0.85f, 0.45f, 0.45f};
// Has the same alpha as GhostFree, so the two previews differ by hue and not by how solid they
// look.
inline constexpr engine::Color GhostBlocked{0.95f, 0.25f, 0.20f, 0.45f};

}  // namespace Palette

}  // namespace content
