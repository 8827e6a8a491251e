#pragma once

#include <cstdint>

namespace content {

// Object layers of the shop scene. The interaction code recognises its
// targets by them; the player's carrying ray skips the ghost, goods and
// customers layers, so neither a ghost under the aim, the goods in the
// carried box nor a customer taking goods from a level stand in its way,
// and the player's body passes through goods (the goods of a carried box
// hang in front of it).
namespace Layers {

inline constexpr int Default = 0;
inline constexpr int Ghost = 2;         // placement ghosts and drop markers
inline constexpr int SmallBox = 6;      // "Interactive Box"
inline constexpr int Goods = 8;         // goods units
inline constexpr int Player = 9;        // the player's body and camera
inline constexpr int Furniture = 11;    // placeable furniture
inline constexpr int BigBox = 12;       // "BigBox"
inline constexpr int Customers = 13;    // a customer's own body
inline constexpr int Interactable = 15; // doors and the shop computer
inline constexpr int Outline = 21;

constexpr int32_t Mask(int layer) { return int32_t(1) << layer; }
inline constexpr int32_t CarryingRaySkips = Mask(Ghost) | Mask(Goods) | Mask(Customers);

}  // namespace Layers

}  // namespace content
